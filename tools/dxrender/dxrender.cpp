// dxrender: renders a WAV file through the registered DirectX adapter in a DirectShow graph of
// the system's own filters (file source, WAVE parser, sample grabber, null renderer) and writes
// the equalised audio as a WAV file. Run under Wine by tools/dxrender.sh.
#include <windows.h>
#include <dshow.h>
#include <io.h>
#include <medparam.h>
#include <mmreg.h>
#include <qedit.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vst2_interface.h"

namespace {

// The adapter's filter, "Orvik Lindrel DX".
const CLSID kAdapterClsid = {0x3a7c1e52, 0x9b04, 0x4d6f, {0xa1, 0xc8, 0x52, 0xe0, 0x7b, 0x9d, 0x4f, 0x10}};
// The system's WAVE parser, sample grabber and null renderer; mingw-w64's headers do not name them.
const CLSID kWaveParserClsid = {0xd51bd5a1, 0x7548, 0x11cf, {0xa5, 0x20, 0x00, 0x80, 0xc7, 0x7e, 0xf5, 0x8a}};
const CLSID kSampleGrabberClsid = {0xc1f400a0, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
const CLSID kNullRendererClsid = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};

// main leaves this index out when it copies a program's values to the adapter; --set still accepts
// it.
constexpr int kResetAllParameter = 1;
// Bounds the index of --set to 0 to 36 and sizes the array that programValues fills.
constexpr int kParameterCount = 37;
constexpr int kProgramCount = 64;

const char kUsage[] =
    "usage: dxrender IN.wav OUT.wav [--program N] [--set INDEX=VALUE]... [--tone SECONDS]\n"
    "\n"
    "Renders IN.wav through the registered DirectX adapter \"Orvik Lindrel DX\" in a DirectShow\n"
    "graph (file source, WAVE parser, the adapter, sample grabber, null renderer) and writes the\n"
    "equalised audio to OUT.wav in the input's format.\n"
    "\n"
    "  --program N        start from factory program N (1 to 64) instead of the plug-in's first\n"
    "  --set INDEX=VALUE  set parameter INDEX (0 to 36) to VALUE (0 to 1) after the program\n"
    "  --tone SECONDS     first write a test signal (a sweep, 16-bit stereo, 44100 Hz) to IN.wav\n"
    "\n"
    "Input: 16-bit PCM WAV files, stereo (the adapter takes stereo only). 32-bit float WAV files\n"
    "are refused with an error: the WAVE parser offers them only as WAVE_FORMAT_EXTENSIBLE, a\n"
    "media type the adapter does not accept; convert them to 16-bit first. Other formats\n"
    "(24-bit, 8-bit, compressed) are refused likewise.\n"
    "\n"
    "Exit status: 0 done, 1 bad arguments, 2 a file could not be read or written, 3 the graph\n"
    "could not be built or run (adapter not registered: run regsvr32 sparlink.dll).\n";

// sets keeps the command line's order and main applies it in that order, so a repeated index ends
// with its last value. A toneSeconds of 0 means that no test signal is written.
struct Options {
  std::string input;
  std::string output;
  int program = 0;  // 1-based; 0 for none
  std::vector<std::pair<int, float>> sets;
  double toneSeconds = 0.0;
};

// Returns the status it was given, so a caller can report and return or assign in one expression.
int fail(int status, const std::string& message) {
  std::fprintf(stderr, "dxrender: %s\n", message.c_str());
  return status;
}

// The whole text must be a number: "3x" leaves end on the x and fails. Empty text needs its own
// test because strtod then leaves end on the terminator, and isfinite turns away "inf", "nan" and
// overflow. value is written even when the result is false.
bool parseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(value);
}

// 0 when the options are good, else the message.
std::string parseOptions(int argc, char** argv, Options& options) {
  // An empty return string means success; otherwise it is the message main prints above the usage
  // text.
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--program") {
      double n = 0;
      // The order of the tests matters: hasValue keeps ++i from running past the arguments, and
      // parsing comes before the range checks. Comparing with floor turns away fractions such as
      // 1.5.
      if (!hasValue || !parseNumber(argv[++i], n) || n != std::floor(n) || n < 1 || n > kProgramCount) {
        return "--program needs a number from 1 to 64";
      }
      options.program = static_cast<int>(n);
    } else if (arg == "--set") {
      if (!hasValue) return "--set needs INDEX=VALUE";
      const std::string text = argv[++i];
      const size_t equals = text.find('=');
      double index = 0, value = 0;
      // Splits at the first equals sign: "3=0.5" gives index 3 and value 0.5, while "3=0=5" fails
      // because "0=5" is not a number.
      if (equals == std::string::npos || !parseNumber(text.substr(0, equals), index) ||
          !parseNumber(text.substr(equals + 1), value)) {
        return "--set needs INDEX=VALUE, not \"" + text + "\"";
      }
      // Checked while still a double, so the later cast to int cannot overflow.
      if (index != std::floor(index) || index < 0 || index >= kParameterCount) return "--set: no parameter " + text.substr(0, equals);
      if (value < 0.0 || value > 1.0) return "--set: the value of parameter " + text.substr(0, equals) + " must lie within 0 to 1";
      options.sets.emplace_back(static_cast<int>(index), static_cast<float>(value));
    } else if (arg == "--tone") {
      double seconds = 0;
      // At the limit of 600 seconds the signal takes 600 * 44100 * 4 = 105,840,000 bytes, well
      // within the 32-bit sizes of a WAV header.
      if (!hasValue || !parseNumber(argv[++i], seconds) || seconds <= 0 || seconds > 600) {
        return "--tone needs a length in seconds (up to 600)";
      }
      options.toneSeconds = seconds;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + arg;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return "needs an input and an output file";
  options.input = positional[0];
  options.output = positional[1];
  return "";
}

// Appends the lowest count bytes, least significant first, as WAV files store numbers: 36 in four
// bytes becomes 24 00 00 00 in hexadecimal.
void put(std::vector<uint8_t>& bytes, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xff));
}

// Builds the plain 44-byte header. Its length does not depend on the values, which lets main write
// it once with size 0 and later overwrite it in place with the real size.
std::vector<uint8_t> waveHeader(const WAVEFORMATEX& format, uint32_t dataBytes) {
  std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first eight bytes: 44 - 8 = 36, plus the data.
  put(bytes, 36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
  put(bytes, 16, 4);
  put(bytes, format.wFormatTag, 2);
  put(bytes, format.nChannels, 2);
  put(bytes, format.nSamplesPerSec, 4);
  put(bytes, format.nAvgBytesPerSec, 4);
  put(bytes, format.nBlockAlign, 2);
  put(bytes, format.wBitsPerSample, 2);
  for (char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
  put(bytes, dataBytes, 4);
  return bytes;
}

// Builds the complete file in memory before opening the path. One second gives 44100 frames, or
// 176,400 data bytes after the header.
bool writeTone(const std::string& path, double seconds) {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = 44100 * 4;
  const auto frames = static_cast<uint32_t>(seconds * 44100);
  std::vector<uint8_t> bytes = waveHeader(format, frames * 4);
  const double pi = 3.141592653589793;
  for (uint32_t k = 0; k < frames; ++k) {
    // An exponential sweep from 20 Hz to 20 kHz, with a little noise on the right.
    const double t = k / 44100.0;
    // This is the integral of the frequency 20 * 1000^(t / seconds), which starts at 20 Hz and
    // reaches 20 * 1000 = 20 kHz at the end. Using the integral keeps the phase continuous while
    // the pitch rises.
    const double phase = 2 * pi * 20.0 * seconds / std::log(1000.0) * (std::exp(t / seconds * std::log(1000.0)) - 1);
    const auto left = static_cast<int16_t>(16000.0 * std::sin(phase));
    // The peak of 12000 plus noise of up to 1000 stays within 16 bits. rand is never seeded, so
    // the noise repeats from run to run.
    const auto right = static_cast<int16_t>(12000.0 * std::sin(phase) + (std::rand() % 2001 - 1000));
    put(bytes, static_cast<uint16_t>(left), 2);
    put(bytes, static_cast<uint16_t>(right), 2);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that it runs even after a short write. It also flushes, so its result
  // counts towards success.
  return std::fclose(file) == 0 && written;
}

// Reads the format and the data length of a WAV file; the message when it cannot be used.
std::string readWaveFormat(const std::string& path, WAVEFORMATEX& format, uint32_t& dataBytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "cannot open " + path;
  uint8_t riff[12] = {};
  std::string problem;
  bool haveFormat = false;
  uint16_t tag = 0;
  if (std::fread(riff, 1, 12, file) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    problem = path + " is not a WAV file";
  }
  // Walks the chunks until it meets the audio data or a problem; chunks of other kinds are
  // skipped.
  while (problem.empty()) {
    uint8_t chunk[8] = {};
    if (std::fread(chunk, 1, 8, file) != 8) {
      problem = path + " has no audio data";
      break;
    }
    uint32_t size = 0;
    std::memcpy(&size, chunk + 4, 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t fmt[40] = {};
      // Reads at most 40 bytes, enough for the extensible form; a longer chunk's rest is skipped
      // below. Less than 16 bytes cannot hold the basic fields.
      const size_t wanted = size < sizeof fmt ? size : sizeof fmt;
      if (size < 16 || std::fread(fmt, 1, wanted, file) != wanted) {
        problem = path + " has a broken format chunk";
        break;
      }
      std::memcpy(&tag, fmt, 2);
      std::memcpy(&format.nChannels, fmt + 2, 2);
      std::memcpy(&format.nSamplesPerSec, fmt + 4, 4);
      std::memcpy(&format.nAvgBytesPerSec, fmt + 8, 4);
      std::memcpy(&format.nBlockAlign, fmt + 12, 2);
      std::memcpy(&format.wBitsPerSample, fmt + 14, 2);
      // The tag is replaced by the one inside the sub-format, so a 16-bit PCM file with an
      // extensible header passes the checks below like a plain one.
      if (tag == WAVE_FORMAT_EXTENSIBLE && size >= 40) {
        // The sub-format's first two bytes are the plain format tag.
        std::memcpy(&tag, fmt + 24, 2);
      }
      format.wFormatTag = tag;
      haveFormat = true;
      // Chunks are padded to an even length: after one of 17 bytes, one more byte is skipped.
      std::fseek(file, static_cast<long>(size - wanted + (size & 1)), SEEK_CUR);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) problem = path + " has its audio data before its format";
      // The length the file declares. main uses it as the number of bytes the graph has to
      // deliver.
      dataBytes = size;
      break;
    } else if (std::fseek(file, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
      problem = path + " is cut short";
    }
  }
  std::fclose(file);
  if (!problem.empty()) return problem;
  // Tested before the general format check, so that float files get the message saying what to do.
  if (tag == WAVE_FORMAT_IEEE_FLOAT) {
    return path + ": 32-bit float files reach the adapter only as WAVE_FORMAT_EXTENSIBLE, which it does not accept; convert to 16-bit PCM first";
  }
  if (tag != WAVE_FORMAT_PCM || format.wBitsPerSample != 16) {
    return path + ": only 16-bit PCM files can be rendered (this one has format " + std::to_string(tag) + ", " +
           std::to_string(format.wBitsPerSample) + " bits)";
  }
  if (format.nChannels != 2) return path + ": the adapter takes stereo files only";
  // Worked out again instead of trusting the file's fields: two channels of two bytes make 4 per
  // frame. The output header is built from these values.
  format.nBlockAlign = 4;
  format.nAvgBytesPerSec = format.nSamplesPerSec * 4;
  return "";
}

// The factory program's parameter values, read from the plug-in in the adapter's folder.
std::string programValues(int program, float (&values)[kParameterCount]) {
  // The braces and digits of the id take 38 characters, so the key is 6 + 38 + 15 = 59 characters
  // long and fits the buffer. StringFromGUID2 writes right after the prefix.
  wchar_t key[80] = L"CLSID\\";
  StringFromGUID2(kAdapterClsid, key + 6, 40);
  wcscat(key, L"\\InprocServer32");
  char server[MAX_PATH] = {};
  LONG size = sizeof server;
  char narrowKey[80] = {};
  WideCharToMultiByte(CP_ACP, 0, key, -1, narrowKey, sizeof narrowKey, nullptr, nullptr);
  // Reads the key's default value, which holds the path of the adapter's library.
  if (RegQueryValueA(HKEY_CLASSES_ROOT, narrowKey, server, &size) != ERROR_SUCCESS) return "the adapter is not registered";
  std::string folder = server;
  // Keeps the path up to and including its last separator. Without one, npos + 1 wraps to 0 and
  // the folder is empty, so the plug-in is then loaded by its bare name.
  folder = folder.substr(0, folder.find_last_of("\\/") + 1);
  const std::string pluginPath = folder + "Orvik_Lindrel.dll";
  HMODULE library = LoadLibraryA(pluginPath.c_str());
  if (!library) return "cannot load " + pluginPath;
  using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "main")));
  // A minimal host: it answers the version query with 2400 and everything else with 0. Having no
  // captures, the lambda converts to the plain function pointer that the entry expects.
  auto host = [](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
    return opcode == audioMasterVersion ? 2400 : 0;
  };
  // A library without the entry point and an entry that returns nothing end in the same message.
  AEffect* effect = entry ? entry(host) : nullptr;
  if (!effect) {
    FreeLibrary(library);
    return pluginPath + " is not the equaliser";
  }
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  // The command line counts programs from 1, the plug-in from 0. The plug-in is opened first, and
  // the values are read before it is closed and its library unloaded, since effect's functions
  // live in that library.
  effect->dispatcher(effect, effSetProgram, 0, program - 1, nullptr, 0.0f);
  for (int i = 0; i < kParameterCount; ++i) values[i] = effect->getParameter(effect, i);
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  FreeLibrary(library);
  return "";
}

// Writes every sample the grabber passes into the output file.
class OutputWriter : public ISampleGrabberCB {
public:
  explicit OutputWriter(FILE* fileIn) : file(fileIn) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISampleGrabberCB)) {
      *result = static_cast<ISampleGrabberCB*>(this);
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on main's stack, longer than the graph.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // The counts are fixed and never reach 0, so releasing the writer does not destroy it.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Called for each sample because build registers the callback with method 0. A failed write is
  // remembered in failed, and the graph runs on; main reports it afterwards. written counts the
  // bytes delivered, whether or not they reached the disk.
  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
    const auto length = static_cast<size_t>(sample->GetActualDataLength());
    if (std::fwrite(data, 1, length, file) != length) failed = true;
    written += length;
    return S_OK;
  }
  // The interface demands this method, but the choice of method 0 leaves it unused.
  HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE*, long) override { return S_OK; }

  // Atomic because the graph's streaming thread updates these while the main thread polls them in
  // run.
  std::atomic<uint64_t> written{0};
  std::atomic<bool> failed{false};

private:
  FILE* file;
};

// Takes the pointer by reference and clears it, so a second release does nothing and null is
// allowed.
template <typename T>
void release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// The returned pin carries a reference that the caller must release. Pins of the other direction
// are released on the way, which also clears pin, so a filter without a match yields null.
IPin* firstPin(IBaseFilter* filter, PIN_DIRECTION wanted) {
  IEnumPins* pins = nullptr;
  if (FAILED(filter->EnumPins(&pins))) return nullptr;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction;
    pin->QueryDirection(&direction);
    if (direction == wanted) break;
    release(pin);
  }
  pins->Release();
  return pin;
}

std::string hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
  return text;
}

// Owns the graph and its five filters, whose order is fixed: source, parser, adapter, grabber,
// renderer. Other members rely on those positions. Call build first, then parameters and run once
// it has succeeded; the destructor also copes with a build that stopped halfway, because pointers
// not yet filled are null.
class Render {
public:
  ~Render() {
    if (graph) {
      IMediaControl* control = nullptr;
      if (SUCCEEDED(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
        // Stopped before the filters are taken out, so no samples flow while the chain is being
        // dismantled.
        control->Stop();
        control->Release();
      }
    }
    for (IBaseFilter*& filter : filters) {
      // Filters leave the graph before their last reference held here is dropped, and the graph
      // itself goes last.
      if (filter && graph) graph->RemoveFilter(filter);
      release(filter);
    }
    release(graph);
  }

  // The message when the graph cannot be built.
  std::string build(const std::string& input, OutputWriter& writer) {
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph)))) {
      return "no filter graph";
    }
    const CLSID* classes[] = {&CLSID_AsyncReader, &kWaveParserClsid, &kAdapterClsid, &kSampleGrabberClsid,
                              &kNullRendererClsid};
    const wchar_t* names[] = {L"File Source (Async.)", L"WAVE Parser", L"Orvik Lindrel DX", L"Sample Grabber",
                              L"Null Renderer"};
    // Each filter is stored as soon as it is made, so the destructor releases it even if a later
    // step fails.
    for (int i = 0; i < 5; ++i) {
      const HRESULT made = CoCreateInstance(*classes[i], nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                            reinterpret_cast<void**>(&filters[i]));
      if (FAILED(made)) {
        // Index 2 is the adapter. Its missing registration is something the user can mend, so it
        // gets its own message.
        if (i == 2 && made == REGDB_E_CLASSNOTREG) return "the adapter is not registered (regsvr32 sparlink.dll)";
        char name[64] = {};
        WideCharToMultiByte(CP_ACP, 0, names[i], -1, name, sizeof name, nullptr, nullptr);
        return std::string("cannot make \"") + name + "\" (" + hex(made) + ")";
      }
      if (FAILED(graph->AddFilter(filters[i], names[i]))) return "cannot add a filter to the graph";
    }
    IFileSourceFilter* source = nullptr;
    filters[0]->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&source));
    // One wide character per input byte plus the terminator is enough room for the converted path.
    std::wstring wide(input.size() + 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, input.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    // A filter without the source interface gives an error code here, so both failures share the
    // message below.
    const HRESULT loaded = source ? source->Load(wide.c_str(), nullptr) : E_NOINTERFACE;
    release(source);
    if (FAILED(loaded)) return "the file source cannot open " + input + " (" + hex(loaded) + ")";

    ISampleGrabber* grabber = nullptr;
    if (FAILED(filters[3]->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber)))) return "no sample grabber";
    AM_MEDIA_TYPE audio = {};
    // With just the major type set, the grabber accepts audio of whatever sub-type the adapter
    // delivers.
    audio.majortype = MEDIATYPE_Audio;
    grabber->SetMediaType(&audio);
    // Without buffering, samples go straight to the callback. The 0 in the next call selects
    // SampleCB; 1 would select BufferCB.
    grabber->SetBufferSamples(FALSE);
    grabber->SetCallback(&writer, 0);
    // Drops this interface pointer alone; the filter lives on through filters[3] and the graph.
    release(grabber);

    const char* steps[] = {"the file source to the WAVE parser (is GStreamer installed?)", "the WAVE parser to the adapter",
                           "the adapter to the sample grabber", "the sample grabber to the null renderer"};
    // Links filter i to filter i + 1 from the source onwards, so each filter has its input settled
    // before its output is connected. ConnectDirect inserts no converters: either two neighbours
    // agree on a format or the build fails, with steps[i] naming the link.
    for (int i = 0; i < 4; ++i) {
      IPin* out = firstPin(filters[i], PINDIR_OUTPUT);
      IPin* in = firstPin(filters[i + 1], PINDIR_INPUT);
      const HRESULT connected = out && in ? graph->ConnectDirect(out, in, nullptr) : E_FAIL;
      release(out);
      release(in);
      if (FAILED(connected)) return std::string("cannot connect ") + steps[i] + " (" + hex(connected) + ")";
    }
    return "";
  }

  // Needs a successful build. The caller releases the result, and null means that the adapter
  // lacks the interface.
  IMediaParams* parameters() {
    IMediaParams* params = nullptr;
    filters[2]->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&params));
    return params;
  }

  // Runs to the end, showing progress on a terminal; the message when it fails.
  std::string run(const OutputWriter& writer, uint64_t totalBytes) {
    IMediaControl* control = nullptr;
    IMediaEvent* events = nullptr;
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
    std::string problem;
    const bool terminal = _isatty(_fileno(stderr)) != 0;
    // If this fails, problem is set and the loop below is skipped, so events is not used when it
    // is null.
    if (!control || !events || FAILED(control->Run())) problem = "the graph does not run";
    for (int waited = 0; problem.empty(); ++waited) {
      long code = 0;
      // Waits at most 200 ms, so the loop turns about five times a second to refresh the progress
      // and check the time limit.
      const HRESULT result = events->WaitForCompletion(200, &code);
      const uint64_t done = writer.written.load();
      // Without a terminal no progress is written, and a total of 0 would divide by zero. done has
      // 64 bits, so multiplying by 100 does not overflow.
      if (terminal && totalBytes) {
        std::fprintf(stderr, "\rdxrender: %3d%%", static_cast<int>(done * 100 / totalBytes));
        std::fflush(stderr);
      }
      if (SUCCEEDED(result)) {
        if (code != EC_COMPLETE) problem = "the graph stopped with event " + std::to_string(code);
        // The completion can come before the last buffers are through.
        for (int n = 0; n < 100 && writer.written.load() < totalBytes; ++n) Sleep(20);
        break;
      }
      // 5 rounds a second for 600 seconds make 3000 rounds.
      if (waited > 5 * 600) problem = "the graph did not finish within ten minutes";
    }
    if (terminal && totalBytes) std::fprintf(stderr, "\n");
    // Stops the graph after success and failure alike, before the interfaces are released.
    if (control) control->Stop();
    release(control);
    release(events);
    return problem;
  }

private:
  IGraphBuilder* graph = nullptr;
  IBaseFilter* filters[5] = {};
};

}  // namespace

int main(int argc, char** argv) {
  // Searched before the options are parsed, so help works at any position and beside invalid
  // arguments.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  Options options;
  const std::string usage = parseOptions(argc, argv, options);
  if (!usage.empty()) {
    std::fprintf(stderr, "dxrender: %s\n\n%s", usage.c_str(), kUsage);
    return 1;
  }
  // The signal replaces whatever is at the input path, and the file is then read back like any
  // other input.
  if (options.toneSeconds > 0 && !writeTone(options.input, options.toneSeconds)) {
    return fail(2, "cannot write " + options.input);
  }
  WAVEFORMATEX format = {};
  uint32_t dataBytes = 0;
  const std::string unusable = readWaveFormat(options.input, format, dataBytes);
  if (!unusable.empty()) return fail(2, unusable);

  // The block below ends before CoUninitialize, so the COM objects that Render holds are gone by
  // then.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  int status = 0;
  {
    float values[kParameterCount] = {};
    // Read before the output is opened, so a failure here leaves an existing output file
    // untouched.
    if (options.program > 0) {
      const std::string problem = programValues(options.program, values);
      if (!problem.empty()) status = fail(3, problem);
    }
    FILE* file = status == 0 ? std::fopen(options.output.c_str(), "wb") : nullptr;
    if (status == 0 && !file) status = fail(2, "cannot write " + options.output);
    OutputWriter writer(file);
    if (status == 0) {
      // Room for the header, written with the sizes once the data is through.
      const std::vector<uint8_t> header = waveHeader(format, 0);
      std::fwrite(header.data(), 1, header.size(), file);
      // Declared after writer and inside this inner block, so the graph is destroyed before the
      // file is closed and before writer goes away. Moving it outwards would let callbacks outlive
      // the file.
      Render render;
      std::string problem = render.build(options.input, writer);
      if (problem.empty()) {
        IMediaParams* params = render.parameters();
        if (!params) problem = "the adapter offers no media parameters";
        // The program's values go first so that the --set values below can override single ones.
        for (int i = 0; params && options.program > 0 && i < kParameterCount; ++i) {
          if (i != kResetAllParameter) params->SetParam(static_cast<DWORD>(i), values[i]);
        }
        for (const auto& set : options.sets) {
          // A refused value sets problem, which keeps the graph from running.
          if (params && FAILED(params->SetParam(static_cast<DWORD>(set.first), set.second))) {
            problem = "the adapter refuses parameter " + std::to_string(set.first);
          }
        }
        release(params);
      }
      if (problem.empty()) problem = render.run(writer, dataBytes);
      if (!problem.empty()) status = fail(3, problem);
    }
    if (file) {
      // The graph is gone by now, so this count is final.
      const uint64_t written = writer.written.load();
      const std::vector<uint8_t> header = waveHeader(format, static_cast<uint32_t>(written));
      const bool rewound = std::fseek(file, 0, SEEK_SET) == 0;
      const bool headerWritten = rewound && std::fwrite(header.data(), 1, header.size(), file) == header.size();
      // fclose stands first in the condition so that the file is closed in each case. An earlier
      // error keeps its own status and message.
      if ((std::fclose(file) != 0 || !headerWritten || writer.failed) && status == 0) status = fail(2, "cannot write " + options.output);
      // The output must be as long as the input's audio data; a shorter or longer result counts as
      // a failure of the graph.
      if (status == 0 && written != dataBytes) {
        status = fail(3, "the graph delivered " + std::to_string(written) + " of " + std::to_string(dataBytes) + " bytes");
      }
      // Any failure removes the partial output. The file was closed above, which Windows needs
      // before it can delete it.
      if (status != 0) std::remove(options.output.c_str());
    }
    if (status == 0) {
      // Dividing by 4 turns bytes into frames, since readWaveFormat lets through 16-bit stereo
      // alone.
      std::printf("dxrender: %s -> %s, %u frames at %lu Hz through \"Orvik Lindrel DX\"\n", options.input.c_str(),
                  options.output.c_str(), dataBytes / 4, static_cast<unsigned long>(format.nSamplesPerSec));
    }
  }
  CoUninitialize();
  return status;
}

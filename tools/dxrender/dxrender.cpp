// dxrender: renders a WAV file through the registered DirectX adapter in a DirectShow graph of
// the system's own filters (file source, WAVE parser, sample grabber, null renderer) and writes
// the equalised audio as a WAV file, aligned with the input and as long. tools/dxrender.sh runs
// it under Wine and does what concerns the user's files: paths, the same-file check, writing
// beside OUT and renaming, Ctrl-C; this program writes only the file it is given.
#include <windows.h>
#include <dshow.h>
#include <medparam.h>
#include <mmreg.h>
#include <qedit.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "plugin_instance.h"
#include "plugin_settings.h"
#include "tool_error.h"

namespace {

using lindrel::tool::ToolError;
using lindrel::tool::UsageError;

// The adapter's filter, "Orvik Lindrel DX".
const CLSID kAdapterClsid = {0x3a7c1e52, 0x9b04, 0x4d6f, {0xa1, 0xc8, 0x52, 0xe0, 0x7b, 0x9d, 0x4f, 0x10}};
// The system's WAVE parser, sample grabber and null renderer; mingw-w64's headers do not name them.
const CLSID kWaveParserClsid = {0xd51bd5a1, 0x7548, 0x11cf, {0xa5, 0x20, 0x00, 0x80, 0xc7, 0x7e, 0xf5, 0x8a}};
const CLSID kSampleGrabberClsid = {0xc1f400a0, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};
const CLSID kNullRendererClsid = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};

constexpr uint32_t kFrameBytes = 4;  // 16-bit stereo
// A graph that delivers nothing for this long has stalled; a long file is no reason to stop.
constexpr ULONGLONG kStallMs = 30000;

// Exit statuses, the rule lindrel follows too, as the script's help gives them.
constexpr int kWorkFailed = 1;   // the render, the input file or the graph
constexpr int kCommandLine = 2;  // options, settings, the same file as input and output

// A --program or --set the plug-in does not take; the message says what it does take.
struct SettingsError : ToolError {
  using ToolError::ToolError;
};

// The paths this program works with are Windows ones; messages name them as the user gave them.
struct Options {
  std::string input, output, scratch;
  std::string inputName, outputName;
  double toneSeconds = 0.0;
  bool progress = false;
  lindrel::tool::PluginSettings settings;
};

Options parseOptions(int argc, char** argv) {
  using lindrel::tool::OptionSpec;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto commandLine = lindrel::tool::parseCommandLine(
      arguments, {{"program"}, {"set", true, true}, {"tone"}, {"scratch"}, {"input-name"}, {"output-name"},
                  {"progress", false}});
  if (commandLine.positionals.size() != 2) throw UsageError("needs IN.wav and OUT.wav");
  Options options;
  options.input = commandLine.positionals[0];
  options.output = commandLine.positionals[1];
  options.scratch = commandLine.value("scratch").value_or(".");
  options.inputName = commandLine.value("input-name").value_or(options.input);
  options.outputName = commandLine.value("output-name").value_or(options.output);
  options.progress = commandLine.has("progress");
  if (const auto tone = commandLine.value("tone")) {
    char* end = nullptr;
    options.toneSeconds = std::strtod(tone->c_str(), &end);
    if (tone->empty() || *end != '\0' || !(options.toneSeconds > 0.0) || options.toneSeconds > 3600.0) {
      throw UsageError("--tone needs a length in seconds (up to 3600), not \"" + *tone + "\"");
    }
  }
  options.settings = lindrel::tool::settingsFromCommandLine(commandLine);
  return options;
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

WAVEFORMATEX stereo16(uint32_t rate) {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = kFrameBytes;
  format.nAvgBytesPerSec = rate * kFrameBytes;
  return format;
}

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Closes the file and reports whether everything written reached it.
bool closeWritten(File& file) {
  const bool failed = std::ferror(file.get()) != 0;
  return std::fclose(file.release()) == 0 && !failed;
}

void writeTone(const Options& options) {
  const WAVEFORMATEX format = stereo16(44100);
  const auto frames = static_cast<uint32_t>(options.toneSeconds * 44100);
  File file(std::fopen(options.input.c_str(), "wb"));
  if (!file) throw ToolError("cannot write " + options.inputName);
  std::vector<uint8_t> bytes = waveHeader(format, frames * kFrameBytes);
  const double pi = 3.141592653589793;
  const double seconds = options.toneSeconds;
  for (uint32_t k = 0; k < frames; ++k) {
    // An exponential sweep from 20 Hz to 20 kHz, with a little noise on the right.
    const double t = k / 44100.0;
    const double phase = 2 * pi * 20.0 * seconds / std::log(1000.0) * (std::exp(t / seconds * std::log(1000.0)) - 1);
    const auto left = static_cast<int16_t>(16000.0 * std::sin(phase));
    const auto right = static_cast<int16_t>(12000.0 * std::sin(phase) + (std::rand() % 2001 - 1000));
    put(bytes, static_cast<uint16_t>(left), 2);
    put(bytes, static_cast<uint16_t>(right), 2);
    if (bytes.size() >= (1 << 20) || k + 1 == frames) {
      std::fwrite(bytes.data(), 1, bytes.size(), file.get());
      bytes.clear();
    }
  }
  if (frames == 0) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  if (!closeWritten(file)) throw ToolError("cannot write " + options.inputName);
}

struct WaveInput {
  WAVEFORMATEX format = {};
  uint32_t dataOffset = 0;
  uint32_t dataBytes = 0;  // whole frames that are there
};

// The format and the audio data of a WAV file; ToolError when it cannot be rendered.
WaveInput readWaveInput(const std::string& path, const std::string& name) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw ToolError("cannot open " + name);
  WaveInput wave;
  uint8_t riff[12] = {};
  if (std::fread(riff, 1, 12, file.get()) != 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    throw ToolError(name + " is not a WAV file");
  }
  bool haveFormat = false;
  uint16_t tag = 0;
  for (;;) {
    uint8_t chunk[8] = {};
    if (std::fread(chunk, 1, 8, file.get()) != 8) throw ToolError(name + " has no audio data");
    uint32_t size = 0;
    std::memcpy(&size, chunk + 4, 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      uint8_t fmt[40] = {};
      const size_t wanted = size < sizeof fmt ? size : sizeof fmt;
      if (size < 16 || std::fread(fmt, 1, wanted, file.get()) != wanted) throw ToolError(name + " has a broken format chunk");
      std::memcpy(&tag, fmt, 2);
      std::memcpy(&wave.format.nChannels, fmt + 2, 2);
      std::memcpy(&wave.format.nSamplesPerSec, fmt + 4, 4);
      std::memcpy(&wave.format.wBitsPerSample, fmt + 14, 2);
      // The sub-format's first two bytes are the plain format tag.
      if (tag == WAVE_FORMAT_EXTENSIBLE && size >= 40) std::memcpy(&tag, fmt + 24, 2);
      haveFormat = true;
      std::fseek(file.get(), static_cast<long>(size - wanted + (size & 1)), SEEK_CUR);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) throw ToolError(name + " has its audio data before its format");
      wave.dataOffset = static_cast<uint32_t>(std::ftell(file.get()));
      wave.dataBytes = size;
      break;
    } else if (std::fseek(file.get(), static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
      throw ToolError(name + " is cut short");
    }
  }
  if (tag == WAVE_FORMAT_IEEE_FLOAT) {
    throw ToolError(name + ": 32-bit float files reach the adapter only as WAVE_FORMAT_EXTENSIBLE, which it does "
                           "not accept; convert to 16-bit PCM first");
  }
  if (tag != WAVE_FORMAT_PCM || wave.format.wBitsPerSample != 16) {
    throw ToolError(name + ": only 16-bit PCM files can be rendered (this one has format " + std::to_string(tag) + ", " +
                    std::to_string(wave.format.wBitsPerSample) + " bits)");
  }
  if (wave.format.nChannels != 2) throw ToolError(name + ": the adapter takes stereo files only");
  // A header may promise more than the file holds; what is there is rendered.
  std::fseek(file.get(), 0, SEEK_END);
  const long end = std::ftell(file.get());
  const uint32_t present = end > static_cast<long>(wave.dataOffset) ? static_cast<uint32_t>(end) - wave.dataOffset : 0;
  if (present < wave.dataBytes) wave.dataBytes = present;
  wave.dataBytes -= wave.dataBytes % kFrameBytes;
  wave.format = stereo16(wave.format.nSamplesPerSec);
  return wave;
}

// The input's audio with `tailFrames` of silence after it, as a plain WAV file: the plug-in's
// delayed output needs that much more input to come out whole.
void writePaddedCopy(const std::string& from, const WaveInput& wave, uint32_t tailFrames, const std::string& to) {
  File source(std::fopen(from.c_str(), "rb"));
  File target(std::fopen(to.c_str(), "wb"));
  if (!source || !target) throw ToolError("cannot write the padded copy of the input in the scratch folder");
  const uint32_t tailBytes = tailFrames * kFrameBytes;
  const std::vector<uint8_t> header = waveHeader(wave.format, wave.dataBytes + tailBytes);
  std::fwrite(header.data(), 1, header.size(), target.get());
  std::fseek(source.get(), static_cast<long>(wave.dataOffset), SEEK_SET);
  std::vector<uint8_t> buffer(1 << 20);
  for (uint32_t left = wave.dataBytes; left > 0;) {
    const size_t chunk = left < buffer.size() ? left : buffer.size();
    if (std::fread(buffer.data(), 1, chunk, source.get()) != chunk) throw ToolError("cannot read the input's audio");
    std::fwrite(buffer.data(), 1, chunk, target.get());
    left -= static_cast<uint32_t>(chunk);
  }
  const std::vector<uint8_t> silence(tailBytes, 0);
  std::fwrite(silence.data(), 1, silence.size(), target.get());
  if (!closeWritten(target)) throw ToolError("cannot write the padded copy of the input in the scratch folder");
}

// The folder of the plug-in library the registered adapter loads.
std::string adapterFolder() {
  wchar_t key[80] = L"CLSID\\";
  StringFromGUID2(kAdapterClsid, key + 6, 40);
  wcscat(key, L"\\InprocServer32");
  wchar_t server[MAX_PATH] = {};
  LONG size = sizeof server;
  if (RegQueryValueW(HKEY_CLASSES_ROOT, key, server, &size) != ERROR_SUCCESS) {
    throw ToolError("the adapter is not registered (regsvr32 sparlink.dll)");
  }
  char narrow[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, server, -1, narrow, sizeof narrow, nullptr, nullptr);
  const std::string path = narrow;
  return path.substr(0, path.find_last_of("\\/") + 1);
}

// Every parameter value the settings give, read from the plug-in beside the adapter with the
// host tool's own rules for --program and --set, and the ones they changed.
struct ParameterValues {
  std::vector<float> values;
  std::vector<bool> changed;
  std::string description;
};

ParameterValues settingsValues(const Options& options, uint32_t rate) {
  const std::string pluginPath = adapterFolder() + "Orvik_Lindrel.dll";
  auto instance = std::make_unique<lindrel::tool::PluginInstance>(lindrel::tool::PluginModule::open(pluginPath));
  instance->setSampleRate(rate);
  ParameterValues result;
  std::vector<float> before;
  for (int i = 0; i < instance->numParams(); ++i) before.push_back(instance->parameter(i));
  try {
    result.description = lindrel::tool::applySettings(*instance, options.settings);
  } catch (const ToolError& error) {
    throw SettingsError(error.what());
  }
  for (int i = 0; i < instance->numParams(); ++i) {
    result.values.push_back(instance->parameter(i));
    result.changed.push_back(result.values.back() != before[static_cast<size_t>(i)]);
  }
  return result;
}

// Passes every sample the grabber sees to the output file, less the plug-in's delay at the start
// and anything past the input's length at the end.
class OutputWriter : public ISampleGrabberCB {
public:
  OutputWriter(FILE* fileIn, uint64_t skipIn, uint64_t wantedIn) : file(fileIn), skip(skipIn), wanted(wantedIn) {}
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
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
    const auto length = static_cast<uint64_t>(sample->GetActualDataLength());
    const uint64_t seen = received.load();
    uint64_t from = seen < skip ? skip - seen : 0;
    if (from > length) from = length;
    const uint64_t done = written.load();
    uint64_t count = length - from;
    if (count > wanted - done) count = wanted - done;
    if (count && file && std::fwrite(data + from, 1, static_cast<size_t>(count), file) != count) failed = true;
    written = done + count;
    received = seen + length;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE*, long) override { return S_OK; }

  std::atomic<uint64_t> received{0};
  // Atomic because the graph's streaming thread updates these while the main thread polls them in
  // run.
  std::atomic<uint64_t> written{0};
  std::atomic<bool> failed{false};

private:
  FILE* file;
  const uint64_t skip;
  const uint64_t wanted;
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

// File source, WAVE parser, the adapter with the given settings, sample grabber and null
// renderer, connected; ToolError when that fails.
class Render {
public:
  Render(const std::string& wavePath, const std::string& waveName, const ParameterValues& settings, OutputWriter* writer) {
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&graph)))) {
      throw ToolError("no filter graph");
    }
    const CLSID* classes[] = {&CLSID_AsyncReader, &kWaveParserClsid, &kAdapterClsid, &kSampleGrabberClsid,
                              &kNullRendererClsid};
    const wchar_t* names[] = {L"File Source (Async.)", L"WAVE Parser", L"Orvik Lindrel DX", L"Sample Grabber",
                              L"Null Renderer"};
    for (int i = 0; i < 5; ++i) {
      const HRESULT made = CoCreateInstance(*classes[i], nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                            reinterpret_cast<void**>(&filters[i]));
      if (FAILED(made)) {
        if (i == 2 && made == REGDB_E_CLASSNOTREG) throw ToolError("the adapter is not registered (regsvr32 sparlink.dll)");
        char name[64] = {};
        WideCharToMultiByte(CP_ACP, 0, names[i], -1, name, sizeof name, nullptr, nullptr);
        throw ToolError(std::string("cannot make \"") + name + "\" (" + hex(made) + ")");
      }
      if (FAILED(graph->AddFilter(filters[i], names[i]))) throw ToolError("cannot add a filter to the graph");
    }
    IFileSourceFilter* source = nullptr;
    filters[0]->QueryInterface(IID_IFileSourceFilter, reinterpret_cast<void**>(&source));
    std::wstring wide(wavePath.size() + 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, wavePath.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    const HRESULT loaded = source ? source->Load(wide.c_str(), nullptr) : E_NOINTERFACE;
    release(source);
    if (FAILED(loaded)) throw ToolError("the file source cannot open " + waveName + " (" + hex(loaded) + ")");

    // Settings before connecting: connecting sets the plug-in up, and it reports its delay then.
    IMediaParams* params = nullptr;
    filters[2]->QueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&params));
    if (!params) throw ToolError("the adapter offers no media parameters");
    for (size_t i = 0; i < settings.values.size(); ++i) {
      if (settings.changed[i] && FAILED(params->SetParam(static_cast<DWORD>(i), settings.values[i]))) {
        release(params);
        throw ToolError("the adapter refuses parameter " + std::to_string(i));
      }
    }
    release(params);

    ISampleGrabber* grabber = nullptr;
    if (FAILED(filters[3]->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grabber)))) {
      throw ToolError("no sample grabber");
    }
    AM_MEDIA_TYPE audio = {};
    audio.majortype = MEDIATYPE_Audio;
    grabber->SetMediaType(&audio);
    grabber->SetBufferSamples(FALSE);
    grabber->SetCallback(writer, 0);
    release(grabber);

    const char* steps[] = {"the file source to the WAVE parser (is GStreamer installed?)", "the WAVE parser to the adapter",
                           "the adapter to the sample grabber", "the sample grabber to the null renderer"};
    for (int i = 0; i < 4; ++i) {
      IPin* out = firstPin(filters[i], PINDIR_OUTPUT);
      IPin* in = firstPin(filters[i + 1], PINDIR_INPUT);
      const HRESULT connected = out && in ? graph->ConnectDirect(out, in, nullptr) : E_FAIL;
      release(out);
      release(in);
      if (FAILED(connected)) throw ToolError(std::string("cannot connect ") + steps[i] + " (" + hex(connected) + ")");
    }
  }

  ~Render() {
    if (graph) {
      IMediaControl* control = nullptr;
      if (SUCCEEDED(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)))) {
        control->Stop();
        control->Release();
      }
    }
    for (IBaseFilter*& filter : filters) {
      if (filter && graph) graph->RemoveFilter(filter);
      release(filter);
    }
    release(graph);
  }
  Render(const Render&) = delete;
  Render& operator=(const Render&) = delete;

  // The adapter's delay in frames, through IAMLatency as any DirectShow host asks for it.
  uint32_t latencyFrames(uint32_t rate) {
    IAMLatency* latency = nullptr;
    REFERENCE_TIME delay = 0;
    const HRESULT asked = SUCCEEDED(filters[2]->QueryInterface(IID_IAMLatency, reinterpret_cast<void**>(&latency)))
                              ? latency->GetLatency(&delay)
                              : E_NOINTERFACE;
    release(latency);
    if (FAILED(asked)) throw ToolError("the adapter reports no latency (" + hex(asked) + ")");
    return static_cast<uint32_t>(std::llround(static_cast<double>(delay) * rate / 1e7));
  }

  // Runs to the end as fast as the graph goes (no reference clock), showing progress when asked.
  void run(const OutputWriter& writer, uint64_t totalBytes, bool progress) {
    IMediaFilter* timing = nullptr;
    IMediaControl* control = nullptr;
    IMediaEvent* events = nullptr;
    graph->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&timing));
    graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
    graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events));
    std::string problem;
    if (!timing || FAILED(timing->SetSyncSource(nullptr))) problem = "the graph cannot run without a clock";
    if (problem.empty() && (!control || !events || FAILED(control->Run()))) problem = "the graph does not run";
    uint64_t lastSeen = 0;
    ULONGLONG lastChange = GetTickCount64();
    int shown = -1;
    while (problem.empty()) {
      long code = 0;
      const HRESULT result = events->WaitForCompletion(100, &code);
      const uint64_t seen = writer.received.load();
      if (seen != lastSeen) {
        lastSeen = seen;
        lastChange = GetTickCount64();
      }
      const int percent = totalBytes ? static_cast<int>(writer.written.load() * 100 / totalBytes) : 100;
      if (progress && percent != shown) {
        shown = percent;
        std::fprintf(stderr, "\rdxrender: %3d%%", percent);
        std::fflush(stderr);
      }
      if (SUCCEEDED(result)) {
        if (code != EC_COMPLETE) problem = "the graph stopped with event " + std::to_string(code);
        // The completion can come before the last buffers are through.
        for (int n = 0; n < 100 && writer.written.load() < totalBytes; ++n) Sleep(20);
        break;
      }
      if (GetTickCount64() - lastChange > kStallMs) problem = "the graph stalled: no audio came through for 30 s";
    }
    if (progress) std::fprintf(stderr, "\n");
    if (control) control->Stop();
    release(timing);
    release(control);
    release(events);
    if (!problem.empty()) throw ToolError(problem);
  }

private:
  IGraphBuilder* graph = nullptr;
  IBaseFilter* filters[5] = {};
};

struct ComApartment {
  ComApartment() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  ~ComApartment() { CoUninitialize(); }
};

int render(const Options& options) {
  if (options.toneSeconds > 0) writeTone(options);
  const WaveInput wave = readWaveInput(options.input, options.inputName);
  const uint32_t rate = wave.format.nSamplesPerSec;
  ComApartment apartment;
  const ParameterValues settings = settingsValues(options, rate);

  // A graph on a short file of the input's format tells the delay the settings give.
  const std::string probePath = options.scratch + "\\probe.wav";
  {
    File probe(std::fopen(probePath.c_str(), "wb"));
    const std::vector<uint8_t> header = waveHeader(wave.format, 64 * kFrameBytes);
    const std::vector<uint8_t> silence(64 * kFrameBytes, 0);
    if (!probe) throw ToolError("cannot write in the scratch folder");
    std::fwrite(header.data(), 1, header.size(), probe.get());
    std::fwrite(silence.data(), 1, silence.size(), probe.get());
    if (!closeWritten(probe)) throw ToolError("cannot write in the scratch folder");
  }
  uint32_t latency = 0;
  {
    Render probe(probePath, options.inputName, settings, nullptr);
    latency = probe.latencyFrames(rate);
  }
  const std::string paddedPath = options.scratch + "\\padded.wav";
  writePaddedCopy(options.input, wave, latency, paddedPath);

  File output(std::fopen(options.output.c_str(), "wb"));
  if (!output) throw ToolError("cannot write " + options.outputName);
  const std::vector<uint8_t> header = waveHeader(wave.format, wave.dataBytes);
  std::fwrite(header.data(), 1, header.size(), output.get());
  OutputWriter writer(output.get(), static_cast<uint64_t>(latency) * kFrameBytes, wave.dataBytes);
  {
    Render graph(paddedPath, options.inputName, settings, &writer);
    graph.run(writer, wave.dataBytes, options.progress);
  }
  if (!closeWritten(output) || writer.failed) throw ToolError("cannot write " + options.outputName);
  if (writer.written.load() != wave.dataBytes) {
    throw ToolError("the graph delivered " + std::to_string(writer.written.load() / kFrameBytes) + " of " +
                     std::to_string(wave.dataBytes / kFrameBytes) + " frames");
  }
  std::printf("dxrender: %s -> %s, %u frames at %u Hz through \"Orvik Lindrel DX\"%s%s; latency %u frames compensated\n",
              options.inputName.c_str(), options.outputName.c_str(), wave.dataBytes / kFrameBytes, rate,
              settings.description.empty() ? "" : ", ", settings.description.c_str(), latency);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return render(parseOptions(argc, argv));
  } catch (const UsageError& error) {
    std::fprintf(stderr, "dxrender: %s (see dxrender.sh --help)\n", error.what());
    return kCommandLine;
  } catch (const SettingsError& error) {
    std::fprintf(stderr, "dxrender: %s\n", error.what());
    return kCommandLine;
  } catch (const ToolError& error) {
    std::fprintf(stderr, "dxrender: %s\n", error.what());
    return kWorkFailed;
  }
}

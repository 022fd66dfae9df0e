// Writes the bundle's description from the engine's parameter table and the program table:
//   lv2_ttl_generator BUNDLE_DIR PLUGIN_BINARY UI_BINARY   manifest.ttl, orvik_lindrel.ttl, presets.ttl
//   lv2_ttl_generator controls PROGRAM                     "symbol value" per control of program 1..64
// Every number is written so that it reads back as the exact float the plug-in works with.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/display_format.h"
#include "engine/program_layout.h"
#include "lv2_effect.h"
#include "lv2_ports.h"

namespace {

using namespace lindrel;
using namespace lindrel::lv2;

// Nine significant digits are enough for any float to survive the trip through text: 0.1f prints
// as 0.100000001 and parses back to the same bits. Trailing zeros are dropped, so 1.0 is written
// as 1.
std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", x);
  return text;
}

// Makes a one-line Turtle string: a"b becomes "a\"b". Only the quote and the backslash are
// escaped, so the text must hold no line breaks, which such a string cannot contain raw.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Only trailing spaces go; leading ones stay, and a text of nothing but spaces comes back empty.
std::string trimmed(const char* text) {
  std::string s = text;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The plug-in's own display text for normalised value v of a parameter.
std::string displayText(int index, float v) {
  // A fresh effect for each label keeps the settings made for one label out of the next. The value
  // has to be stored first because getParameterDisplay takes only an index.
  Lv2Effect effect(48000.0, 0);
  effect.setParameter(index, v);
  char text[64] = {};
  effect.engine().getParameterDisplay(index, text);
  return trimmed(text);
}

// Records are laid out by program slot, not by parameter index, hence the mapping. The slot goes
// straight into the array, so callers must not ask for kResetAll; they all test for it first.
float recordValue(const EqProgram& record, int index) { return record.values[programSlotOf(index)]; }

// Null means the port gets no units:unit statement at all. The return after the switch answers a
// value outside the enumeration.
const char* unitUri(PortUnit unit) {
  switch (unit) {
    case PortUnit::Hertz: return "units:hz";
    case PortUnit::Decibels: return "units:db";
    case PortUnit::Percent: return "units:pc";
    case PortUnit::Unitless: return nullptr;
  }
  return nullptr;
}

// Takes normalised values but writes port values; label and rdf:value come from the same v, so
// they cannot disagree. The leading " ;" ends the caller's previous statement, and the list must
// not be empty or lv2:scalePoint would have no object.
void scalePoints(std::ostream& out, int index, std::initializer_list<float> values) {
  out << " ;\n        lv2:scalePoint ";
  bool first = true;
  for (float v : values) {
    if (!first) out << " , ";
    first = false;
    out << "[ rdfs:label " << quoted(displayText(index, v)) << " ; rdf:value " << number(portValueOf(index, v))
        << " ]";
  }
}

// The parameter index doubles as the LV2 port index. Each optional statement writes its " ;" in
// front of itself, so whichever one comes last, the closing bracket follows without a dangling
// separator. The comma between ports is the caller's job.
void parameterPortTtl(std::ostream& out, int index, const EqProgram& defaults) {
  const ParameterPort port = parameterPort(index);
  // The reset trigger is not looked up in the program; it rests at 0.
  const float v = index == kResetAll ? 0.0f : recordValue(defaults, index);
  out << "    [\n        a lv2:InputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << index << " ;\n"
      << "        lv2:symbol " << quoted(portSymbol(index)) << " ;\n"
      << "        lv2:name " << quoted(portName(index)) << " ;\n"
      << "        lv2:default " << number(index == kResetAll ? 0.0 : exactPortValue(index, v)) << " ;\n"
      << "        lv2:minimum " << number(port.minimum) << " ;\n"
      << "        lv2:maximum " << number(port.maximum);
  if (const char* unit = unitUri(port.unit)) out << " ;\n        units:unit " << unit;
  switch (port.kind) {
    case PortKind::Toggle:
      out << " ;\n        lv2:portProperty lv2:toggled";
      scalePoints(out, index, {0.0f, 1.0f});
      break;
    case PortKind::Trigger: out << " ;\n        lv2:portProperty lv2:toggled , pprops:trigger"; break;
    case PortKind::SlopeType:
      out << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
      scalePoints(out, index, {0.0f, 1.0f});
      break;
    case PortKind::Mode: {
      out << " ;\n        lv2:portProperty lv2:integer , lv2:enumeration";
      out << " ;\n        lv2:scalePoint ";
      // The loop relies on the modes being numbered without gaps from kThru to kSatHard. Here the
      // port value is the mode number itself, so it is written as a plain integer with no
      // conversion from a normalised value.
      for (int mode = kThru; mode <= kSatHard; ++mode) {
        char text[32] = {};
        formatLimSatMode(mode, text);
        out << (mode == kThru ? "" : " , ") << "[ rdfs:label " << quoted(text) << " ; rdf:value " << mode << " ]";
      }
      break;
    }
    case PortKind::DisplayScale: {
      out << " ;\n        lv2:portProperty lv2:enumeration ;\n        lv2:scalePoint ";
      bool first = true;
      // The port carries the position, not the factor: the middle choice has rdf:value 0.5, while
      // its label is "x" followed by the formatted result of scaleFactor(0.5).
      for (float x : {0.0f, 0.5f, 1.0f}) {
        char text[32] = {};
        formatNumber(scaleFactor(x), 1, text);
        out << (first ? "" : " , ") << "[ rdfs:label " << quoted(std::string("x") + text) << " ; rdf:value "
            << number(x) << " ]";
        first = false;
      }
      break;
    }
    case PortKind::Continuous:
      // Only a logarithmic range needs a mark; a port without one is taken as linear.
      if (port.logarithmic) out << " ;\n        lv2:portProperty pprops:logarithmic";
      break;
  }
  out << "\n    ]";
}

// The designation must be a prefixed name such as pg:left, as it is written bare, while symbol and
// name become quoted strings. No separator follows the closing bracket.
void audioPortTtl(std::ostream& out, int index, bool input, const char* symbol, const char* name,
                  const char* designation) {
  out << "    [\n        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
      << "        lv2:index " << index << " ;\n        lv2:symbol " << quoted(symbol) << " ;\n"
      << "        lv2:name " << quoted(name) << " ;\n        lv2:designation " << designation << "\n    ]";
}

// Default and minimum are both the peak floor, the value UiEffect::pushPeaks turns into a linear
// 0, so an untouched readout means silence.
void readoutPortTtl(std::ostream& out, int index, const char* symbol, const char* name) {
  out << "    [\n        a lv2:OutputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << index << " ;\n        lv2:symbol " << quoted(symbol) << " ;\n"
      << "        lv2:name " << quoted(name) << " ;\n"
      << "        lv2:default " << number(kPeakFloorDb) << " ;\n"
      << "        lv2:minimum " << number(kPeakFloorDb) << " ;\n"
      << "        lv2:maximum " << number(kPeakCeilingDb) << " ;\n        units:unit units:db\n    ]";
}

// Each of the three files is parsed on its own, so each starts with this block. Declaring a prefix
// that a file never uses is valid Turtle, which lets them share one list.
const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Programs count from 0 here and from 1 in the URI: program 0 gives "#program-01". The manifest
// and presets.ttl must both build their URIs here, or a host could not join the two descriptions.
// The suffix takes 11 of the 63 usable characters, which leaves 52 for kPluginUri.
std::string presetUri(int program) {
  char text[64];
  std::snprintf(text, sizeof text, "%s#program-%02d", kPluginUri, program + 1);
  return text;
}

// Builds one lv2:port list of parameters, audio, latency and readouts, then the UI's description.
// Hosts go by lv2:index and not by the order of the text, so the indices must match the ones the
// plug-in connects.
std::string pluginTtl(const ProgramBank& bank, const std::string& uiBinary) {
  std::ostringstream out;
  out << kPrefixes;
  out << "<" << kPluginUri << ">\n    a lv2:Plugin , lv2:EQPlugin , doap:Project ;\n"
      << "    doap:name \"Orvik Lindrel\" ;\n"
      << "    rdfs:comment \"Orvik Lindrel - parametric EQ solution\" ;\n"
      << "    doap:maintainer [ foaf:name \"Halvard Audio\" ] ;\n"
      << "    lv2:minorVersion 0 ;\n    lv2:microVersion 0 ;\n"
      << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options ;\n"
      << "    lv2:extensionData state:interface ;\n"
      << "    ui:ui <" << kUiUri << "> ;\n"
      << "    lv2:port\n";
  // Unlike the presets, this loop includes kResetAll, since the trigger is a port too. Defaults
  // come from the first program. The comma can follow every entry because the audio ports always
  // come after.
  for (int index = 0; index < kParameterCount; ++index) {
    parameterPortTtl(out, index, bank[0]);
    out << " ,\n";
  }
  audioPortTtl(out, kInputLeft, true, "in_l", "In L", "pg:left");
  out << " ,\n";
  audioPortTtl(out, kInputRight, true, "in_r", "In R", "pg:right");
  out << " ,\n";
  audioPortTtl(out, kOutputLeft, false, "out_l", "Out L", "pg:left");
  out << " ,\n";
  audioPortTtl(out, kOutputRight, false, "out_r", "Out R", "pg:right");
  // The latency port is marked twice, by its designation and by lv2:reportsLatency, so that a host
  // looking for either finds it.
  out << " ,\n"
      << "    [\n        a lv2:OutputPort , lv2:ControlPort ;\n"
      << "        lv2:index " << kLatencyPort << " ;\n        lv2:symbol \"latency\" ;\n"
      << "        lv2:name \"Latency\" ;\n        lv2:designation lv2:latency ;\n"
      << "        lv2:default 0 ;\n        lv2:minimum 0 ;\n        lv2:maximum 1024 ;\n"
      << "        units:unit units:frame ;\n"
      << "        lv2:portProperty lv2:reportsLatency , lv2:integer\n    ] ,\n";
  readoutPortTtl(out, kPeakLeftPort, "peak_l", "Peak L");
  out << " ,\n";
  readoutPortTtl(out, kPeakRightPort, "peak_r", "Peak R");
  out << " .\n\n";

  out << "<" << kUiUri << ">\n    a ui:X11UI ;\n"
      << "    ui:binary <" << uiBinary << "> ;\n"
      << "    lv2:requiredFeature ui:parent , ui:idleInterface ;\n"
      << "    lv2:optionalFeature ui:resize , ui:noUserResize , ui:touch , opts:options ;\n"
      << "    lv2:extensionData ui:idleInterface ;\n"
      << "    ui:portNotification\n";
  // These symbols must equal the ones given to readoutPortTtl above, as the host finds the ports
  // by them. The last entry ends with a full stop, which closes the UI's description.
  const char* readouts[] = {"peak_l", "peak_r"};
  for (std::size_t i = 0; i < std::size(readouts); ++i) {
    out << "        [ ui:plugin <" << kPluginUri << "> ; lv2:symbol \"" << readouts[i]
        << "\" ; ui:protocol ui:floatProtocol ]" << (i + 1 < std::size(readouts) ? " ,\n" : " .\n");
  }
  return out.str();
}

// Writes the values in full, while the manifest only names the presets. The numbers are port
// values, in the units and ranges that parameterPortTtl declares.
std::string presetsTtl(const ProgramBank& bank) {
  std::ostringstream out;
  out << kPrefixes;
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
    out << "<" << presetUri(p) << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << kPluginUri << "> ;\n"
        << "    rdfs:label " << quoted(bank[p].name) << " ;\n    lv2:port\n";
    // A flag rather than index == 0 decides the separator, because the skipped parameter could be
    // the first one.
    bool first = true;
    for (int index = 0; index < kParameterCount; ++index) {
      // The reset is an action and not a setting, so a preset carries no value for it.
      if (index == kResetAll) continue;
      out << (first ? "" : " ,\n") << "        [ lv2:symbol " << quoted(portSymbol(index)) << " ; pset:value "
          << number(exactPortValue(index, recordValue(bank[p], index))) << " ]";
      first = false;
    }
    out << " .\n\n";
  }
  return out.str();
}

// A host reads this file first to learn what the bundle holds, and follows rdfs:seeAlso for the
// rest. The file names here must therefore match those main writes. Preset labels are repeated so
// that a host can list the presets without loading presets.ttl.
std::string manifestTtl(const ProgramBank& bank, const std::string& binary, const std::string& uiBinary) {
  std::ostringstream out;
  out << kPrefixes;
  out << "<" << kPluginUri << ">\n    a lv2:Plugin ;\n    lv2:binary <" << binary
      << "> ;\n    rdfs:seeAlso <orvik_lindrel.ttl> .\n\n";
  out << "<" << kUiUri << ">\n    a ui:X11UI ;\n    ui:binary <" << uiBinary
      << "> ;\n    rdfs:seeAlso <orvik_lindrel.ttl> .\n\n";
  for (int p = 0; p < ProgramBank::kProgramCount; ++p) {
    out << "<" << presetUri(p) << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << kPluginUri << "> ;\n"
        << "    rdfs:label " << quoted(bank[p].name) << " ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
  }
  return out.str();
}

// Replaces an existing file but does not create the directory. Binary mode keeps line ends as "\n"
// on every platform.
bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing before the test flushes the buffer, so one check covers a failed open, a failed write
  // and a disk that fills up at the end.
  file.close();
  if (!file) {
    std::fprintf(stderr, "lv2_ttl_generator: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Built for its program bank alone. It has to outlive the reference taken from it, so it stays
  // until main returns.
  const Lv2Effect effect(48000.0, 0);
  const ProgramBank& bank = effect.programs();
  if (argc == 3 && std::strcmp(argv[1], "controls") == 0) {
    // The command line counts from 1 and the bank from 0. Text that is no number makes atoi return
    // 0, so program becomes -1 and is refused below.
    const int program = std::atoi(argv[2]) - 1;
    if (!ProgramBank::contains(program)) {
      std::fprintf(stderr, "lv2_ttl_generator: programs are numbered 1 to %d\n", ProgramBank::kProgramCount);
      return 2;
    }
    for (int index = 0; index < kParameterCount; ++index) {
      if (index == kResetAll) continue;
      // The same conversion as in presetsTtl, so these values match the preset's text digit for
      // digit.
      std::printf("%s %s\n", portSymbol(index).c_str(),
                  number(exactPortValue(index, recordValue(bank[program], index))).c_str());
    }
    return 0;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: lv2_ttl_generator BUNDLE_DIR PLUGIN_BINARY UI_BINARY\n"
                         "       lv2_ttl_generator controls PROGRAM\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The first failure stops the chain with exit code 1, and files written before it stay behind.
  // Wrong arguments give 2 instead.
  return writeFile(dir + "/manifest.ttl", manifestTtl(bank, argv[2], argv[3])) &&
                 writeFile(dir + "/orvik_lindrel.ttl", pluginTtl(bank, argv[3])) &&
                 writeFile(dir + "/presets.ttl", presetsTtl(bank))
             ? 0
             : 1;
}

// Writes seed inputs for the saved-state fuzzer from the built plug-in: the factory bank, a
// bank with a few programs changed, a chunk-form state, and a couple of cut ones. Each file is
// the whole saved state, version header included.
//   state_corpus_generator PLUGIN_FILE OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include "effect_state_plugin.h"
#include "persist_header.h"
#include "state_writer.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& body, size_t keep) {
  uint8_t header[kVersionHeaderBytes];
  writeVersionHeader(0, header);
  std::vector<uint8_t> bytes(header, header + kVersionHeaderBytes);
  bytes.insert(bytes.end(), body.begin(), body.end());
  if (keep < bytes.size()) bytes.resize(keep);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PLUGIN_FILE OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  EffectStatePlugin plugin(argv[1]);
  if (!plugin.loaded()) {
    std::fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  std::string out = argv[2];
  std::vector<uint8_t> factory = encodeState(collectState(plugin));

  char name[64] = "Vocal air";
  plugin.setProgram(2);
  plugin.setProgramName(2, name);
  plugin.setParameter(29, 0.8f);
  plugin.setParameter(30, 0.3f);
  plugin.setProgram(63);
  plugin.setParameter(0, 0.0f);
  plugin.setParameter(6, 0.6f);
  plugin.setProgram(2);
  std::vector<uint8_t> edited = encodeState(collectState(plugin));

  SavedState chunk;
  chunk.isChunk = true;
  for (int i = 0; i < 96; ++i) chunk.chunk.push_back(static_cast<uint8_t>(i * 37 + 11));
  chunk.currentProgram = 1;
  std::vector<uint8_t> chunkBytes = encodeState(chunk);

  bool ok = writeFile(out + "/factory-bank", factory, SIZE_MAX) && writeFile(out + "/edited-bank", edited, SIZE_MAX) &&
            writeFile(out + "/chunk-form", chunkBytes, SIZE_MAX) &&
            writeFile(out + "/cut-in-program-5", edited, kVersionHeaderBytes + 16 + 5 * 212 + 70) &&
            writeFile(out + "/cut-in-chunk", chunkBytes, kVersionHeaderBytes + 40) &&
            writeFile(out + "/cut-before-is-chunk", factory, kVersionHeaderBytes + 4);
  return ok ? 0 : 1;
}

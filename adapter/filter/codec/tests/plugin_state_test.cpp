// The equaliser's whole bank saved and loaded through the built plug-in file.
#include <gtest/gtest.h>

#include <cstring>

#include "effect_state_plugin.h"
#include "persist_header.h"
#include "state_reader.h"
#include "state_writer.h"

// Edits one program in a first plug-in instance, encodes its bank, loads the bytes into a second
// instance and compares the two. Both stay loaded to the end, because the first is the reference
// for names and values.
TEST(PluginState, TheEqualiserBankSurvivesSaveAndLoad) {
  EffectStatePlugin saved(LINDREL_PLUGIN_PATH);
  ASSERT_TRUE(saved.loaded());
  ASSERT_FALSE(saved.programsAreChunks());
  ASSERT_EQ(saved.getNumPrograms(), 64);
  ASSERT_EQ(saved.getNumParams(), 37);

  char renamed[64] = "A renamed program";
  // setParameter writes to the selected program, so 7 is selected before its values change.
  saved.setProgram(7);
  saved.setProgramName(7, renamed);
  saved.setParameter(7, 0.125f);   // Output
  saved.setParameter(21, 0.75f);   // Middle Freq
  // Selects a program other than the edited one, so the check after collecting shows that the
  // selection is restored.
  saved.setProgram(50);
  SavedState state = collectState(saved);
  EXPECT_EQ(saved.getProgram(), 50);
  std::vector<uint8_t> bytes = encodeState(state);
  EXPECT_EQ(kVersionHeaderBytes + bytes.size(), 13620u);

  EffectStatePlugin loaded(LINDREL_PLUGIN_PATH);
  ASSERT_TRUE(loaded.loaded());
  MemorySource source(bytes.data(), bytes.size());
  ASSERT_EQ(loadState(source, loaded), StateError::none);
  EXPECT_EQ(loaded.getProgram(), 50);
  for (int32_t p = 0; p < 64; ++p) {
    char a[64] = {}, b[64] = {};
    saved.getProgramName(p, a);
    loaded.getProgramName(p, b);
    EXPECT_STREQ(a, b) << p;
  }
  // getParameter reads the selected program, so both sides must stand on 7.
  loaded.setProgram(7);
  saved.setProgram(7);
  char name[64] = {};
  loaded.getProgramName(7, name);
  EXPECT_STREQ(name, "A renamed program");
  for (int32_t i = 0; i < 37; ++i) EXPECT_EQ(loaded.getParameter(i), saved.getParameter(i)) << i;
  EXPECT_EQ(loaded.getParameter(7), 0.125f);
}

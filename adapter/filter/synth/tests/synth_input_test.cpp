// The per-block pass of the soft-synth input, driven through its host-facing calls.
#include <cstring>

#include "synth_fixture.h"

using Events = std::vector<Midi>;

// Offsets are the absolute time less the start of the 512-frame block: a note at 100 lasting 1000
// ends at 1100, which is 76 frames into the third block, and one at 511 lasting 1 ends at offset 0
// of the second.
TEST_F(SynthFixture, NoteOnAndOffLandInTheirBlocksAtExactOffsets) {
  struct Case {
    int32_t time, duration;
    std::vector<Events> blocks;  // per 512-frame block
  };
  const Case cases[] = {
      {100, 1000, {{{100, 0x93, 60, 90}}, {}, {{76, 0x83, 60, 0}}}},
      {0, 511, {{{0, 0x93, 60, 90}, {511, 0x83, 60, 0}}}},
      {511, 1, {{{511, 0x93, 60, 90}}, {{0, 0x83, 60, 0}}}},
      {700, 0, {{}, {{188, 0x93, 60, 90}, {188, 0x83, 60, 0}}}},
      {300, -200, {{{300, 0x93, 60, 90}, {300, 0x83, 60, 0}}}},  // never ends before it starts
  };
  for (const Case& c : cases) {
    // The same input serves all the cases, so each one depends on start() to clear what the case
    // before it left in the queue.
    transport = {};
    startPlaying();
    input->addHostEvent(1, hostEvent(kHostNote, c.time, 3, 60, 90, c.duration));
    for (size_t b = 0; b < c.blocks.size(); ++b) EXPECT_EQ(block(512), c.blocks[b]) << c.time << " block " << b;
    // One more block shows that no event is repeated or left over.
    EXPECT_EQ(block(512), Events{}) << c.time;
  }
}

TEST_F(SynthFixture, EventsAreVstMidiEventsWithOnlyTheirFieldsSet) {
  startPlaying();
  input->addHostEvent(1, hostEvent(kHostController, 7, 0, 10, 20));
  block(64);
  ASSERT_EQ(input->events().numEvents, 1);
  // The whole 32-byte event is compared, so fields that the input does not fill must be zero, as
  // they are in the value-initialised reference.
  uint8_t expected[32] = {};
  VstMidiEvent reference = {};
  reference.type = kVstMidiType;
  // byteSize leaves out the type and byteSize fields themselves: 32 - 8 = 24.
  reference.byteSize = 24;
  reference.deltaFrames = 7;
  reference.midiData[0] = static_cast<char>(0xB0);
  reference.midiData[1] = 10;
  reference.midiData[2] = 20;
  std::memcpy(expected, &reference, sizeof expected);
  EXPECT_EQ(std::memcmp(input->events().events[0], expected, sizeof expected), 0);
}

// Pitch wheel values are moved up by 8192 and split into 7-bit halves, low half first: 0 becomes
// 8192, sent as 0 and 64. The RPN words are split the same way but sent high half first: 0x0102 is
// 258 = 2 * 128 + 2, and 0x0203 is 515 = 4 * 128 + 3. Channel pressure takes its value from the
// second data byte, so the 99 in the first is ignored.
TEST_F(SynthFixture, HostEventKindsBecomeTheirMessages) {
  struct Case {
    const char* name;
    HostEvent event;
    Events expected;
  };
  const Case cases[] = {
      {"key pressure", hostEvent(kHostKeyPressure, 5, 2, 60, 33), {{5, 0xA2, 60, 33}}},
      {"controller", hostEvent(kHostController, 5, 15, 7, 100), {{5, 0xBF, 7, 100}}},
      {"channel pressure", hostEvent(kHostChannelPressure, 5, 1, 99, 44), {{5, 0xD1, 44, 0}}},
      {"pitch wheel centre", wordEvent(kHostPitchWheel, 5, 0, 0, 0), {{5, 0xE0, 0, 64}}},
      {"pitch wheel top", wordEvent(kHostPitchWheel, 5, 0, 8191, 0), {{5, 0xE0, 127, 127}}},
      {"pitch wheel bottom", wordEvent(kHostPitchWheel, 5, 0, -8192, 0), {{5, 0xE0, 0, 0}}},
      {"rpn", wordEvent(kHostRpn, 5, 4, 0x0102, 0x0203),
       {{5, 0xB4, 101, 2}, {5, 0xB4, 100, 2}, {5, 0xB4, 6, 4}, {5, 0xB4, 38, 3}}},
      {"raw", [] {
         // A raw message carries its status in byte 10 and its data in bytes 11 and 12, so byte 12
         // has to be set separately.
         HostEvent e = hostEvent(kHostRawMessage, 5, 0, 0xF8, 1);
         e.bytes[12] = 2;
         return e;
       }(),
       {{5, 0xF8, 1, 2}}},
      {"kind 9 ignored", hostEvent(9, 5, 0, 1, 2), {}},
      {"kind 17 ignored", hostEvent(17, 5, 0, 1, 2), {}},
  };
  for (const Case& c : cases) {
    transport = {};
    startPlaying();
    input->addHostEvent(1, c.event);
    EXPECT_EQ(block(64), c.expected) << c.name;
  }
}

// Both shifts of a pair are summed before the clamp: velocity 1 with 3 and 4 gives 8, and key 60
// with 60 and 20 gives 140, held at 127. The note-off must carry the same shifted key as its
// note-on, or the note would go on sounding.
TEST_F(SynthFixture, VelocityAndKeyShiftsAreAddedAndClamped) {
  struct Case {
    uint8_t velocityA, velocityB, keyA, keyB;
    uint8_t key, velocity;
    int expectedKey, expectedVelocity;
  };
  // Shifts are unsigned bytes; 246 is an offset of 246, so a key of 0 clamps to 127 too.
  const Case cases[] = {
      {10, 0, 0, 0, 60, 120, 60, 127},  {0, 5, 0, 0, 60, 100, 60, 105}, {3, 4, 0, 0, 60, 1, 60, 8},
      {0, 0, 12, 0, 60, 100, 72, 100},  {0, 0, 60, 20, 60, 100, 127, 100}, {0, 0, 246, 0, 0, 100, 127, 100},
      {200, 200, 0, 0, 60, 0, 60, 127},
  };
  for (const Case& c : cases) {
    // Once through the per-source settings, once through host events of kinds 12 to 15.
    for (bool byEvents : {false, true}) {
      transport = {};
      // Shifts stay with their source, so each pass needs a new input, and startPlaying() must
      // follow to connect the map to its new queue.
      input = std::make_unique<SynthInput>(transport, plugin);
      startPlaying();
      if (byEvents) {
        const uint8_t shifts[] = {c.velocityA, c.velocityB, c.keyA, c.keyB};
        for (int k = 0; k < 4; ++k) {
          // Kinds 12 to 15 are consecutive, in the order of the shifts array; the shift itself
          // travels in byte 4, which hostEvent leaves at 0.
          HostEvent shift = hostEvent(kHostVelocityShiftA + k, 0, 0, 0, 0);
          shift.bytes[4] = shifts[k];
          input->addHostEvent(9, shift);
        }
      } else {
        // Setting kinds 2 to 5 are velocity A, velocity B, key A and key B; the mask plays no part
        // in the result here.
        input->applySourceSetting(2, 9, c.velocityA, 0);
        input->applySourceSetting(3, 9, c.velocityB, 0);
        input->applySourceSetting(4, 9, c.keyA, 0);
        input->applySourceSetting(5, 9, c.keyB, 0);
      }
      input->addHostEvent(9, hostEvent(kHostNote, 10, 0, c.key, c.velocity, 20));
      input->addHostEvent(8, hostEvent(kHostNote, 40, 0, c.key, c.velocity, 20));  // another source: unshifted
      Events expected = {{10, 0x90, c.expectedKey, c.expectedVelocity},
                         {30, 0x80, c.expectedKey, 0},
                         {40, 0x90, c.key, c.velocity},
                         {60, 0x80, c.key, 0}};
      EXPECT_EQ(block(64), expected) << int(c.keyA) << " " << int(c.velocityA) << (byEvents ? " by events" : "");
    }
  }
}

// With a velocity shift of 10 and a key shift of 2, key 60 at velocity 120 becomes 62 at 127.
// Velocity 0 must stay 0, because a note-on with velocity 0 means note-off. The bank select,
// controller 0, does not reach the plug-in.
TEST_F(SynthFixture, LiveMidiIsShiftedAndPlaysNow) {
  input->applySourceSetting(2, 4, 10, 0);
  input->applySourceSetting(4, 4, 2, 0);
  const LiveMessage messages[] = {
      {1000, 0x90, 60, 120}, {1000, 0x90, 62, 0}, {1000, 0x80, 64, 50}, {1000, 0xE0, 1, 2}, {1000, 0xB0, 0, 5},
  };
  // Stopped: everything plays at once, the note keys shifted, only sounding velocities shifted.
  input->addLiveMidi(4, messages, std::size(messages));
  EXPECT_EQ(block(64), (Events{{0, 0x90, 62, 127}, {0, 0x90, 64, 0}, {0, 0x80, 66, 50}, {0, 0xE0, 1, 2}}));

  // Playing: at the converted time, never before the current block.
  startPlaying();
  // Moves the stream to 64, so time 100 falls at offset 36, while time 10 is already past and
  // plays at offset 0, ahead of the message that was handed in first.
  block(64);
  const LiveMessage later[] = {{100, 0xB0, 7, 1}, {10, 0xB0, 7, 2}};
  input->addLiveMidi(4, later, std::size(later));
  EXPECT_EQ(block(64), (Events{{0, 0xB0, 7, 2}, {36, 0xB0, 7, 1}}));
}

// Controllers 99 and 98 select the parameter as high and low 7 bits, and controller 6 sets it to
// its value / 128, so 64 gives 0.5. Controller 38 is swallowed without a second parameter change.
TEST_F(SynthFixture, NrpnSetsAParameterAndReachesNoPlugin) {
  startPlaying();
  input->addHostEvent(1, hostEvent(kHostController, 1, 0, 99, 0));
  input->addHostEvent(1, hostEvent(kHostController, 2, 0, 98, 5));
  input->addHostEvent(1, hostEvent(kHostController, 3, 0, 6, 64));
  input->addHostEvent(1, hostEvent(kHostController, 4, 0, 38, 1));
  // An NRPN host event is the same four controllers: parameter 0x105 = 261 is beyond 37.
  input->addHostEvent(1, wordEvent(kHostNrpn, 5, 0, 0x0105, 0x0040));
  // The NRPN event above left the high part at 2, as 261 = 2 * 128 + 5, so controller 99 has to
  // bring it back to 0 before data entry reaches parameter 36, the last valid one.
  input->addHostEvent(1, hostEvent(kHostController, 6, 0, 98, 36));
  input->addHostEvent(1, hostEvent(kHostController, 7, 0, 99, 0));
  input->addHostEvent(1, hostEvent(kHostController, 8, 0, 6, 127));
  EXPECT_EQ(block(64), Events{});
  EXPECT_EQ(plugin.parameters, (std::vector<std::pair<int32_t, float>>{{5, 0.5f}, {36, 127.0f / 128.0f}}));

  // Data entry for an RPN (pitch-bend range here) is the plug-in's, and sets no parameter.
  input->addHostEvent(1, wordEvent(kHostRpn, 70, 0, 0, 0x0600));
  EXPECT_EQ(block(64), (Events{{6, 0xB0, 101, 0}, {6, 0xB0, 100, 0}, {6, 0xB0, 6, 12}, {6, 0xB0, 38, 0}}));
  EXPECT_EQ(plugin.parameters.size(), 2u);
  // Selecting an NRPN again gives data entry back to the parameters.
  input->addHostEvent(1, hostEvent(kHostController, 130, 0, 98, 2));
  input->addHostEvent(1, hostEvent(kHostController, 131, 0, 6, 32));
  EXPECT_EQ(block(64), Events{});
  EXPECT_EQ(plugin.parameters.back(), (std::pair<int32_t, float>{2, 0.25f}));
}

TEST_F(SynthFixture, NrpnControllersPassUnchangedWhenTheDescriptorSaysSo) {
  input->setNoNrpnControl(true);
  startPlaying();
  input->addHostEvent(1, hostEvent(kHostController, 1, 0, 99, 0));
  input->addHostEvent(1, hostEvent(kHostController, 2, 0, 6, 64));
  EXPECT_EQ(block(64), (Events{{1, 0xB0, 99, 0}, {2, 0xB0, 6, 64}}));
  EXPECT_TRUE(plugin.parameters.empty());
}

// The stop replaces whatever its block held before it: the controller due at offset 8 is missing
// from the result, which holds just one controller 123 per channel. It also discards the 40
// note-offs due from 1010 to 1049.
TEST_F(SynthFixture, AStopGivesExactlySixteenAllNotesOffAtItsOffset) {
  startPlaying();
  for (int i = 0; i < 40; ++i) input->addHostEvent(1, hostEvent(kHostNote, 10 + i, 0, uint8_t(40 + i), 100, 1000));
  block(512);
  // A stop record that falls inside the next block, after more notes in that block.
  input->addHostEvent(1, hostEvent(kHostController, 520, 0, 7, 1));
  // The record goes straight into the queue because stop() takes effect at the start of the next
  // block and could not test an offset inside one.
  QueueRecord stop;
  stop.kind = RecordKind::stop;
  stop.time = 512 + 300;
  stop.source = kTransportSource;
  input->eventQueue().addRecord(stop);
  Events expected;
  for (int channel = 0; channel < 16; ++channel) expected.emplace_back(300, 0xB0 + channel, 123, 0);
  EXPECT_EQ(block(512), expected);
  EXPECT_TRUE(transport.transportStopped);
  EXPECT_TRUE(transport.transportChanged);
  // Every pending note-off went with the stop.
  EXPECT_EQ(block(2048), Events{});

  // The host's stop call lands at the start of the next block.
  startPlaying();
  input->addHostEvent(1, hostEvent(kHostNote, 10, 0, 60, 100, 100));
  block(64);
  // The note would end at 110, inside the next block, so the stop has to remove that note-off as
  // well.
  input->stop(42);
  EXPECT_EQ(input->stopArgument(), 42);
  Events atStart;
  for (int channel = 0; channel < 16; ++channel) atStart.emplace_back(0, 0xB0 + channel, 123, 0);
  EXPECT_EQ(block(64), atStart);
}

// The jump at 400 goes back to time 0, so the second-pass note at 50 sounds at offset 450. The
// pending end at 700 is shifted by -400 to 300, and the 512 frames leave the position at 112,
// which puts the note-off at 300 - 112 = 188.
TEST_F(SynthFixture, ALoopJumpKeepsPendingNoteOffsWithTheirTiming) {
  startPlaying();
  input->addHostEvent(1, hostEvent(kHostNote, 100, 0, 60, 100, 600));  // ends at 700
  // Host events added after this call belong to the next pass, so its place between the two notes
  // matters.
  input->loop(0, 400);
  input->addHostEvent(1, hostEvent(kHostNote, 50, 0, 62, 100, 10));  // the second pass
  EXPECT_EQ(block(512), (Events{{100, 0x90, 60, 100}, {450, 0x90, 62, 100}, {460, 0x80, 62, 0}}));
  EXPECT_EQ(lastAdvance, 112);
  EXPECT_EQ(transport.blockPosition, 112);
  // 300 frames after the jump, as before it: frame 700 of the stream.
  EXPECT_EQ(block(512), (Events{{188, 0x80, 60, 0}}));
}

// Host time 10 also lies inside the first block, yet the event has to wait for the jump at 1000.
// That is offset 488 of the second block, so it plays at 498.
TEST_F(SynthFixture, EventsOfTheNextPassWaitForTheLoopJump) {
  startPlaying();
  input->loop(0, 1000);
  input->addHostEvent(1, hostEvent(kHostController, 10, 0, 7, 2));  // second pass, host time 10
  EXPECT_EQ(block(512), Events{});
  EXPECT_EQ(block(512), (Events{{488 + 10, 0xB0, 7, 2}}));
}

// Note-offs pass so that a note begun before the mute can still end; a note-on with velocity 0
// counts as one. Muted NRPN controllers are dropped before they can set a parameter.
TEST_F(SynthFixture, MutedSourcesPassOnlyNoteOffs) {
  startPlaying();
  // Value 1 with mask 0 sets the mute flag of source 7.
  input->applySourceSetting(1, 7, 1, 0);
  input->addHostEvent(7, hostEvent(kHostNote, 10, 0, 60, 100, 5));
  input->addHostEvent(7, hostEvent(kHostController, 20, 0, 7, 1));
  input->addHostEvent(7, hostEvent(kHostController, 21, 0, 99, 0));
  input->addHostEvent(7, hostEvent(kHostController, 22, 0, 6, 64));
  input->addHostEvent(7, hostEvent(kHostRawMessage, 30, 0, 0x91, 64));  // note-on with velocity 0
  input->addHostEvent(8, hostEvent(kHostController, 40, 0, 7, 3));
  EXPECT_EQ(block(64), (Events{{15, 0x80, 60, 0}, {30, 0x91, 64, 0}, {40, 0xB0, 7, 3}}));
  EXPECT_TRUE(plugin.parameters.empty());

  // Clearing the flag through its mask unmutes the source.
  input->applySourceSetting(1, 7, 0, 1);
  input->addHostEvent(7, hostEvent(kHostController, 70, 0, 7, 1));
  EXPECT_EQ(block(64), (Events{{6, 0xB0, 7, 1}}));
}

// The 89 events left over are due at 10, before the second block begins at 512, so they play at
// its offset 0 and in their original order.
TEST_F(SynthFixture, AtMost511EventsInABlockAndTheRestInTheNext) {
  startPlaying();
  for (int i = 0; i < 600; ++i) input->addHostEvent(1, hostEvent(kHostController, 10, 0, 7, uint8_t(i % 128)));
  Events first = block(512);
  ASSERT_EQ(first.size(), 511u);
  EXPECT_EQ(std::get<3>(first[510]), 510 % 128);
  Events second = block(512);
  ASSERT_EQ(second.size(), 89u);
  EXPECT_EQ(second[0], (Midi{0, 0xB0, 7, 511 % 128}));
}

TEST_F(SynthFixture, ProgramChangesWithBanks) {
  startPlaying();
  // The program is bank * 128 + number, so bank 2 with program 7 gives 263. The high byte of the
  // bank word is ignored, and a negative word counts as bank 0, not as the bank chosen before.
  HostEvent patch = wordEvent(kHostPatch, 5, 0, 0, 0x0102);  // bank: low byte 2
  patch.bytes[10] = 7;
  input->addHostEvent(1, patch);
  HostEvent negative = wordEvent(kHostPatch, 6, 0, 0, -3);
  negative.bytes[10] = 9;
  input->addHostEvent(1, negative);
  EXPECT_EQ(block(64), Events{});
  EXPECT_EQ(plugin.programs, (std::vector<int32_t>{7 + 256, 9}));

  // Controller 32 alone chooses the bank: the 3 sent afterwards on controller 0 leaves it at 1, so
  // program 5 becomes 133.
  const LiveMessage live[] = {{0, 0xB0, 32, 1}, {0, 0xB0, 0, 3}, {0, 0xC0, 5, 0}};
  input->addLiveMidi(0, live, std::size(live));
  EXPECT_EQ(block(64), Events{});
  EXPECT_EQ(plugin.programs.back(), 5 + 128);
  EXPECT_EQ(input->programBank(), 1);
}

TEST_F(SynthFixture, StartResetsTheQueueAndTheTransport) {
  startPlaying();
  input->addHostEvent(1, hostEvent(kHostNote, 10, 0, 60, 100, 5000));
  block(64);
  // Cleared so that the check below sees the flag set by the second start and not by the first.
  transport.transportChanged = false;
  input->start(1000);
  EXPECT_EQ(transport.timeBase, 1000);
  EXPECT_EQ(transport.blockPosition, 0);
  EXPECT_FALSE(transport.transportStopped);
  EXPECT_TRUE(transport.transportChanged);
  // The old note would have ended at 5010, within these 8192 frames, so an empty block shows that
  // its note-off is gone.
  EXPECT_EQ(block(8192), Events{});
  // Times count from the start's time.
  input->addHostEvent(1, hostEvent(kHostController, 1000 + 8192 + 5, 0, 7, 1));
  EXPECT_EQ(block(64), (Events{{5, 0xB0, 7, 1}}));
}

// The replay log: runs of equal frames, its save form byte for byte, damaged
// saves refused, and a recorded play played back to the same input frame by
// frame, with the banners of a differing random state and of the log's end.
#include "game/core/replay_log.h"
#include "game/core/core_objects.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/utilities/game_utilities.h"
#include "platform/input/pad_injection.h"
#include "tests/game/core/game_input_fixture.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/mutation_run.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using ReplayLogRecord = GameState;

// "リプレイデータが終了しました"
const std::string kEndedText =
    "\x83\x8A\x83v\x83\x8C\x83"
    "C\x83"
    "f\x81[\x83^\x82\xAA\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// A log started with a known random state.
ReplayLog StartedLog(uint32_t seed) {
  GameRandom(2, seed);
  return ReplayLog();
}

DataFileBuffer BufferOf(const std::string& bytes) {
  DataFileBuffer save;
  save.buffer.assign(bytes.begin(), bytes.end());
  return save;
}

std::string SaveForm(ReplayLog& log) {
  DataFileBuffer save;
  WriteReplayLog(log, save);
  return std::string(save.buffer.begin(), save.buffer.end());
}

// The little-endian bytes of a 32-bit value, spelled for HexBytes.
std::string Spelled(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X", value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF,
                value >> 24);
  return text;
}

}  // namespace

TEST_F(ReplayLogRecord, RunsOfEqualFrames) {
  ReplayLog idle = StartedLog(7);
  for (int frame = 0; frame < 500; ++frame) RecordReplayFrame(idle, 0);
  EXPECT_EQ(idle.codes, (std::vector<uint8_t>{250, 240, 240}));
  EXPECT_EQ(idle.values, (std::vector<int32_t>{7, 0, 0}));
  EXPECT_EQ(idle.runLength, 20);

  ReplayLog alternating = StartedLog(7);
  for (int frame = 0; frame < 6; ++frame) RecordReplayFrame(alternating, frame % 2 ? kReplayDown : kReplayUp);
  EXPECT_EQ(alternating.codes, (std::vector<uint8_t>{250, 1, 1, 1, 1, 1}));
  EXPECT_EQ(alternating.values, (std::vector<int32_t>{7, 1, 2, 1, 2, 1}));
  EXPECT_EQ(alternating.pendingFlags, kReplayDown);
  EXPECT_EQ(alternating.runLength, 1);
}

// The save form: form 1, the entry count, then each entry's code and value
// (one byte for a run, four for a marker). Writing first closes the pending
// run with a seed marker of the current random state, in the log itself.
TEST_F(ReplayLogRecord, SaveFormByteForByte) {
  ReplayLog log = StartedLog(0x01020304);
  for (int frame = 0; frame < 3; ++frame) RecordReplayFrame(log, kReplayUp | kReplayDecide);
  for (int frame = 0; frame < 2; ++frame) RecordReplayFrame(log, 0);
  GameRandom(2, 0x8A0B0C0D);
  EXPECT_EQ(SaveForm(log), HexBytes("01  04 00 00 00  FA 04 03 02 01  03 11  02 00  FB 0D 0C 0B 8A"));
  EXPECT_EQ(log.codes.back(), kReplaySeedMarker);
  EXPECT_EQ(log.runLength, 0);

  // Read back over another log: the entries only.
  ReplayLog read = StartedLog(99);
  read.readPosition = 2;
  read.playedFrames = 5;
  RecordReplayFrame(read, kReplaySub);
  DataFileBuffer save = BufferOf(HexBytes("01  04 00 00 00  FA 04 03 02 01  03 11  02 00  FB 0D 0C 0B 8A 77"));
  ASSERT_TRUE(ReadReplayLog(read, save));
  EXPECT_EQ(save.cursor, 19) << "the byte after the entries is not read";
  EXPECT_EQ(read.codes, log.codes);
  EXPECT_EQ(read.values, log.values);
  EXPECT_EQ(read.values.back(), static_cast<int32_t>(0x8A0B0C0D));
  EXPECT_EQ(read.readPosition, 2);
  EXPECT_EQ(read.playedFrames, 5);
  EXPECT_EQ(read.runLength, 1);
}

// A damaged save: a count its bytes cannot hold (four billion entries) is
// refused before anything is sized, entries that run past the end fail too;
// the log keeps its entries either way. Another form is skipped.
TEST_F(ReplayLogRecord, DamagedSavesAreRefused) {
  struct Case {
    const char* name;
    const char* bytes;
    bool read;
    bool overrun;
    bool unchanged = true;
  };
  const Case cases[] = {
      {"four billion entries", "01 FF FF FF FF  01 00", false, true},
      {"more entries than bytes", "01 03 00 00 00  01 00 01 00", false, true},
      {"a marker cut short", "01 02 00 00 00  01 00 FB 01 02", false, true},
      {"count cut short", "01 02 00", false, true},
      {"nothing", "", false, true},
      {"another form", "02 FF FF FF FF", true, false},
      {"no entries", "01 00 00 00 00", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayLog log = StartedLog(5);
    RecordReplayFrame(log, kReplayLeft);
    FlushReplayRun(log);
    const ReplayLog before = log;
    DataFileBuffer save = BufferOf(HexBytes(c.bytes));
    EXPECT_EQ(ReadReplayLog(log, save), c.read);
    EXPECT_EQ(save.overrun, c.overrun);
    EXPECT_EQ(log == before, c.unchanged);
  }
}

// Playback counts each run down in place; a log without a closing marker
// shows the end banner on the first frame past it and requests the stop. A
// seed marker among the first ten entries is not compared.
TEST_F(ReplayLogRecord, PlaybackToTheEnd) {
  ReplayLog log = StartedLog(1);
  GameRandom(2, 2);  // differs from every marker
  AppendSeedEntry(log, 3);
  RecordReplayFrame(log, kReplayRight);
  RecordReplayFrame(log, kReplayRight);
  RecordReplayFrame(log, kReplayCancel);
  FlushReplayRun(log);
  const uint8_t expected[] = {kReplayRight, kReplayRight, kReplayCancel};
  for (uint8_t flags : expected) {
    EXPECT_EQ(PlayReplayFrame(log), flags);
    EXPECT_FALSE(ReplayStopRequest);
  }
  EXPECT_EQ(log.codes, (std::vector<uint8_t>{250, 251, 0, 0}));
  EXPECT_EQ(log.playedFrames, 3);
  EXPECT_EQ(BannerLines(), std::vector<std::string>{}) << "markers within the first ten entries";
  EXPECT_EQ(PlayReplayFrame(log), 0);
  EXPECT_TRUE(ReplayStopRequest);
  EXPECT_EQ(BannerLines(), std::vector<std::string>{kEndedText});
}

namespace {

// Every value of the input state that the log drives.
struct DrivenInput {
  std::vector<uint8_t> flags;
  int32_t values[12];
  bool operator==(const DrivenInput&) const = default;
};

DrivenInput Driven(const InputState& in) {
  DrivenInput d;
  for (const uint8_t* list :
       {in.directionsHeld, in.directionsPressed, in.directionsActive, in.gameButtons, in.gameButtonsPressed}) {
    d.flags.insert(d.flags.end(), list, list + 4);
  }
  const int32_t values[12] = {in.direction8,        in.direction4,         in.direction4Pressed,
                              in.direction4Repeat,  in.direction8Changed,  in.direction8Repeat,
                              in.decideRepeatPulse, in.cancelRepeatPulse,  in.decideHeldFrames,
                              in.cancelHeldFrames,  in.sampler.direction8, in.sampler.repeatCounter};
  std::copy(std::begin(values), std::end(values), d.values);
  return d;
}

// "乱数シードが違います 保存=%d 現在=%d"
std::string SeedDiffers(uint32_t stored, uint32_t current) {
  char text[128];
  std::snprintf(text, sizeof text,
                "\x97\x90\x90\x94\x83V\x81[\x83h\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7 \x95\xDB\x91\xB6=%d "
                "\x8C\xBB\x8D\xDD=%d",
                static_cast<int32_t>(stored), static_cast<int32_t>(current));
  return text;
}

// The random state one draw after the given one; the game's source stays
// where it is.
uint32_t NextRandomState(uint32_t state) {
  const uint32_t kept = GameRandom(1);
  GameRandom(2, state);
  const uint32_t next = GameRandom(0);
  GameRandom(2, kept);
  return next;
}

}  // namespace

class ReplayPlay : public GameInputTest {
protected:
  // The first lines of the banners shown after the first count.
  std::vector<std::string> BannersSince(size_t count) const {
    std::vector<std::string> lines;
    const auto& banners = banner_.Banners();
    for (size_t i = count; i < banners.size(); ++i) lines.push_back(banners[i].lines[0]);
    return lines;
  }

  // The script of the recorded play: keys and pad 1 (a game controller)
  // changed at the start of the frame.
  void Script(int frame) {
    switch (frame) {
      case 10: Press(kKeyZ); break;  // decide
      case 30:
        Release(kKeyZ);
        Press(kKeyRight);
        break;                                                      // right
      case 100: SetVirtualPadButton(pad_, kPadSouth, true); break;  // and decide
      case 120:
        Release(kKeyRight);
        SetVirtualPadButton(pad_, kPadSouth, false);
        SetVirtualPadButton(pad_, kPadDpadUp, true);  // up
        break;
      case 140:
        SetVirtualPadButton(pad_, kPadDpadUp, false);
        Press(kKeyLeftShift);
        break;  // sub
      case 150:
        Release(kKeyLeftShift);
        Press(kKeyX);
        break;  // cancel
      case 160:
        Release(kKeyX);
        SetVirtualPadButton(pad_, kPadGuide, true);
        break;  // the fourth
      case 170: SetVirtualPadButton(pad_, kPadGuide, false); break;
      case 250:
        Press(kKeyDown);
        Press(kKeyZ);
        break;
      case 500:
        Release(kKeyDown);
        Release(kKeyZ);
        break;
      default: break;
    }
  }

  int pad_ = -1;
};

// A play recorded for 500 frames, with a random draw each frame and a save
// midway, played back from its start with the random source reseeded: the
// same input every frame, no banner. Drawing other numbers shows the seed
// banner at the midway marker; past the log's end the end banner shows and
// the stop is requested.
TEST_F(ReplayPlay, ARecordedPlayPlaysBackToTheSameInput) {
  pad_ = Plug(true);
  constexpr uint32_t kSeed = 0x13579BDF;
  GameRandom(2, kSeed);
  *TheReplayLog = ReplayLog();

  std::vector<DrivenInput> recorded;
  std::string midway;
  uint32_t midwayState = 0;
  for (int frame = 0; frame < 500; ++frame) {
    if (frame == 250) {
      midwayState = GameRandom(1);
      midway = SaveForm(*TheReplayLog);
    }
    Script(frame);
    Frame();
    recorded.push_back(Driven(Input()));
    GameRandom(0);
  }
  Script(500);
  const uint32_t endState = GameRandom(1);
  const std::string whole = SaveForm(*TheReplayLog);
  EXPECT_EQ(midway,
            HexBytes("01  0B 00 00 00  FA " + Spelled(kSeed) +
                     "  0A 00  14 10  46 08  14 18  14 01  0A 40  0A 20  0A 80  50 00  FB " + Spelled(midwayState)));
  EXPECT_EQ(TheReplayLog->codes, (std::vector<uint8_t>{250, 10, 20, 70, 20, 20, 10, 10, 10, 80, 251, 240, 10, 251}));
  EXPECT_EQ(TheReplayLog->values.back(), static_cast<int32_t>(endState));
  EXPECT_EQ(banner_.Banners().size(), 0u);

  // Played back from the reseeded start, as the start block does, with other
  // input on the devices: the live buttons see it, the game does not.
  for (int extraDrawAt : {-1, 100}) {
    SCOPED_TRACE(extraDrawAt);
    const size_t shown = banner_.Banners().size();
    TearDownGameState();
    BuildGameState();
    DataFileBuffer save = BufferOf(whole);
    ASSERT_TRUE(ReadReplayLog(*TheReplayLog, save));
    ReplayPlayback = true;
    GameRandom(2, static_cast<uint32_t>(TheReplayLog->values[0]));
    Press(kKeyX);
    for (int frame = 0; frame < 500; ++frame) {
      Frame();
      ASSERT_EQ(Driven(Input()), recorded[frame]) << "frame " << frame;
      ASSERT_TRUE(Input().liveButtons[kCancel]);
      GameRandom(0);
      if (frame == extraDrawAt) GameRandom(0);
    }
    Release(kKeyX);
    std::vector<std::string> expected;
    if (extraDrawAt >= 0) expected.push_back(SeedDiffers(midwayState, NextRandomState(midwayState)));
    EXPECT_EQ(BannersSince(shown), expected);
    EXPECT_FALSE(ReplayStopRequest);
    Frame();
    EXPECT_TRUE(ReplayStopRequest);
    if (extraDrawAt >= 0) expected.push_back(SeedDiffers(endState, NextRandomState(endState)));
    expected.push_back(kEndedText);
    EXPECT_EQ(BannersSince(shown), expected);
    const InputState stopped = Input();
    Press(kKeyZ);
    Frame();
    EXPECT_EQ(Input(), stopped) << "nothing is sampled once the stop is requested";
    Release(kKeyZ);
    ReplayPlayback = ReplayStopRequest = false;
  }
}

// Seeded mutants of a log's save form: each loads, or is refused with the
// overrun flag; the read never runs past the buffer or sizes its lists from
// a count the bytes cannot hold.
TEST_F(ReplayLogRecord, SeededMutantsLoadOrAreRefused) {
  ReplayLog log = StartedLog(0x2468ACE0);
  for (int frame = 0; frame < 700; ++frame) {
    RecordReplayFrame(log, static_cast<uint8_t>(frame / 37 % 3 == 0 ? 0 : 1 << (frame / 37 % 8)));
    if (frame % 150 == 0) AppendSeedEntry(log, static_cast<uint32_t>(frame) * 977);
  }
  const std::string original = SaveForm(log);
  const MutationTally tally = RunMutants(original, 700, [](const Mutant& mutant) {
    ReplayLog read = StartedLog(1);
    const ReplayLog before = read;
    DataFileBuffer save = BufferOf(mutant.bytes);
    const bool loaded = ReadReplayLog(read, save);
    EXPECT_LE(static_cast<size_t>(save.cursor), save.buffer.size());
    EXPECT_EQ(read.codes.size(), read.values.size());
    if (!loaded) {
      EXPECT_TRUE(save.overrun);
      EXPECT_EQ(read, before);
    }
    return loaded ? MutantOutcome::kLoaded : MutantOutcome::kRefused;
  });
  EXPECT_GT(tally.loaded, 0);
  EXPECT_GT(tally.refused, 0);
}

// Background music and sound through the sound manager, heard frame by
// frame in the kept output: fades at frame steps 1 and 2, the same music
// left alone, a missing file, system variables 95-98, start positions and
// speeds, the Ogg Vorbis offset and the gate of "SEandBGM".
#include "engine/core/api.h"
#include "game/data/files/game_ini.h"
#include "game/data/sound/midi_player.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "platform/sjis.h"
#include "tests/game/data/sound/sound_manager_fixture.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/game_archives.h"
#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/media/smf_writer.h"
#include "tests/support/media/wave_writer.h"

#include <functional>

namespace {

constexpr int32_t kSystemVariables = 9000000;

class SoundChannels : public SoundManagerTest {
protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    // Longer than the four seconds a stream holds when loaded, so a start
    // position lands where asked.
    PutFile("left.wav", ConstantWave(5000, true, false));
    PutFile("right.wav", ConstantWave(5000, false, true));
    // BGM 0 on the left, 1 on the right, 2 missing; BGS 0 on the left.
    SetRows(kSoundBgm, {{"left.wav"}, {"right.wav"}, {"missing.wav"}});
    SetRows(kSoundBgs, {{"left.wav"}, {"right.wav"}});
  }
  // Plays and lets its fade end.
  void Settle(int32_t kind, int32_t number) {
    PlayGameSound(kind, number, 0, 0);
    Frames(3);
  }
  static std::vector<HeardVolumes> Left(std::vector<int32_t> volumes) {
    std::vector<HeardVolumes> heard;
    for (int32_t v : volumes) heard.push_back({v, 0});
    return heard;
  }
  static std::vector<HeardVolumes> Both(std::vector<int32_t> left, std::vector<int32_t> right) {
    std::vector<HeardVolumes> heard;
    for (size_t i = 0; i < left.size(); ++i) heard.push_back({left[i], right[i]});
    return heard;
  }
};

TEST_F(SoundChannels, FadesRunFrameByFrame) {
  const struct {
    const char* what;
    int frameStep;
    std::function<void()> before, request;
    std::vector<HeardVolumes> heard;
    // clang-format off
  } cases[] = {
      {"fade in over 3 ticks: 4 steps from 0", 1, [] {},
       [] { PlayGameSound(kSoundBgm, 0, 3, 0); }, Left({0, 25, 50, 75, 100, 100})},
      // clang-format on
      {"the new music fades in while the old fades out", 1, [this] { Settle(kSoundBgm, 0); },
       [] { PlayGameSound(kSoundBgm, 1, 3, 0); }, Both({100, 75, 50, 25, 0, 0}, {0, 25, 50, 75, 100, 100})},
      {"a stop fades out", 1, [this] { Settle(kSoundBgm, 0); }, [] { PlayGameSound(kSoundBgm, -1, 3, 0); },
       Left({100, 75, 50, 25, 0, 0})},
      {"65535 stops too", 1, [this] { Settle(kSoundBgm, 0); }, [] { PlayGameSound(kSoundBgm, 65535, 1, 0); },
       Left({100, 50, 0, 0})},
      {"the music already playing is left alone, its fade too", 1,
       [this] {
         PlayGameSound(kSoundBgm, 0, 3, 0);
         Frame();
       },
       [] { PlayGameSound(kSoundBgm, 0, 60, 0); }, Left({25, 50, 75, 100, 100})},
      {"two ticks a frame", 2, [] {}, [] { PlayGameSound(kSoundBgm, 0, 3, 0); }, Left({0, 50, 100, 100})},
      {"two ticks a frame, across", 2, [this] { Settle(kSoundBgm, 0); }, [] { PlayGameSound(kSoundBgm, 1, 3, 0); },
       Both({100, 50, 0, 0}, {0, 50, 100, 100})},
      {"a fade of -1 ticks is none", 1, [this] { Settle(kSoundBgm, 0); }, [] { PlayGameSound(kSoundBgm, 1, -1, 0); },
       Both({0, 0}, {100, 100})},
      {"nor is a fade of fewer", 1, [this] { Settle(kSoundBgm, 0); }, [] { PlayGameSound(kSoundBgm, 1, -5, 0); },
       Both({0, 0}, {100, 100})},
      {"background sound across", 1, [this] { Settle(kSoundBgs, 0); }, [] { PlayGameSound(kSoundBgs, 1, 1, 0); },
       Both({100, 50, 0, 0}, {0, 50, 100, 100})},
      {"background sound stopped", 1, [this] { Settle(kSoundBgs, 0); }, [] { PlayGameSound(kSoundBgs, -1, 1, 0); },
       Left({100, 50, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t kind : {kSoundBgm, kSoundBgs}) PlayGameSound(kind, -1, 0, 0);
    Frames(2);
    ReleaseSounds(1);
    *TheSoundManager = SoundManager();
    FrameStep = 1;
    c.before();
    FrameStep = c.frameStep;
    c.request();
    EXPECT_EQ(Frames(static_cast<int>(c.heard.size())), c.heard);
  }
}

TEST_F(SoundChannels, TheOldMusicIsReleasedOnceItHasFadedOut) {
  Settle(kSoundBgm, 0);
  const int32_t old = Cached(kSoundBgm, 0);
  PlayGameSound(kSoundBgm, 1, 2, 0);
  Frames(3);
  EXPECT_EQ(Cached(kSoundBgm, 0), old);
  Frames(1);
  EXPECT_EQ(Cached(kSoundBgm, 0), 0);
  EXPECT_EQ(ApiIsSoundPlaying(old), -1) << "deleted";
}

// A fade of no length (a tick count of -1 or less) is over at the first
// update: the old sound is released there, not left playing silently.
TEST_F(SoundChannels, AFadeOfNoLengthReleasesTheOldSoundAtOnce) {
  for (int32_t kind : {kSoundBgm, kSoundBgs}) {
    for (int32_t ticks : {-1, -5}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " ticks " << ticks);
      Settle(kind, 0);
      const int32_t old = Cached(kind, 0);
      PlayGameSound(kind, 1, ticks, 0);
      Frame();
      EXPECT_EQ(Cached(kind, 0), 0);
      EXPECT_EQ(ApiIsSoundPlaying(old), -1) << "deleted";
      PlayGameSound(kind, -1, 0, 0);
      Frames(2);
    }
  }
}

// A music whose file is missing: the banner, and the old music fades out as
// for a stop; nothing is left for a later stop to do.
TEST_F(SoundChannels, AMissingMusicFileFadesTheOldOneOut) {
  Settle(kSoundBgm, 0);
  PlayGameSound(kSoundBgm, 2, 3, 0);
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_EQ(banner_.Banners()[0].lines[1], Utf8ToSjis("■SoundControl error:ファイル ｼｽﾃﾑDBﾀｲﾌﾟ1-2:") + DataFolder +
                                               "missing.wav" + Utf8ToSjis(" が見つかりません\n"));
  EXPECT_EQ(TheMainInterpreter->currentBgm, -1);
  EXPECT_EQ(Frames(6), Left({100, 75, 50, 25, 0, 0}));
  PlayGameSound(kSoundBgm, -1, 3, 0);
  EXPECT_EQ(Frames(2), Left({0, 0}));
}

// Writing 95 or 97 fades the playing sound from 0 to the new volume over 3
// ticks; 96 and 98 change its speed. Each reads back as written.
TEST_F(SoundChannels, SystemVariablesSetVolumeAndSpeed) {
  const struct {
    int32_t kind, number, value;
    std::vector<int32_t> heard;
  } volumes[] = {
      {kSoundBgm, 95, 60, {0, 20, 40, 60, 60}},
      {kSoundBgs, 97, 40, {0, 13, 26, 40, 40}},
  };
  for (const auto& c : volumes) {
    SCOPED_TRACE(c.number);
    Settle(c.kind, 0);
    WriteIntVariable(*TheVariableStore, kSystemVariables + c.number, c.value);
    EXPECT_EQ(ReadIntVariable(*TheVariableStore, kSystemVariables + c.number), c.value);
    EXPECT_EQ(Frames(5), Left(c.heard));
    PlayGameSound(c.kind, -1, 0, 0);
    Frames(2);
  }
  const struct {
    int32_t kind, number, value, code;
    int32_t msIn30Frames;
  } speeds[] = {
      {kSoundBgm, 96, 200, 3, 1000},
      {kSoundBgs, 98, 50, 4, 250},
  };
  for (const auto& c : speeds) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(ReadIntVariable(*TheVariableStore, kSystemVariables + c.number), 100);
    Settle(c.kind, 1);
    WriteIntVariable(*TheVariableStore, kSystemVariables + c.number, c.value);
    EXPECT_EQ(ReadIntVariable(*TheVariableStore, kSystemVariables + c.number), c.value);
    const int32_t before = GetSoundValue(c.code);
    Frames(30);
    EXPECT_NEAR(GetSoundValue(c.code) - before, c.msIn30Frames, 2);
  }
}

// Values 3 and 4 of the variable operation: where the music and the sound
// play, from their start position and at their row's speed.
TEST_F(SoundChannels, StartPositionAndSpeedMoveThePlayPosition) {
  const struct {
    int32_t kind, speed, startMs;
    int32_t msAfter30Frames;
  } cases[] = {
      {kSoundBgm, 0, 0, 500},     {kSoundBgm, 200, 0, 1000}, {kSoundBgm, 50, 0, 250},
      {kSoundBgm, 0, 1500, 2000}, {kSoundBgs, 0, 700, 1200}, {kSoundBgs, 200, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " speed " << c.speed << " from " << c.startMs);
    SetRows(c.kind, {{"left.wav", 0, c.speed}});
    PlayGameSound(c.kind, 0, 0, c.startMs);
    EXPECT_NEAR(GetSoundValue(3 + c.kind), c.startMs, 2);
    Frames(30);
    EXPECT_NEAR(GetSoundValue(3 + c.kind), c.msAfter30Frames, 2);
    PlayGameSound(c.kind, -1, 0, 0);
    Frames(2);
    ReleaseSounds(1);
  }
}

// An Ogg Vorbis stream counts one second of padding in its length; values 5
// and 6 take it off again for rows named ".ogg" or ".OGG".
TEST_F(SoundChannels, OggVorbisRowsTakeTheirPaddingOffTheLength) {
  PutFile("tone.ogg", EncodeOggVorbis(ToneSamples(44100 * 2, 2, 44100), 2, 44100));
  PutFile("TONE.OGG", EncodeOggVorbis(ToneSamples(44100 * 2, 2, 44100), 2, 44100));
  SetRows(kSoundBgm, {{"tone.ogg"}, {"left.wav"}, {"TONE.OGG"}});
  SetRows(kSoundBgs, {{"TONE.OGG"}, {"left.wav"}});
  const struct {
    int32_t kind, number;
    int32_t offset, length;
  } cases[] = {
      {kSoundBgm, 0, -1000, 2000}, {kSoundBgm, 1, 0, 5000}, {kSoundBgm, 2, -1000, 2000}, {kSoundBgm, -1, 0, -1},
      {kSoundBgs, 0, -1000, 2000}, {kSoundBgs, 1, 0, 5000}, {kSoundBgs, -1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " row " << c.number);
    PlayGameSound(c.kind, c.number, 0, 0);
    EXPECT_EQ(GetOggOffset(c.kind), c.offset);
    EXPECT_EQ(GetSoundValue(5 + c.kind), c.length);
  }
  EXPECT_EQ(GetSoundValue(1), -1);
  EXPECT_TRUE(banner_.Banners().empty());

  PlayGameSound(kSoundBgm, 1, 0, 0);
  EXPECT_EQ(GetSoundValue(1), 1);
  EXPECT_EQ(GetSoundValue(3), 0);
  TheSoundManager->currentBgmIsMidi = true;
  EXPECT_EQ(GetSoundValue(3), -1) << "no position while MIDI music plays";
  EXPECT_EQ(GetSoundValue(5), -1);
}

// A game whose data folder is packed into an archive plays from it.
TEST_F(SoundChannels, ArchivedFilesPlay) {
  SwitchOnGameArchives();
  ArchiveWriter writer({.version = 3, .keyString = std::string(kGameArchiveKey)});
  writer.AddFile("packed.wav", ConstantWave(5000, true, false), true);
  writer.AddFile("effect.wav", ConstantWave(500, false, true), false);
  folder_.Write("Data.karu", writer.Build());
  SetRows(kSoundBgm, {{"packed.wav"}});
  SetRows(kSoundSe, {{"effect.wav"}});
  PlayGameSound(kSoundBgm, 0, 0, 0);
  PlayGameSound(kSoundSe, 0, 0, 0);
  Frame();
  EXPECT_EQ(Frame(), HeardVolumes(100, 100));
  EXPECT_TRUE(banner_.Banners().empty());
  SwitchOffGameArchives();
}

// With the MIDI player available, BGM rows naming ".mid" or ".MID" files
// are registered with it once, and such music never becomes a sound handle.
// A file the player refuses stays a MIDI row, silent, and the log says why.
TEST_F(SoundChannels, MidiRowsGoToTheMidiPlayer) {
  MidiAvailable = 1;
  PutFile("song.mid", "MThd");
  SetRows(kSoundBgm, {{"song.mid"}, {"gone.MID"}, {"left.wav"}});
  PlayGameSound(kSoundBgm, 0, 3, 0);
  EXPECT_NE(log_.Read().find("MIDI: Data\\song.mid is not played: a header of under 6 bytes"), std::string::npos)
      << log_.Read();
  ASSERT_EQ(banner_.Banners().size(), 1u);
  EXPECT_EQ(banner_.Banners()[0].lines[1], Utf8ToSjis("■SoundControl error:ファイル ｼｽﾃﾑDBﾀｲﾌﾟ1-1:") +
                                               "Data\\gone.MID" + Utf8ToSjis(" が見つかりません\n"));
  EXPECT_EQ(TheSoundManager->midiFlags, (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_TRUE(TheSoundManager->scanned);
  EXPECT_TRUE(TheSoundManager->currentBgmIsMidi);
  EXPECT_EQ(Cached(kSoundBgm, 0), 0);
  EXPECT_EQ(GetSoundValue(3), -1);
  EXPECT_EQ(Frames(2), Left({0, 0}));
  PlayGameSound(kSoundBgm, 2, 3, 0);
  EXPECT_EQ(banner_.Banners().size(), 1u) << "scanned once";
  EXPECT_FALSE(TheSoundManager->currentBgmIsMidi);
  EXPECT_EQ(Frames(5), Left({0, 25, 50, 75, 100}));
}

// A MIDI file holding more at one tick than the player starts at once is
// registered without the rest, and the log says so once; a song whose
// events come faster than the player starts them has the rest dropped, and
// the log says so once a play.
TEST_F(SoundChannels, WhatAMidiSongLosesIsLoggedOnceAFileAndOnceAPlay) {
  MidiAvailable = 1;
  ASSERT_EQ(SetMidiDevice(-1, 0), 0);
  struct Released {
    ~Released() { ReleaseMidiDll(); }
  } released;
  SmfTrack crowded;  // 44 note-ons past the bound at tick 0
  for (int i = 0; i < 300; ++i) crowded.Note(0, 480, i / 128, i % 128);
  SmfTrack fast;  // 10 microseconds a tick: 290 events a block
  fast.Tempo(0, 4800);
  for (uint32_t tick = 0; tick < 4000; ++tick) fast.Note(tick, 1, 0, 40 + tick % 40);
  PutFile("crowded.mid", SmfFile(0, 480, {crowded.End(960)}));
  PutFile("fast.mid", SmfFile(0, 480, {fast}));
  SetRows(kSoundBgm, {{"crowded.mid"}, {"fast.mid"}});
  const auto count = [this](const std::string& line) {
    const std::string log = log_.Read();
    int found = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++found;
    return found;
  };
  const std::string leftOut =
      "MIDI: Data\\crowded.mid: 44 note-ons past 256 at one tick and 0 other events past 768 at one tick are left out";
  const std::string dropped = "MIDI: Data\\fast.mid: events due faster than the synthesiser starts them are dropped";

  PlayGameSound(kSoundBgm, 1, 0, 0);
  Frames(10);
  EXPECT_EQ(count(leftOut), 1) << log_.Read();
  EXPECT_EQ(count(dropped), 1) << log_.Read();
  PlayGameSound(kSoundBgm, 0, 0, 0);
  Frames(10);
  PlayGameSound(kSoundBgm, 1, 0, 0);
  Frames(10);
  EXPECT_EQ(count(leftOut), 1) << "scanned once";
  EXPECT_EQ(count(dropped), 2) << log_.Read();
}

// A map change releases what neither plays nor waits to play; a release of
// everything leaves no sound behind.
TEST_F(SoundChannels, ReleasingKeepsWhatPlaysAndWhatIsQueued) {
  PutFile("short.wav", ConstantWave(100, true, true));
  SetRows(kSoundSe, {{"short.wav"}, {"short.wav"}});
  Settle(kSoundBgm, 0);
  SoundControl(kSoundBgm, 1);
  SoundControl(kSoundBgs, 1);
  PlayGameSound(kSoundSe, 0, 0, 0);
  Frames(10);
  PlayGameSound(kSoundSe, 1, 50, 0);
  const int32_t music = Cached(kSoundBgm, 0);
  ReleaseSounds(0);
  EXPECT_EQ(Cached(kSoundBgm, 0), music);
  EXPECT_EQ(Cached(kSoundBgm, 1), 0);
  EXPECT_EQ(Cached(kSoundBgs, 1), 0);
  EXPECT_EQ(Cached(kSoundSe, 0), 0);
  EXPECT_GT(Cached(kSoundSe, 1), 0);
  EXPECT_EQ(Frame().first, 100);

  ReleaseSounds(1);
  for (int32_t kind : {kSoundBgm, kSoundBgs, kSoundSe}) EXPECT_TRUE(TheSoundManager->handleCaches[kind].empty());
  EXPECT_EQ(ApiIsSoundPlaying(music), -1);
  EXPECT_EQ(Frame().first, 0);
}

// "SEandBGM": 0 nothing, 1 effects only, 2 music only, 3 both. A muted
// music request still records its number (a save keeps it).
TEST_F(SoundChannels, SEandBGMGatesTheKinds) {
  PutFile("quiet.wav", ConstantWave(5000, false, false));
  SetRows(kSoundBgs, {{"left.wav"}, {"quiet.wav"}});
  SetRows(kSoundSe, {{"right.wav"}});
  const struct {
    int setting;
    HeardVolumes heard;  // the music on the left, the effect on the right
  } cases[] = {{0, {0, 0}}, {1, {0, 100}}, {2, {100, 0}}, {3, {100, 100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    SEandBGM = c.setting;
    PlayGameSound(kSoundBgm, 0, 0, 0);
    PlayGameSound(kSoundBgs, 1, 0, 0);
    SoundControl(kSoundBgs, 0);
    PlayGameSound(kSoundSe, 0, 0, 0);
    EXPECT_EQ(TheMainInterpreter->currentBgm, 0);
    EXPECT_EQ(TheMainInterpreter->currentBgs, 1);
    EXPECT_EQ(Cached(kSoundBgs, 0) > 0, c.setting >= 2) << "preloads are gated too";
    Frame();
    EXPECT_EQ(Frame(), c.heard);
    SEandBGM = 3;
    ReleaseSounds(1);
    *TheSoundManager = SoundManager();
    TheMainInterpreter->currentBgm = TheMainInterpreter->currentBgs = -1;
  }
}

}  // namespace

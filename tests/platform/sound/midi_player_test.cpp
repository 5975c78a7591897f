// The MIDI player's stand-in heard through the headless output: songs played
// by the synthesiser into the kept output as a fake clock runs, their notes
// found where the song, its start, its loop and its speed put them.
#include "platform/sound/midi_player.h"
#include "platform/kernel/kernel.h"
#include "platform/sound/midi_synthesiser.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/smf_writer.h"
#include "tests/support/mutation_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A note's first frame is louder than this; the tail of a note 400 ms after
// its end is quieter.
constexpr int kHeard = 300;
// Where a note is found: the synthesiser starts events on 64-frame blocks
// and a note takes a few ms to rise past kHeard.
constexpr double kOnsetSlackMs = 8;

// 480 ticks a quarter at 120 beats a minute: 0.96 ticks a millisecond.
constexpr uint32_t TickOfMs(uint32_t ms) { return ms * 96 / 100; }

// One note at noteMs (a marker names it), the song ending at endMs.
std::string MarkerSong(uint32_t noteMs, uint32_t endMs) {
  SmfTrack track;
  track.Tempo(0, 500000).Marker(TickOfMs(noteMs), "note").Note(TickOfMs(noteMs), TickOfMs(100), 0, 60, 127);
  return SmfFile(0, 480, {track.End(TickOfMs(endMs))});
}

// The kept output of the headless sound output on a fake clock, and what
// is heard in it.
class MidiOutputTest : public testing::Test {
protected:
  static void OpenOutput() {
    ASSERT_TRUE(OpenSoundOutput());
    ASSERT_TRUE(SoundOutputIsHeadless());
    ResetKeptSoundOutput();
  }

  static void Register(int32_t number, const std::string& song) {
    ASSERT_EQ(MidiPlayerReadList(song.data(), static_cast<int32_t>(song.size()), 1, number), 0);
  }
  void RunMs(uint32_t ms) { clock_.AdvanceMs(ms); }
  double NowMs() const { return static_cast<double>(clock_.NowUs()) / 1000; }

  // The kept left channel from the test's start.
  static std::vector<int16_t> Left() {
    const KeptSound kept = KeptSoundOutput();
    std::vector<int16_t> left(kept.Frames());
    for (size_t i = 0; i < left.size(); ++i) left[i] = kept.samples[2 * i];
    return left;
  }
  static size_t FrameOfMs(double ms) { return static_cast<size_t>(ms * kMixRate / 1000); }
  // The first time at or after fromMs where the output is heard; -1 for none.
  static double OnsetMs(const std::vector<int16_t>& left, double fromMs) {
    for (size_t i = FrameOfMs(fromMs); i < left.size(); ++i) {
      if (std::abs(left[i]) > kHeard) return static_cast<double>(i) * 1000 / kMixRate;
    }
    return -1;
  }
  static int Peak(const std::vector<int16_t>& left, double fromMs, double toMs) {
    int peak = 0;
    for (size_t i = FrameOfMs(fromMs); i < std::min(left.size(), FrameOfMs(toMs)); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(left[i])));
    }
    return peak;
  }
  // Plays a song from startMs for runMs and stops it: when it was first
  // heard, in ms after the play; -1 for never.
  double FirstHeardMs(int32_t number, int32_t startMs, uint32_t runMs) {
    const double start = NowMs();
    EXPECT_EQ(MidiPlayerPlay(1, number, startMs), 0);
    RunMs(runMs);
    MidiPlayerStop();
    RunMs(10);
    const double onset = OnsetMs(Left(), start);
    return onset < 0 ? -1 : onset - start;
  }

  const ScopedEnvironment driver_{"SDL_AUDIODRIVER", "dummy"};
  FakeClock clock_;
};

// The synthesiser's start held back until LetGo (or the end of the scope,
// which also frees the player).
class HeldSynthesiserStart {
public:
  HeldSynthesiserStart() {
    gate = CreateEventA(TRUE, FALSE);
    MidiPlayerParts parts = MidiPlayerSeam.Get();
    parts.startSynthesiser = [](const std::string& soundFont) {
      WaitForSingleObject(gate, INFINITE);
      return MidiSynthesiser::Start(soundFont);
    };
    held_.emplace(MidiPlayerSeam, parts);
  }
  ~HeldSynthesiserStart() {
    LetGo();
    FreeMidiPlayer();
    WaitForMidiLoads();
    CloseHandle(gate);
  }
  void LetGo() { SetEvent(gate); }

private:
  static inline HANDLE gate = nullptr;
  std::optional<Seam<MidiPlayerParts>::Override> held_;
};

// The player loaded and the output open for every case.
class MidiPlayerTest : public MidiOutputTest {
protected:
  void SetUp() override {
    OpenOutput();
    ASSERT_TRUE(LoadMidiPlayer());
    ASSERT_EQ(MidiPlayerSetDevice(-1, 0), 0);
  }
  void TearDown() override {
    FreeMidiPlayer();
    CloseSoundOutput();
  }
};

TEST_F(MidiPlayerTest, NotesSoundUntilStopAndPlayAgain) {
  SmfTrack chord;
  chord.Program(0, 0, 48).Note(0, 4000, 0, 60).Note(0, 4000, 0, 64).Note(0, 4000, 0, 67);
  Register(3, SmfFile(0, 480, {chord}));
  ASSERT_EQ(MidiPlayerPlay(1, 3, 0), 0);
  RunMs(500);
  MidiPlayerStop();
  RunMs(500);
  ASSERT_EQ(MidiPlayerPlay(1, 3, 0), 0);
  RunMs(500);
  const std::vector<int16_t> left = Left();
  EXPECT_GT(Peak(left, 0, 500), 1000);
  EXPECT_EQ(Peak(left, 500, 1000), 0);  // silent at once, tails and all
  EXPECT_GT(Peak(left, 1000, 1500), 1000);
}

// The song played twice on a fresh synthesiser, which gives the same samples
// each time: at full volume, then with the volume changed every 100 ms.
TEST_F(MidiPlayerTest, MasterVolumeIsTheVoicesGainAndMinus2500Silences) {
  SmfTrack held;
  held.Program(0, 0, 48).Note(0, 9600, 0, 60).Note(0, 9600, 0, 67);
  const std::string song = SmfFile(0, 480, {held});
  const int32_t volumes[] = {0, -600, -2000, -2406, -2500, -9000, -1, 300, -299};
  const size_t stretch = FrameOfMs(100);
  std::vector<std::vector<int16_t>> runs;
  for (const bool changing : {false, true}) {
    FreeMidiPlayer();
    ASSERT_TRUE(LoadMidiPlayer());
    Register(1, song);
    const size_t start = FrameOfMs(NowMs());
    ASSERT_EQ(MidiPlayerPlay(1, 1, 0), 0);
    for (const int32_t volume : volumes) {
      if (changing) MidiPlayerMasterVolume(volume);
      RunMs(100);
    }
    const std::vector<int16_t> left = Left();
    runs.emplace_back(left.begin() + static_cast<ptrdiff_t>(start),
                      left.begin() + static_cast<ptrdiff_t>(start + stretch * std::size(volumes)));
  }
  ASSERT_GT(Peak(runs[0], 0, 100), 1000);
  for (size_t k = 0; k < std::size(volumes); ++k) {
    const int32_t gain = volumes[k] <= -2500 ? 0 : GainOfVolume(std::min(volumes[k], 0));
    int wrong = 0;
    for (size_t i = k * stretch; i < (k + 1) * stretch; ++i) {
      wrong += runs[1][i] != ((runs[0][i] * gain + 0x8000) >> 16);
    }
    EXPECT_EQ(wrong, 0) << volumes[k];
  }
}

TEST_F(MidiPlayerTest, SpeedDepthScalesTheTimeToAMarkedNote) {
  Register(1, MarkerSong(1000, 4000));
  const struct {
    int32_t depth;
    double noteMs;
  } cases[] = {{0, 1000}, {50, 500}, {25, 1000 / 1.5}, {-100, 2000}, {-50, 1000 / 0.75}};
  for (const auto& c : cases) {
    MidiPlayerTempoDepth(c.depth);
    EXPECT_NEAR(FirstHeardMs(1, 0, 2100), c.noteMs, kOnsetSlackMs) << c.depth;
  }
}

TEST_F(MidiPlayerTest, ADepthChangedWhilePlayingSpeedsUpTheRest) {
  Register(1, MarkerSong(1000, 4000));
  ASSERT_EQ(MidiPlayerPlay(1, 1, 0), 0);
  RunMs(200);
  MidiPlayerTempoDepth(50);
  RunMs(800);
  EXPECT_NEAR(OnsetMs(Left(), 0), 200 + 800 / 2, kOnsetSlackMs);
}

TEST_F(MidiPlayerTest, AStartInMillisecondsLandsOnItsNote) {
  // Notes at 1 s and, after the tempo doubles at 2 s, at 2.5 s; the song ends at 3 s.
  SmfTrack conductor;
  conductor.Tempo(0, 500000).Tempo(1920, 250000);
  SmfTrack notes;
  notes.Note(960, 96, 0, 60, 127).Note(2880, 192, 0, 60, 127).End(3840);
  Register(9, SmfFile(1, 480, {conductor, notes}));
  const struct {
    int32_t startMs;
    double noteMs;  // after the start
  } cases[] = {{0, 1000}, {900, 100}, {2400, 100}, {2500, 0}, {3000 + 950, 50}, {-40, 1000}};
  for (const auto& c : cases) EXPECT_NEAR(FirstHeardMs(9, c.startMs, 1100), c.noteMs, kOnsetSlackMs) << c.startMs;
}

TEST_F(MidiPlayerTest, TheSongLoopsFromItsStartWhateverItStartedFrom) {
  Register(2, MarkerSong(200, 1000));
  ASSERT_EQ(MidiPlayerPlay(1, 2, 0), 0);
  RunMs(3000);
  MidiPlayerStop();
  ASSERT_EQ(MidiPlayerPlay(1, 2, 600), 0);  // at 3000 ms: the loop's start at 3400
  RunMs(1800);
  const std::vector<int16_t> left = Left();
  std::vector<double> onsets;
  for (double from = 0; (from = OnsetMs(left, from)) >= 0; from += 500) onsets.push_back(from);
  const std::vector<double> expected = {200, 1200, 2200, 3600, 4600};
  ASSERT_EQ(onsets.size(), expected.size()) << testing::PrintToString(onsets);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(onsets[i], expected[i], kOnsetSlackMs) << i;
}

TEST_F(MidiPlayerTest, SongsAreKeptByListNumberAndBadOnesRefused) {
  Register(1, MarkerSong(100, 1000));
  Register(1, MarkerSong(300, 1000));  // replaces the first
  const std::string damaged = MarkerSong(100, 1000).substr(0, 30);
  EXPECT_EQ(MidiPlayerReadList(damaged.data(), static_cast<int32_t>(damaged.size()), 1, 1), -1);
  EXPECT_EQ(MidiPlayerReadList(damaged.data(), -5, 1, 2), -1);
  EXPECT_EQ(MidiPlayerPlay(1, 2, 0), -1);
  ASSERT_EQ(MidiPlayerPlay(1, 1, 0), 0);
  RunMs(500);
  EXPECT_NEAR(OnsetMs(Left(), 0), 300, kOnsetSlackMs);
}

// Running status that goes on after meta events (as some files have it):
// both notes sound, the first cut at 100 ms.
TEST_F(MidiPlayerTest, RunningStatusAfterMetaEventsPlays) {
  const std::string events = std::string("\x00\x90\x3C\x7F", 4) + SmfQuantity(TickOfMs(50)) +
                             "\xFF\x01\x01"
                             "a" +
                             SmfQuantity(TickOfMs(50)) + std::string("\x3C\x00", 2) + SmfQuantity(TickOfMs(900)) +
                             "\xFF\x06\x01"
                             "b" +
                             std::string("\x00\x40\x7F", 3) + SmfQuantity(TickOfMs(200)) + std::string("\x40\x00", 2) +
                             SmfQuantity(TickOfMs(800)) + std::string("\xFF\x2F\x00", 3);
  Register(5, SmfFile(0, 480, {}).replace(10, 2, SmfBigEndian(1, 2)) + "MTrk" +
                  SmfBigEndian(static_cast<uint32_t>(events.size()), 4) + events);
  ASSERT_EQ(MidiPlayerPlay(1, 5, 0), 0);
  RunMs(1500);
  const std::vector<int16_t> left = Left();
  EXPECT_NEAR(OnsetMs(left, 0), 0, kOnsetSlackMs);
  EXPECT_NEAR(OnsetMs(left, 600), 1000, kOnsetSlackMs);
}

// Whatever the file reader lets through, the synthesiser plays without
// harm: mutants of a song of two tracks with tempo changes, running status,
// markers, an exclusive and an escape event are refused or played for a
// moment, across the song's end and back to its start (it lasts 800 ms).
TEST_F(MidiPlayerTest, MutatedSongsAreRefusedOrPlayed) {
  SmfTrack conductor;
  conductor.Tempo(0, 500000).Marker(0, "start").Tempo(480, 300000);
  SmfTrack notes;
  notes.Program(0, 0, 5).Note(0, 240, 0, 60).Raw(120, std::string("\xB0\x07\x64", 3)).Note(240, 240, 0, 64);
  notes.Raw(300, std::string("\xF0\x03\x7E\x7F\xF7", 5)).Raw(360, std::string("\xF7\x02\x01\x02", 4));
  notes.Note(480, 480, 0, 67).End(960);
  const std::string song = SmfFile(1, 480, {conductor, notes});
  const MutationTally tally = RunMutants(song, 2611, [this](const Mutant& mutant) {
    if (MidiPlayerReadList(mutant.bytes.data(), static_cast<int32_t>(mutant.bytes.size()), 1, 1) != 0) {
      EXPECT_NE(MidiPlayerRefusal(mutant.bytes.data(), static_cast<int32_t>(mutant.bytes.size())), nullptr);
      return MutantOutcome::kRefused;
    }
    EXPECT_EQ(MidiPlayerPlay(1, 1, 780), 0) << mutant.what;
    RunMs(40);
    MidiPlayerStop();
    return MutantOutcome::kLoaded;
  });
  EXPECT_GT(tally.loaded, 0);
  EXPECT_GT(tally.refused, 0);
}

// An escape event (0xF7) plays nothing: a song that holds one plays, the
// event left out and the notes at their times, and a song of nothing but
// an escape and its end plays silence in its time.
TEST_F(MidiPlayerTest, AnEscapeEventIsLeftOutAndTheSongPlaysInItsTime) {
  // The shortest such file: an escape and the end, 96 ticks later.
  Register(1, std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\7\0\xF7\0\x60\xFF\x2F\0", 29));
  SmfTrack track;
  track.Tempo(0, 500000).Note(0, TickOfMs(100), 0, 60, 127).Raw(TickOfMs(50), std::string("\xF7\x02\x01\x02", 4));
  track.Note(TickOfMs(600), TickOfMs(100), 0, 64, 127);
  Register(2, SmfFile(0, 480, {track.End(TickOfMs(1000))}));
  ASSERT_EQ(MidiPlayerPlay(1, 1, 0), 0);
  RunMs(200);
  ASSERT_EQ(MidiPlayerPlay(1, 2, 0), 0);
  RunMs(900);
  const std::vector<int16_t> left = Left();
  EXPECT_EQ(Peak(left, 0, 200), 0);
  EXPECT_NEAR(OnsetMs(left, 200), 200, kOnsetSlackMs);
  EXPECT_NEAR(OnsetMs(left, 600), 800, kOnsetSlackMs);
}

// A song of nothing but an escape event holds no event to send: a render
// of a second ends, silent, the song still playing and restarted once a
// loop of its own length (100 ms), so an empty song neither stops nor
// spins inside a render.
TEST(MidiSynthesiserTest, ASongOfNothingButAnEscapePlaysSilenceAndLoops) {
  std::unique_ptr<MidiSynthesiser> synth = MidiSynthesiser::Start(MidiPlayerSeam->soundFont());
  ASSERT_TRUE(synth);
  const std::string file("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\7\0\xF7\0\x60\xFF\x2F\0", 29);
  std::optional<MidiSong> song = ReadMidiSong(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  ASSERT_TRUE(song);
  EXPECT_TRUE(song->events.empty());
  synth->Play(std::make_shared<const MidiSong>(std::move(*song)), 0, 1);
  std::vector<int16_t> out(2 * 44100);
  synth->Render(out.data(), 44100);  // a second: the song lasts 100 ms
  EXPECT_TRUE(synth->Playing());
  EXPECT_EQ(synth->Counts().restarts, 9u);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t sample) { return sample == 0; }));
}

// Loading returns at once and the play starts the synthesiser on a thread
// of its own (held here until the test lets it go): songs are registered
// and the volume and speed set meanwhile, and the play asked for before it
// came starts when it comes (unless stopped first). With the output closed the
// play does not wait; the output opened afterwards hears the song from its
// start, at the speed set.
TEST_F(MidiOutputTest, ThePlayStartsTheSynthesiserOnItsThreadAndWaitsInThePlayerForIt) {
  for (const bool stoppedFirst : {false, true}) {
    HeldSynthesiserStart held;
    ASSERT_TRUE(LoadMidiPlayer());
    EXPECT_EQ(MidiPlayerSetDevice(-1, 0), 0);
    Register(1, MarkerSong(200, 1000));
    MidiPlayerTempoDepth(50);
    MidiPlayerMasterVolume(0);
    EXPECT_EQ(MidiPlayerPlay(1, 1, 0), 0);
    if (stoppedFirst) MidiPlayerStop();
    held.LetGo();
    ASSERT_TRUE(WaitForMidiSynthesiser());
    OpenOutput();
    RunMs(400);
    const double onset = OnsetMs(Left(), 0);  // after the output opened
    if (stoppedFirst) {
      EXPECT_EQ(onset, -1);
    } else {
      EXPECT_NEAR(onset, 100, kOnsetSlackMs);
    }
    CloseSoundOutput();
  }
}

// The load holds the synthesiser's start: a player loaded and freed never
// starts one; a start, a play or a wait starts it, once.
TEST(MidiPlayerLoadTest, TheSynthesiserStartsOnlyWhenStartedPlayedOrWaitedFor) {
  const ScopedEnvironment driver{"SDL_AUDIODRIVER", "dummy"};
  static std::atomic<int> starts;
  MidiPlayerParts parts = MidiPlayerSeam.Get();
  parts.startSynthesiser = [](const std::string&) -> std::unique_ptr<MidiSynthesiser> {
    ++starts;
    return nullptr;
  };
  const Seam<MidiPlayerParts>::Override counted(MidiPlayerSeam, parts);
  const struct {
    const char* what;
    void (*step)();
    int starts;
  } cases[] = {
      {"loaded and freed", [] {}, 0},
      {"started twice",
       [] {
         StartMidiSynthesiserLoad();
         StartMidiSynthesiserLoad();
       },
       1},
      {"a play", [] { EXPECT_EQ(MidiPlayerPlay(1, 1, 0), 0); }, 1},
      {"a wait", [] { EXPECT_FALSE(WaitForMidiSynthesiser()); }, 1},
  };
  const std::string song = MarkerSong(100, 1000);
  for (const auto& c : cases) {
    starts = 0;
    ASSERT_TRUE(LoadMidiPlayer());
    ASSERT_EQ(MidiPlayerReadList(song.data(), static_cast<int32_t>(song.size()), 1, 1), 0);
    c.step();
    FreeMidiPlayer();
    WaitForMidiLoads();
    EXPECT_EQ(starts, c.starts) << c.what;
  }
}

// A free does not wait for a load under way (held here until the test lets
// it go, a minute at most): it returns first. The load, abandoned, ends its
// synthesiser itself and gives it to no later player, whose own load fails
// here; and a free with nothing under way ends the later player at once.
TEST(MidiPlayerLoadTest, AFreeAbandonsALoadUnderWayAndReturnsFirst) {
  const ScopedEnvironment driver{"SDL_AUDIODRIVER", "dummy"};
  static HANDLE gate = nullptr;
  static std::atomic<int> starts;
  static std::atomic<bool> firstLoaded;
  gate = CreateEventA(TRUE, FALSE);
  starts = 0;
  firstLoaded = false;
  MidiPlayerParts parts = MidiPlayerSeam.Get();
  parts.startSynthesiser = [](const std::string& soundFont) -> std::unique_ptr<MidiSynthesiser> {
    if (++starts > 1) return nullptr;
    WaitForSingleObject(gate, 60000);
    std::unique_ptr<MidiSynthesiser> synth = MidiSynthesiser::Start(soundFont);
    firstLoaded = synth != nullptr;
    return synth;
  };
  const Seam<MidiPlayerParts>::Override held(MidiPlayerSeam, parts);
  ASSERT_TRUE(LoadMidiPlayer());
  StartMidiSynthesiserLoad();
  FreeMidiPlayer();
  EXPECT_FALSE(firstLoaded) << "the free waited for the load";
  EXPECT_FALSE(MidiPlayerLoaded());

  ASSERT_TRUE(LoadMidiPlayer());
  SetEvent(gate);
  WaitForMidiLoads();
  EXPECT_TRUE(firstLoaded);
  EXPECT_FALSE(WaitForMidiSynthesiser()) << "the abandoned synthesiser went to the later player";
  FreeMidiPlayer();
  WaitForMidiLoads();
  CloseHandle(gate);
  EXPECT_EQ(starts, 2);
}

// A RIFF chunk: its id, its size, its bytes, padded to an even count.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + Le32Bytes(static_cast<uint32_t>(body.size())) + body + (body.size() % 2 ? "\0"s : ""s);
}

// The load's quick look at the SoundFont: a RIFF form "sfbk" with its three
// lists within the file; the chunk headers alone are read.
TEST(MidiSoundFontTest, TheLoadLooksAtTheSoundFontsOutsideOnly) {
  const std::string info = Chunk("LIST", "INFO" + Chunk("ifil", "\2\0\1\0"s));
  const std::string samples = Chunk("LIST", "sdta" + Chunk("smpl", std::string(40, '\x11')));
  const std::string presets = Chunk("LIST", "pdta" + Chunk("phdr", std::string(38, '\0')));
  const auto form = [](const std::string& type, const std::string& body) { return Chunk("RIFF", type + body); };
  const std::string whole = form("sfbk", info + samples + presets);
  const struct {
    const char* what;
    std::string bytes;
    bool soundFont;
  } cases[] = {
      {"a SoundFont's outside", whole, true},
      {"an odd chunk padded", form("sfbk", Chunk("junk", "abc") + info + samples + presets), true},
      {"empty", "", false},
      {"a text", "not a SoundFont at all", false},
      {"a WAVE form", form("WAVE", info + samples + presets), false},
      {"no presets", form("sfbk", info + samples), false},
      {"cut inside its samples", whole.substr(0, 12 + info.size() + 20), false},
      {"presets past the file",
       std::string(whole).replace(12 + info.size() + samples.size() + 4, 4, Le32Bytes(0x7FFFFFF0)), false},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    EXPECT_EQ(LooksLikeSoundFont(folder.Write("font.sf2", c.bytes)), c.soundFont) << c.what;
  }
  EXPECT_FALSE(LooksLikeSoundFont(folder.PathOf("missing.sf2")));
  EXPECT_TRUE(LooksLikeSoundFont(MidiPlayerSeam.Real().soundFont())) << "the real one";
}

TEST(MidiPlayerLoadTest, WithoutItsSoundFontThePlayerDoesNotLoadAndEveryCallFails) {
  const ScopedEnvironment driver{"SDL_AUDIODRIVER", "dummy"};
  MidiPlayerParts parts = MidiPlayerSeam.Get();
  parts.soundFont = [] { return "/nonexistent/karu/none.sf2"; };
  const Seam<MidiPlayerParts>::Override missing(MidiPlayerSeam, parts);
  EXPECT_FALSE(LoadMidiPlayer());
  EXPECT_FALSE(MidiPlayerLoaded());
  const std::string song = MarkerSong(100, 1000);
  EXPECT_EQ(MidiPlayerSetDevice(-1, 0), -1);
  EXPECT_EQ(MidiPlayerReadList(song.data(), static_cast<int32_t>(song.size()), 1, 1), -1);
  EXPECT_EQ(MidiPlayerPlay(1, 1, 0), -1);
  MidiPlayerStop();
  MidiPlayerMasterVolume(0);
  MidiPlayerTempoDepth(0);
  FreeMidiPlayer();
}

}  // namespace

// The demo game's sounds end to end: the runner plays the demo headless,
// recording a talk with the guide into a replay log and playing it back,
// and keeps what it mixed. The start map's theme fades in under the hum,
// the choice's decide sound starts in the frame of the logged press, and the
// kept sound of chosen frames is held here as a golden trace of hashes.
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/kept_sound.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_sounds.h"

#include <algorithm>

namespace {

// Talk to the guide under the hero's start, go on past the message's key
// wait, then choose "Yes".
constexpr char kTalk[] = "20 key Z\n60 key Z\n100 key Z\n";
constexpr int kChooseFrame = 100;
constexpr int kFrames = 130;
// The map's sounds fade in over five frames after the one they start in.
constexpr int kFadeFrames = 5;

// The golden trace: the kept sound's hash in the map's first frame of
// sound, at the end of its fade and in the frame of the decide sound. A
// change of the demo's sounds, the decoders or the mixer changes them; the
// failure prints the new ones.
struct GoldenSound {
  int frame;
  uint64_t hash;
};
const GoldenSound kGoldenSound[] = {
    {2, 0xa6625dac6d4d53b1},
    {2 + kFadeFrames, 0xa46374b54ab24f49},
    {kChooseFrame, 0x76b0029973e099e5},
};

// Each run is pinned to the draw mode, the test's parameter; the sound does
// not depend on it.
class DemoSoundRun : public GameRunTest, public testing::WithParamInterface<DrawMode> {
protected:
  Heard Run(bool record, const std::string& name, const std::string& script = kTalk, int frames = kFrames) {
    FreshDemoGame(GetParam());
    HeadlessOptions options = RecordOrPlayBack(record, script, work_.PathOf("talk.log"), frames);
    options.soundOut = work_.PathOf(name + ".wav");
    options.soundTraceOut = work_.PathOf(name + ".trace");
    options.variablesOut = work_.PathOf(name + ".txt");
    EXPECT_EQ(Play(options), 0);
    EXPECT_EQ(DrawnIn(), std::set<std::string>{DrawModeName(GetParam())});
    return ReadHeard(work_.Read(name + ".wav"), work_.Read(name + ".trace"));
  }

  TempFolder work_;
};

}  // namespace

TEST_P(DemoSoundRun, TheThemeFadesInTheHumPlaysAndTheDecideSoundStartsInTheFrameOfItsPress) {
  const Heard recorded = Run(true, "recorded");
  const Heard heard = Run(false, "played");
  EXPECT_EQ(NumericVariables(work_.Read("played.txt"))[kDemoAnswerVariable], 1) << "the choice was made";
  ASSERT_EQ(heard.frames.size(), recorded.frames.size());
  for (size_t i = 0; i < heard.frames.size(); ++i) {
    EXPECT_EQ(heard.frames[i].hash, recorded.frames[i].hash) << "frame " << heard.frames[i].frame;
  }

  // The theme's first tone: silent, then rising in each frame of the fade,
  // then holding.
  int start = 1;
  while (start < kFrames && heard.Level(start, kDemoThemeFirstHz) < 100) ++start;
  ASSERT_LT(start, 10) << "the theme starts with the map";
  const double full = heard.Level(start + kFadeFrames, kDemoThemeFirstHz);
  EXPECT_LT(heard.Level(start, kDemoThemeFirstHz), full / 2);
  for (int f = start; f < start + kFadeFrames; ++f) {
    EXPECT_LT(heard.Level(f, kDemoThemeFirstHz), heard.Level(f + 1, kDemoThemeFirstHz)) << "frame " << f;
  }
  for (int f = start + kFadeFrames; f < start + kFadeFrames + 40; ++f) {
    EXPECT_NEAR(heard.Level(f, kDemoThemeFirstHz), full, full * 0.03) << "frame " << f;
  }
  // The hum from the same frame to the end.
  for (int f = start; f <= kFrames; ++f) EXPECT_GT(heard.Level(f, kDemoHumHz), 500) << "frame " << f;
  // The decide sound: nothing of it before the press, all of it in its frame.
  for (int f = 1; f < kChooseFrame; ++f) EXPECT_LT(heard.Level(f, kDemoDecideHz), 50) << "frame " << f;
  EXPECT_GT(heard.Level(kChooseFrame, kDemoDecideHz), 3000);

  for (const GoldenSound& golden : kGoldenSound) {
    const SoundTraceFrame* frame = heard.Frame(golden.frame);
    ASSERT_NE(frame, nullptr) << golden.frame;
    EXPECT_EQ(frame->hash, golden.hash) << "frame " << golden.frame << ": 0x" << std::hex << frame->hash;
  }
}

// Up onto the scene's tile: its page ends with a transfer to the second map
// (in frame 386, some six seconds after the scene begins), whose music is
// the MIDI tune. The theme fades out; the tune's second and third notes (E
// and G, a quarter apart at 100 beats a minute: 36 frames) come from the
// synthesiser at the tune's own speed. The E is looked for after the tune's
// first note, C, as the theme's own phrase has an E that may still sound as
// it fades. The theme's tones reach about 5000 while it holds; the tune's
// notes about 2000 in the frames they start in, and its other notes leak up
// to about 600 into the theme's tones (its first note, C, into the theme's
// A) and into each other's.
TEST_P(DemoSoundRun, OnTheSecondMapTheMidiTunePlaysInItsTime) {
  constexpr int kSceneFrames = 510, kTransferFrame = 386;
  const Heard heard = Run(true, "scene", "5 keydown Up\n21 keyup Up\n", kSceneFrames);
  constexpr double kC5 = 523.25, kE5 = 659.26, kG5 = 783.99, kCSharp5 = 554.37;
  constexpr double kNoTheme = 1000, kNoteStarts = 1200;
  int theme = kSceneFrames;  // the first frame without the theme's tones
  for (int f = kTransferFrame; f < kSceneFrames && theme == kSceneFrames; ++f) {
    if (heard.Level(f, kDemoThemeFirstHz) < kNoTheme && heard.Level(f, kCSharp5) < kNoTheme) theme = f;
  }
  ASSERT_LT(theme, kTransferFrame + 64) << "the theme fades out with the transfer";
  const auto onset = [&](double hz, int from) {
    while (from < kSceneFrames && heard.Level(from, hz) < kNoteStarts) ++from;
    return from;
  };
  const int c = onset(kC5, theme), e = onset(kE5, c + 10), g = onset(kG5, e + 10);
  ASSERT_LT(g, kSceneFrames) << "the tune's notes were heard";
  EXPECT_NEAR(g - e, 36, 2);
  for (int f = theme; f < kSceneFrames; ++f) EXPECT_LT(heard.Level(f, kDemoThemeFirstHz), kNoTheme) << "frame " << f;
}

INSTANTIATE_TEST_SUITE_P(DrawModes, DemoSoundRun, testing::Values(DrawMode::SoftwareImages, DrawMode::Direct3D),
                         DrawModeTestName);

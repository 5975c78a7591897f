// The screen's tone, flash and transitions: the values over frames and the
// draw calls they make, recorded; the same drawn for real on 16- and 32-bit
// screens; lengths out of range.
#include "game/display/screen_effects.h"
#include "engine/core/api.h"
#include "game/data/records/database.h"
#include "game/data/state/game_values.h"
#include "platform/movie/dshow.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/graphics/draw_recorder.h"
#include "tests/support/graphics/started_screen.h"
#include "tests/support/media/image_writers.h"
#include "tests/support/media/movie_writer.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class ScreenEffects : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    FrameStep = 1;
  }
  void TearDown() override {
    FrameStep = 1;
    GameState::TearDown();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const RecordedDrawCall& call : recorder_->Calls()) texts.push_back(call.Text());
    return texts;
  }
  std::vector<int> Tone() const {
    const MainInterpreter& m = *TheMainInterpreter;
    return {m.tone[0], m.tone[1], m.tone[2]};
  }
  // One frame of the effects as the game's frame runs them: the updates,
  // then the tone, flash and transition draws (the map and windows drawn
  // in between leave no calls here).
  void Frame() {
    MainInterpreter& m = *TheMainInterpreter;
    SystemState& s = *TheSystemState;
    StepTransitionCounter(s);
    UpdateScreenTone(m);
    ApplyScreenTone(m, false, false);
    ApplyScreenTone(m, true, false);
    ApplyScreenTone(m, false, true);
    DrawScreenFlash(m);
    DrawTransition(s);
  }

  std::unique_ptr<DrawRecorder> recorder_ = std::make_unique<DrawRecorder>(false);
};

TEST_F(ScreenEffects, AToneChangeShowsTheStartFirstAndTheTargetAfterItsFrames) {
  MainInterpreter& m = *TheMainInterpreter;
  // Over 0 frames: the start in the first update, the target in the second.
  StartScreenToneChange(m, -255, -255, -255, 0);
  UpdateScreenTone(m);
  EXPECT_EQ(Tone(), (std::vector<int>{0, 0, 0}));
  UpdateScreenTone(m);
  EXPECT_EQ(Tone(), (std::vector<int>{-255, -255, -255}));
  EXPECT_EQ(m.toneRemaining, -1);
  recorder_->Clear();
  ApplyScreenTone(m, false, false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"bright 0,0,0"}));

  // Over 3 frames from there to (45, 0, -255): n + 2 updates reach it.
  StartScreenToneChange(m, 45, 0, -255, 3);
  std::vector<std::vector<int>> seen;
  for (int i = 0; i < 6; ++i) {
    UpdateScreenTone(m);
    seen.push_back(Tone());
  }
  const std::vector<std::vector<int>> expected = {{-255, -255, -255}, {-180, -191, -255}, {-105, -127, -255},
                                                  {-30, -63, -255},   {45, 0, -255},      {45, 0, -255}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(m.toneRemaining, -1);
}

// With frames skipped the remaining count falls by the frame step but
// stops at 0 for one last update, so the change still ends on its target.
TEST_F(ScreenEffects, AToneChangeAtLargerFrameStepsStillEndsOnItsTarget) {
  const struct {
    int step;
    int16_t start[3];
    int target[3];
    int frames;
    std::vector<std::vector<int>> tones;  // after each update
                                          // clang-format off
  } cases[] = {
      // Length 3: remaining 3, 1, 0.
      {2, {0, 0, 0}, {-255, -255, -255}, 2,
       {{0, 0, 0}, {-170, -170, -170}, {-255, -255, -255}, {-255, -255, -255}}},
                                          // clang-format on
      // Length 4: remaining 4, 2, 0.
      {2, {-255, -255, -255}, {45, 0, -255}, 3, {{-255, -255, -255}, {-105, -127, -255}, {45, 0, -255}, {45, 0, -255}}},
      // Length 6: remaining 6, 3, 0.
      {3, {0, 0, 0}, {-255, 255, 0}, 5, {{0, 0, 0}, {-128, 128, 0}, {-255, 255, 0}, {-255, 255, 0}}},
  };
  MainInterpreter& m = *TheMainInterpreter;
  for (const auto& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + ", " + std::to_string(c.frames) + " frames");
    FrameStep = c.step;
    std::copy(std::begin(c.start), std::end(c.start), m.tone);
    StartScreenToneChange(m, c.target[0], c.target[1], c.target[2], c.frames);
    std::vector<std::vector<int>> seen;
    for (size_t i = 0; i < c.tones.size(); ++i) {
      UpdateScreenTone(m);
      seen.push_back(Tone());
    }
    EXPECT_EQ(seen, c.tones);
    EXPECT_EQ(m.toneRemaining, -1);
  }
}

TEST_F(ScreenEffects, TheToneDarkensBeforeTheMapAndAddsOverIt) {
  const struct {
    int16_t tone[3];
    std::vector<std::string> calls;
  } cases[] = {
      {{100, -50, 0},
       {"bright 255,205,255", "blend 2,255", "bright 255,255,255", "box 0,0,640,480 100,0,0", "bright 255,255,255"}},
      // All above 0: nothing before the map.
      {{1, 2, 3}, {"blend 2,255", "bright 255,255,255", "box 0,0,640,480 1,2,3", "bright 255,255,255"}},
      // Nothing above 0: no box, the blend still additive.
      {{0, -255, -1}, {"bright 255,0,254", "blend 2,255", "bright 255,255,255", "bright 255,255,255"}},
  };
  for (const auto& c : cases) {
    std::copy(std::begin(c.tone), std::end(c.tone), TheMainInterpreter->tone);
    recorder_->Clear();
    ApplyScreenTone(*TheMainInterpreter, false, false);
    ApplyScreenTone(*TheMainInterpreter, true, false);
    ApplyScreenTone(*TheMainInterpreter, false, true);
    EXPECT_EQ(Texts(), c.calls) << c.tone[0] << "," << c.tone[1] << "," << c.tone[2];
  }
}

TEST_F(ScreenEffects, AFlashFadesFromItsFirstFrameAndDisappears) {
  for (int step : {1, 2}) {
    FrameStep = step;
    StartScreenFlash(*TheMainInterpreter, 10, 20, 30, 10);
    std::vector<std::string> alphas;
    for (int frame = 0; frame < 12; ++frame) {
      recorder_->Clear();
      Frame();
      for (const RecordedDrawCall& call : recorder_->Calls())
        if (call.kind == DrawCallKind::kBlend && call.args[0] == 1) alphas.push_back(std::to_string(call.args[1]));
    }
    std::vector<std::string> expected;
    for (int left = 11 - step; left > 0; left -= step) expected.push_back(std::to_string(255 * left / 11));
    EXPECT_EQ(alphas, expected) << "step " << step;
  }
  StartScreenFlash(*TheMainInterpreter, -255, 300, 0, 0);
  recorder_->Clear();
  Frame();
  EXPECT_TRUE(recorder_->Draws().empty()) << "a flash of 0 frames is over before it is drawn";
}

TEST_F(ScreenEffects, APlainTransitionFadesTheCapturedScreenOutAndEnds) {
  SystemState& s = *TheSystemState;
  s.capturedScreen = 7;
  SetTransitionGraphic(s, -1, 30, true);
  EXPECT_TRUE(s.plainFade);
  EXPECT_TRUE(s.ruleFileName.empty());
  s.transitionActive = 1;
  s.transitionCounter = s.transitionFrames;
  std::vector<int> alphas;
  int frames = 0;
  while (s.transitionActive && frames < 40) {
    recorder_->Clear();
    Frame();
    ++frames;
    for (const RecordedDrawCall& call : recorder_->Calls()) {
      if (call.kind == DrawCallKind::kBlend && call.args[0] == 1) alphas.push_back(call.args[1]);
      if (call.kind == DrawCallKind::kAtPoint) {
        EXPECT_EQ(call.Text(), "point 0,0") << call.graph();
      }
    }
    EXPECT_EQ(s.waitForTransition != 0, s.transitionActive != 0) << frames;
  }
  ASSERT_EQ(alphas.size(), 30u);
  EXPECT_EQ(alphas.front(), 29 * 255 / 30);
  EXPECT_EQ(alphas[15], 14 * 255 / 30);
  EXPECT_EQ(alphas.back(), 0);
  EXPECT_EQ(frames, 31) << "the counter's first negative value ends it";
  for (int i = 0; i < 20; ++i) StepTransitionCounter(s);
  EXPECT_EQ(s.transitionCounter, -10);
}

TEST_F(ScreenEffects, ARuleWipeRaisesItsBorderLevelAsTheCounterRunsDown) {
  SystemState& s = *TheSystemState;
  s.capturedScreen = 7;
  s.ruleGraph = 9;
  s.plainFade = 0;
  s.transitionFrames = 4;
  s.transitionCounter = 4;
  s.transitionActive = 1;
  std::vector<std::string> draws;
  for (int frame = 0; frame < 6; ++frame) {
    recorder_->Clear();
    DrawTransition(s);
    StepTransitionCounter(s);
    for (const RecordedDrawCall& call : recorder_->Draws())
      draws.push_back(call.Text() + " g" + std::to_string(call.graph()));
  }
  // Border 255 - counter x 255 / frames over range 64, through rule graph 9.
  EXPECT_EQ(draws, (std::vector<std::string>{"rule 0,0 border 0,64 g7", "rule 0,0 border 64,64 g7",
                                             "rule 0,0 border 128,64 g7", "rule 0,0 border 192,64 g7",
                                             "rule 0,0 border 255,64 g7"}));
  EXPECT_FALSE(s.transitionActive);
}

// A transition without its captured screen, or a wipe whose rule graphic
// did not load, draws nothing and still ends.
TEST_F(ScreenEffects, AMissingCaptureOrRuleGraphDrawsNothing) {
  for (auto [captured, rule, plain] : {std::tuple{-1, 9, 1}, {-1, 9, 0}, {7, -1, 0}}) {
    SystemState& s = *TheSystemState;
    s.capturedScreen = captured;
    s.ruleGraph = rule;
    s.plainFade = static_cast<uint8_t>(plain);
    s.transitionFrames = s.transitionCounter = 3;
    s.transitionActive = 1;
    recorder_->Clear();
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(recorder_->Draws().empty()) << captured << " " << rule;
    EXPECT_FALSE(s.transitionActive);
  }
}

// Lengths past the 16-bit field or below 0, asked for or read from a save,
// never divide by zero or by a negative length.
TEST_F(ScreenEffects, ToneAndFlashLengthsAreHeldInRange) {
  MainInterpreter& m = *TheMainInterpreter;
  const struct {
    int32_t frames;
    int16_t total;
  } cases[] = {{-1, 1}, {-5, 1}, {INT_MIN, 1}, {32766, 32767}, {32767, 32767}, {40000, 32767}, {INT_MAX, 32767}};
  for (const auto& c : cases) {
    StartScreenToneChange(m, 255, 255, 255, c.frames);
    StartScreenFlash(m, 255, 0, 0, c.frames);
    EXPECT_EQ(m.toneTotal, c.total) << c.frames;
    EXPECT_EQ(m.toneRemaining, c.total) << c.frames;
    EXPECT_EQ(m.flashTotal, c.total) << c.frames;
    EXPECT_EQ(m.flashRemaining, c.total) << c.frames;
    Frame();
  }
  // A save's lengths of 0 and below with time left.
  for (int16_t total : {int16_t{0}, int16_t{-3}}) {
    m.tone[0] = 0;
    m.toneTarget[0] = 100;
    m.toneStart[0] = -100;
    m.toneRemaining = 5;
    m.toneTotal = total;
    m.flashRemaining = 5;
    m.flashTotal = total;
    Frame();
    EXPECT_EQ(m.toneRemaining, 4) << total;
    EXPECT_EQ(m.flashRemaining, 4) << total;
  }
}

}  // namespace

// The same effects drawn for real on the back screen of 16- and 32-bit
// software images: the tone darkening what is drawn after it and adding
// over it, the flash, the plain fade and the rule wipe's border levels.
namespace {

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0xC8C8C8;

RgbaPicture Solid(int width, int height, uint32_t rgb) {
  RgbaPicture picture{width, height, {}};
  picture.pixels.assign(static_cast<size_t>(width) * height, 0xFF000000 | rgb);
  return picture;
}

// Bands of grey levels 0, 128 and 255 across the screen, for the wipe.
RgbaPicture RuleBands() {
  RgbaPicture picture{640, 480, {}};
  picture.pixels.resize(640u * 480u);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t level = x < 200 ? 0 : x < 400 ? 128 : 255;
      picture.pixels[static_cast<size_t>(y) * 640 + x] = 0xFF000000 | level * 0x010101u;
    }
  return picture;
}

class ScreenEffectPixels : public ScreenEffects, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    ScreenEffects::SetUp();
    recorder_.reset();  // drawn for real
    screen_ = std::make_unique<StartedScreen>(GetParam());
    ASSERT_TRUE(screen_->Started());
    RecreateScreenBuffers(*TheSystemState);
    ASSERT_GE(TheSystemState->capturedScreen, 0);
  }
  void TearDown() override {
    screen_.reset();
    ScreenEffects::TearDown();
  }
  // Each channel within the screen's precision of the expected one (two
  // steps of a 5-bit channel on 16 bits: its blends drop a step).
  void ExpectNear(int x, int y, uint32_t expected, const std::string& what) {
    const uint32_t got = screen_->Rgb(x, y);
    const int tolerance = GetParam() == 16 ? 16 : 2;
    for (int shift : {16, 8, 0}) {
      const int g = static_cast<int>(got >> shift & 0xFF), e = static_cast<int>(expected >> shift & 0xFF);
      EXPECT_LE(std::abs(g - e), tolerance) << what << std::hex << ": got " << got << " expected " << expected;
    }
  }
  // The picture as a graph to draw (the bytes must outlive it).
  int MakeGraph(const RgbaPicture& picture) {
    bytes_ = BmpFile(picture, 24, false);
    return ApiDecodeGraphFromMemory(bytes_.data(), static_cast<int>(bytes_.size()), nullptr, 0, 1, 0);
  }
  // The file (under the data folder) as rule graphic 1 of the system
  // database, set for a wipe of two frames.
  void SetRuleGraphic(const std::string& file, const std::string& bytes) {
    folder_.Write(DataFolder + file, bytes);
    Database& db = *TheSystemDatabase;
    if (db.contents.size() < 12) db.contents.resize(12);
    db.contents[11].itemCodes = {2000};
    db.contents[11].rows.resize(2);
    db.contents[11].rows[1].texts = {file};
    SetTransitionGraphic(*TheSystemState, 1, 2, false);
  }
  // The captured screen all red, then the live screen all blue.
  void CaptureRedShowBlue() {
    screen_->Fill(kRed);
    CaptureScreen(TheSystemState->capturedScreen);
    screen_->Fill(kBlue);
  }

  std::unique_ptr<StartedScreen> screen_;
  std::string bytes_;
};

TEST_P(ScreenEffectPixels, TheToneDarkensTheMapAndAddsItsBrightPart) {
  const int map = MakeGraph(Solid(64, 64, kGrey));
  ASSERT_GE(map, 0);
  MainInterpreter& m = *TheMainInterpreter;
  const struct {
    int16_t tone[3];
    uint32_t expected, beside;  // on the map, on the black beside it
  } cases[] = {
      {{-255, -255, -255}, 0x000000, 0},
      {{100, -50, 0}, 0xFFA0C8, 0x640000},  // grey x (255, 205, 255) / 255, then + (100, 0, 0)
      {{0, 0, 0}, kGrey, 0},
      {{-100, 30, 30}, 0x7AE6E6, 0x001E1E},
  };
  for (const auto& c : cases) {
    std::copy(std::begin(c.tone), std::end(c.tone), m.tone);
    screen_->Fill(0);
    ApiSetBlendModeAndParam(0, 255);
    ApplyScreenTone(m, false, false);
    ApiDrawGraphAtPoint(0, 0, map, 0);
    ApplyScreenTone(m, true, false);
    ApplyScreenTone(m, false, true);
    ExpectNear(10, 10, c.expected, "on the map");
    ExpectNear(100, 100, c.beside, "beside it, the added part");
  }
}

TEST_P(ScreenEffectPixels, TheFlashFadesOverTheFrame) {
  MainInterpreter& m = *TheMainInterpreter;
  StartScreenFlash(m, 255, 255, 255, 10);
  UpdateScreenTone(m);
  screen_->Fill(kBlue);
  DrawScreenFlash(m);
  const uint32_t a = 255 * 10 / 11;
  ExpectNear(320, 240, a << 16 | a << 8 | 0xFF, "the first frame");
  for (int i = 0; i < 10; ++i) UpdateScreenTone(m);
  screen_->Fill(kBlue);
  DrawScreenFlash(m);
  ExpectNear(320, 240, kBlue, "over");
}

TEST_P(ScreenEffectPixels, APlainFadeShowsTheCapturedScreenLessAndLess) {
  SystemState& s = *TheSystemState;
  SetTransitionGraphic(s, -1, 30, false);
  CaptureRedShowBlue();
  s.transitionActive = 1;
  const struct {
    int32_t counter;
    uint32_t expected;
  } cases[] = {{30, kRed}, {15, 0x7F0080}, {0, kBlue}};
  for (const auto& c : cases) {
    s.transitionCounter = c.counter;
    screen_->Fill(kBlue);
    DrawTransition(s);
    ExpectNear(5, 5, c.expected, "counter " + std::to_string(c.counter));
    ExpectNear(635, 475, c.expected, "counter " + std::to_string(c.counter));
  }
}

// The rule graphic's dark parts let the live screen through first; at the
// border level half way the bright band still shows the captured screen,
// the dark one the live screen and the middle one a mix.
TEST_P(ScreenEffectPixels, ARuleWipeUncoversTheDarkPartsOfTheRuleFirst) {
  SetRuleGraphic("Rule\\bands.png", PngFile(RuleBands(), PngOptions{}));
  SystemState& s = *TheSystemState;
  ASSERT_GE(s.ruleGraph, 0) << s.ruleFileName;
  CaptureRedShowBlue();
  s.transitionActive = 1;
  const auto drawAt = [&](int32_t counter) {
    s.transitionCounter = counter;
    screen_->Fill(kBlue);
    DrawTransition(s);
  };
  drawAt(2);  // border level 0: the captured screen everywhere
  for (int x : {100, 300, 500}) ExpectNear(x, 240, kRed, "the start at " + std::to_string(x));
  drawAt(1);  // border level 128
  ExpectNear(100, 240, kBlue, "the dark band");
  ExpectNear(500, 240, kRed, "the bright band");
  const uint32_t middle = screen_->Rgb(300, 240);
  EXPECT_GT(middle >> 16 & 0xFF, 0x20u) << std::hex << middle;
  EXPECT_GT(middle & 0xFF, 0x20u) << std::hex << middle;
  drawAt(0);  // border level 255: nearly gone
  for (int x : {100, 300}) ExpectNear(x, 240, kBlue, "the end at " + std::to_string(x));
  EXPECT_LE(screen_->Rgb(500, 240) >> 16 & 0xFF, 0x08u);
}

// A movie named as the rule graphic opens as a graph but never starts: its
// graph stays black, so the wipe goes as a black rule's does (the captured
// screen at the start, the live screen from the next step on), and the
// movie closes with the rule graphic.
TEST_P(ScreenEffectPixels, AMovieAsTheRuleGraphicWipesAsABlackRule) {
  ASSERT_TRUE(WriteFfv1Movie(folder_.PathOf("written.avi"), {.width = 640, .height = 480, .frames = 2}));
  SetRuleGraphic("Rule\\moving.avi", folder_.Read("written.avi"));
  SystemState& s = *TheSystemState;
  ASSERT_GE(s.ruleGraph, 0) << s.ruleFileName;
  EXPECT_EQ(CountLiveMultiMediaStreams(), 1);
  CaptureRedShowBlue();
  s.transitionActive = 1;
  for (const auto& [counter, expected] : {std::pair{2, kRed}, {1, kBlue}, {0, kBlue}}) {
    s.transitionCounter = counter;
    screen_->Fill(kBlue);
    DrawTransition(s);
    for (int x : {100, 500}) ExpectNear(x, 240, expected, "counter " + std::to_string(counter));
  }
  SetTransitionGraphic(s, -1, 30, false);
  EXPECT_EQ(CountLiveMultiMediaStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bits, ScreenEffectPixels, ::testing::Values(16, 32));

}  // namespace

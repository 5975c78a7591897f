// The screen's tone, flash and transitions: the values over frames and the
// draw calls they make, recorded; the same drawn for real on 16- and 32-bit
// screens; lengths out of range.
#include "game/display/screen_effects.h"
#include "tests/support/draw_recorder.h"
#include "tests/support/game_state_fixture.h"

#include <climits>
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
    for (const RecordedDrawCall& call : recorder_.Calls()) texts.push_back(call.Text());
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

  DrawRecorder recorder_{false};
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
  recorder_.Clear();
  ApplyScreenTone(m, false, false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"bright 0,0,0"}));

  // Over 3 frames from there to (45, 0, -255): n + 2 updates reach it.
  StartScreenToneChange(m, 45, 0, -255, 3);
  std::vector<std::vector<int>> seen;
  for (int i = 0; i < 6; ++i) {
    UpdateScreenTone(m);
    seen.push_back(Tone());
  }
  const std::vector<std::vector<int>> expected = {
      {-255, -255, -255}, {-180, -191, -255}, {-105, -127, -255}, {-30, -63, -255}, {45, 0, -255}, {45, 0, -255}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(m.toneRemaining, -1);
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
    recorder_.Clear();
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
      recorder_.Clear();
      Frame();
      for (const RecordedDrawCall& call : recorder_.Calls())
        if (call.kind == DrawCallKind::kBlend && call.args[0] == 1) alphas.push_back(std::to_string(call.args[1]));
    }
    std::vector<std::string> expected;
    for (int left = 11 - step; left > 0; left -= step) expected.push_back(std::to_string(255 * left / 11));
    EXPECT_EQ(alphas, expected) << "step " << step;
  }
  StartScreenFlash(*TheMainInterpreter, -255, 300, 0, 0);
  recorder_.Clear();
  Frame();
  EXPECT_TRUE(recorder_.Draws().empty()) << "a flash of 0 frames is over before it is drawn";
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
    recorder_.Clear();
    Frame();
    ++frames;
    for (const RecordedDrawCall& call : recorder_.Calls()) {
      if (call.kind == DrawCallKind::kBlend && call.args[0] == 1) alphas.push_back(call.args[1]);
      if (call.kind == DrawCallKind::kAtPoint) EXPECT_EQ(call.Text(), "point 0,0") << call.graph();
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
    recorder_.Clear();
    DrawTransition(s);
    StepTransitionCounter(s);
    for (const RecordedDrawCall& call : recorder_.Draws()) draws.push_back(call.Text() + " g" + std::to_string(call.graph()));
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
    recorder_.Clear();
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(recorder_.Draws().empty()) << captured << " " << rule;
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

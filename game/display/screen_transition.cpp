// The screen transition, the frozen screen and the two screen-size work
// graphs they draw: the screen captured by the screen-out command fades out
// over the live picture, or is wiped away through a rule graphic whose
// border level rises as the counter runs down.
#include "engine/core/api.h"
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "game/display/screen_effects.h"
#include "game/world/drawing/world_draw_calls.h"

#include <algorithm>

namespace {

constexpr int kScreenColumns = 20, kScreenRows = 15;
constexpr int32_t kRuleGraphicType = 11;  // of the system database: content 0 the file
constexpr int kBlendNone = 0, kBlendAlpha = 1;
constexpr int kWhite = 255;
constexpr int kBorderRange = 64;
constexpr int32_t kCounterFloor = -10;

void FreeGraph(int32_t& graph) {
  if (graph >= 0) ApiFreeGraph(graph, 0);
  graph = -1;
}

}  // namespace

void RecreateScreenBuffers(SystemState& state) {
  FreeGraph(state.capturedScreen);
  FreeGraph(state.frozenScreen);
  const int chip = ChipSize * DisplayScale;
  state.capturedScreen = ApiCreateBlankGraph(kScreenColumns * chip, kScreenRows * chip, 0);
  state.frozenScreen = ApiCreateBlankGraph(kScreenColumns * chip, kScreenRows * chip, 0);
}

void SetTransitionGraphic(SystemState& state, int32_t number, int32_t frames, bool wait) {
  FreeGraph(state.ruleGraph);
  if (number >= 0) {
    state.ruleFileName = DataFolder + GetDbText(*TheSystemDatabase, kRuleGraphicType, number, 0);
    state.ruleGraph = ApiLoadGraphWithAlphaOption(state.ruleFileName.c_str());
    state.plainFade = 0;
  } else {
    state.ruleFileName.clear();
    state.plainFade = 1;
  }
  state.transitionFrames = frames;
  state.waitForTransition = wait ? 1 : 0;
}

void CaptureScreen(int32_t graph) {
  const int chip = ChipSize * DisplayScale;
  WorldDrawSeam->copyScreenArea(0, 0, kScreenColumns * chip, kScreenRows * chip, graph, 1);
}

void StepTransitionCounter(SystemState& state) {
  state.transitionCounter =
      static_cast<int32_t>(std::max<int64_t>(int64_t{state.transitionCounter} - FrameStep, kCounterFloor));
}

void DrawTransition(SystemState& state) {
  if (!state.transitionActive) return;
  const WorldDrawCalls& draw = WorldDrawSeam.Get();
  draw.setBrightColor(kWhite, kWhite, kWhite);
  if (state.transitionCounter < 0 || state.transitionFrames <= 0) {
    state.transitionActive = 0;
    state.waitForTransition = 0;
    return;
  }
  // The captured screen's part left: 255 at the start, 0 at the end.
  const int left = static_cast<int>(int64_t{state.transitionCounter} * 255 / state.transitionFrames);
  if (state.capturedScreen < 0) return;
  if (state.plainFade) {
    draw.setBlendModeAndParam(kBlendAlpha, left);
    draw.drawAtPoint(0, 0, state.capturedScreen, 0);
    return;
  }
  if (state.ruleGraph < 0) return;
  draw.setBlendModeAndParam(kBlendAlpha, 255);
  draw.drawWithBlendGraph(0, 0, state.capturedScreen, 1, state.ruleGraph, 255 - left, kBorderRange);
}

void DrawScreenBuffer(SystemState& state) {
  const WorldDrawCalls& draw = WorldDrawSeam.Get();
  draw.setBlendModeAndParam(kBlendNone, 255);
  if (state.frozenScreen >= 0) draw.drawAtPoint(0, 0, state.frozenScreen, 0);
}

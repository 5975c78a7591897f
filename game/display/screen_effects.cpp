/*
 * Frees the system state's two screen-size work graphs and makes them again at the present display
 * scale.
 */
#include "game/display/screen_effects.h"

#include "engine/core/api.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"

namespace {
constexpr int kScreenColumns = 20, kScreenRows = 15;

void FreeWorkGraph(int32_t& graph) {
  if (graph >= 0) ApiFreeGraph(graph, 0);
  // Marks the handle as empty, so freeing it again does nothing.
  graph = -1;
}
}  // namespace

void RecreateScreenBuffers(SystemState& state) {
  FreeWorkGraph(state.capturedScreen);
  FreeWorkGraph(state.frozenScreen);
  // With ChipSize 16 and DisplayScale 2 a chip is 32 pixels and both graphs are 640 x 480.
  const int chip = ChipSize * DisplayScale;
  state.capturedScreen = ApiCreateBlankGraph(kScreenColumns * chip, kScreenRows * chip, 0);
  state.frozenScreen = ApiCreateBlankGraph(kScreenColumns * chip, kScreenRows * chip, 0);
}

void StepTransitionCounter(SystemState&) {}
void DrawTransition(SystemState&) {}
void DrawScreenBuffer(SystemState&) {}
void UpdateScreenTone(MainInterpreter&) {}
void ApplyScreenTone(MainInterpreter&, int, int) {}
void DrawScreenFlash(MainInterpreter&) {}

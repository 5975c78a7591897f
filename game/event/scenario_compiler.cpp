/*
 * Resets the event to not started and always reports success.
 */
#include "game/event/scenario_compiler.h"

bool CompileScenarioEvent(ScenarioEvent& event, int /*fileHandle*/) {
  event.currentCommand = kScenarioNotStarted;
  return true;
}

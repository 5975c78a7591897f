// One parallel common event at run time: its number and zero or one
// interpreter. The map code keeps one per parallel common event of the map.
#pragma once

#include "game/data/state/event_interpreter.h"

#include <cstdint>
#include <vector>

struct CommonEventRunner {
  CommonEventRunner() = default;
  // Sets the number and refreshes.
  explicit CommonEventRunner(int32_t commonEventNumber);

  int32_t number = 0;
  std::vector<EventInterpreter> interpreters;  // empty or one
  bool operator==(const CommonEventRunner&) const = default;
};

// The runner's event in the game's list; null when the number is not in it.
const CommonEvent* GetRunnerCommonEvent(const CommonEventRunner& runner);
// Gives the runner an interpreter when its event should run (kind 3, or kind
// 2 with its condition holding) and drops it when it should not. Running
// it is the event layer's (RunCommonEventRunner).
void RefreshCommonEventRunner(CommonEventRunner& runner);

// The scenario runtime: one step of a queued event runs one command row.
// Speech and choices go to the game's own common events 120 and 121;
// labels, jumps, choice results and a one-level if/else chain are handled
// here.
#pragma once

#include "game/event/scenario/scenario_objects.h"

#include <string>
#include <vector>

// Opcodes of the compiled command rows.
enum ScenarioOpcode : int32_t {
  kScenarioSpeech = 1,
  kScenarioChoiceReset = 10,
  kScenarioChoiceAdd = 11,
  kScenarioChoiceShow = 12,
  kScenarioChoiceResult = 13,
  kScenarioIf = 30,
  kScenarioElse = 31,
  kScenarioEndIf = 32,
  kScenarioLabel = 90,
  kScenarioJump = 91,
};

// One step of the last event of the first group; false when the queue is empty.
bool StepQueuedScenarioEvent(ScenarioManager& manager);
bool StepQueuedDungeonEvent(ScenarioDungeon& dungeon);

// One step; true when the event had no row left (it has ended).
bool StepScenarioEvent(ScenarioEvent& event);

// The conditions of an opcode-30 row, read left to right with the and/or short cuts.
bool EvaluateScenarioCondition(const ScenarioEvent& event, const std::vector<int32_t>& ints,
                               const std::vector<std::string>& texts);

// Starts common event commonEvent as the only child of the innermost
// running interpreter of the main interpreter, its arguments in the common
// self variables (ints: slots 0-4, then 10 on; texts: slots 5-9). Always true.
bool CallCommonFromScript(int32_t commonEvent, const std::vector<int32_t>& ints, const std::vector<std::string>& texts);

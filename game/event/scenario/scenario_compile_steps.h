// The steps of the scenario compiler, one file each: the header keys that
// append start-condition rows and the body keywords that append command
// rows. The driver (scenario_compiler.cpp) reads and prepares the lines.
#pragma once

#include "game/event/scenario/scenario_objects.h"

#include <string>
#include <string_view>
#include <vector>

// One script being compiled.
struct ScenarioCompilation {
  ScenarioEvent& event;
  std::string path;                 // "Data\" + the file name; empty for an event embedded in a dungeon file
  std::vector<std::string> fields;  // the prepared line, kScenarioLineFields of them

  // Field i of the line; empty past the last.
  const std::string& Field(size_t i) const;
};

// A header line; true when it ends the header.
bool CompileScenarioHeaderLine(ScenarioCompilation& compilation);

// A body line: appends its row (or rows) to the command tables.
void CompileScenarioBodyLine(ScenarioCompilation& compilation);

// The comparison code of a variable condition or a branch condition:
// "以外" -5, "以上" 1, "以下" -1, anything else ("と同じ", empty) 0.
int32_t ScenarioComparisonCode(std::string_view word);

// Character references in scenario texts, written "${name:stat}": the
// variable they name (a stat of a character row of the variable database)
// and texts with every reference replaced by its value; and the text that
// locates an error in a script.
#pragma once

#include "game/event/scenario/scenario_objects.h"

#include <string>
#include <string_view>

// The variable ID of a text that is one reference; -1 (with a banner) when
// the text holds none, 0 for a stat outside the six.
int32_t ResolveScenarioReference(const ScenarioEvent& event, std::string_view text);

// The text with every reference replaced by the decimal value it names.
std::string ExpandScenarioReferences(const ScenarioEvent& event, std::string_view text);

// "ファイル「%s」  イベントコマンド %d個目" with the file name and current row.
std::string FormatScenarioErrorPlace(const ScenarioEvent& event);

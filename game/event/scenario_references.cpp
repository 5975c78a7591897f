/*
 * Resolves every reference to -1 and returns texts unchanged, with an empty error place.
 */
#include "game/event/scenario_references.h"

int32_t ResolveScenarioReference(const ScenarioEvent&, std::string_view) { return -1; }

std::string ExpandScenarioReferences(const ScenarioEvent&, std::string_view text) { return std::string(text); }

std::string FormatScenarioErrorPlace(const ScenarioEvent&) { return {}; }

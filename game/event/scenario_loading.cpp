/*
 * Reports zero items done out of a total of zero for each slice; listing folders and rebuilding
 * name maps change nothing.
 */
#include "game/event/scenario_loading.h"

void LoadOfficialFolder(ScenarioManager&, std::string_view) {}

void ScanScenarioDataFolder(ScenarioManager&, std::string_view, std::string_view, int32_t, bool) {}

int32_t LoadScenarioSlice(ScenarioManager& manager) {
  manager.total = 0;
  return 0;
}

bool ReadScenarioDataFile(ScenarioDataFileEntry&) { return true; }

void RebuildScenarioNameMaps(ScenarioManager&) {}

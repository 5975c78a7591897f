// Scenario folders, data files and time-sliced loading: a folder's scripts
// and data files listed into the manager, compiled and read a slice of at
// least 20 ms at a time while frames go on, and the name maps rebuilt from
// the variable database.
#pragma once

#include "game/event/scenario_objects.h"

#include <string>
#include <string_view>

// Lists the scripts and data files of the folder under "Data\" (the folder
// "DataOfficial" by its list files where it has them); compiles nothing.
void LoadOfficialFolder(ScenarioManager& manager, std::string_view folder);

// Appends an entry for each data file of one data subfolder.
void ScanScenarioDataFolder(ScenarioManager& manager, std::string_view folder, std::string_view subfolder, int32_t kind,
                            bool byListFile);

// Compiles and reads listed items for at least 20 ms (a begun item is
// finished); sets the manager's total and returns the items done so far.
int32_t LoadScenarioSlice(ScenarioManager& manager);

// Reads one data file through the row reader of its kind. Always true.
bool ReadScenarioDataFile(ScenarioDataFileEntry& entry);

// Empties the manager's event lists and data-file queue and rebuilds the
// name maps (TheScenarioNameMaps) from the variable database.
void RebuildScenarioNameMaps(ScenarioManager& manager);

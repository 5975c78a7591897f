// Scenario folders, data files and time-sliced loading: a folder's scripts
// and data files listed into the manager, compiled and read a slice of at
// least 20 ms at a time while frames go on, and the name maps rebuilt from
// the variable database.
#pragma once

#include "game/event/scenario/scenario_objects.h"

#include <string>
#include <string_view>
#include <vector>

// Lists the scripts and data files of the folder under "Data\" (the folder
// "DataOfficial" by its list files where it has them), appending to the
// manager's lists while the counts of the lists it fills start again from
// 0; compiles nothing. The game folder is the current folder afterwards.
void LoadOfficialFolder(ScenarioManager& manager, std::string_view folder);

// Appends an entry for each data file of one data subfolder: by its list
// file, or (unless the kind was found already) by a search of the plain
// folder, which leaves that folder current.
void ScanScenarioDataFolder(ScenarioManager& manager, std::string_view folder, std::string_view subfolder, int32_t kind,
                            bool byListFile);

// Compiles and reads listed items for at least 20 ms (a begun item is
// finished); sets the manager's total and returns the items done so far.
int32_t LoadScenarioSlice(ScenarioManager& manager);

// Reads one data file through the row reader of its kind, storing the
// kind's variable-database type in the entry. A file that does not open is
// reported with a banner. Always true.
bool ReadScenarioDataFile(ScenarioDataFileEntry& entry);

// The row readers of the data kinds (CharaData and School share the first):
// one prepared line's fields. A header row shows its field 1 in a message
// box and marks the entry's header seen; any other row is reported with a
// banner, a row before the header too, unless its word is the placeholder
// "ここに指定名！". The rows themselves are kept nowhere. Each returns true
// (false would end the file).
bool ReadCharaDataRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields);
bool ReadCircleRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields);
bool ReadHomeRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields);
bool ReadEvPositionRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields);
bool ReadTrainingRow(ScenarioDataFileEntry& entry, const std::vector<std::string>& fields);

// Empties the manager's event lists and data-file queue and rebuilds the
// name maps (TheScenarioNameMaps) from the variable database.
void RebuildScenarioNameMaps(ScenarioManager& manager);

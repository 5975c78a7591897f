// Dungeon files: a dungeon map's name, size and grid, and the scenario
// events standing on its cells, each written out in the file and compiled
// from it.
#pragma once

#include "game/event/scenario/scenario_objects.h"

#include <string_view>

// Reads "Data\" + prefix + "Dungeon\" + name (for the prefix "DataOfficial"
// also "Data\DataOfficial\" + name) into the dungeon, replacing its events.
// A missing file leaves the dungeon without events and shows nothing.
void LoadDungeonFile(ScenarioDungeon& dungeon, std::string_view prefix, std::string_view name);

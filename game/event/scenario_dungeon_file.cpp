/*
 * Leaves the dungeon without events, whatever the two texts hold.
 */
#include "game/event/scenario_dungeon_file.h"

void LoadDungeonFile(ScenarioDungeon& dungeon, std::string_view, std::string_view) { dungeon.events.clear(); }

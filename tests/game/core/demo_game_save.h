// A save of the demo game spelled by the tests' save writer, in the layout
// of any save version: its start map with one tile rewritten and the fence
// chip's flag, the route event moved, the hero beside its start, values in
// variables no demo event writes, a transition setting, a follower spacing,
// a picture with effects and the variable database's cell changed.
// Scrambled as the game scrambles its saves.
#pragma once

#include "tests/support/game_files/save_file_writer.h"

#include <cstdint>
#include <vector>

SaveFixture DemoGameSave(int16_t version);

// The rewritten tile: layer 0 at (kDemoSaveRewrittenX, kDemoSaveRewrittenY).
inline constexpr int kDemoSaveRewrittenX = 3, kDemoSaveRewrittenY = 2;
inline constexpr int32_t kDemoSaveRewrittenTile = 7;
// The map file's tile at that place.
int32_t DemoMapTileAtRewrite();
// The fence chip's index in the flag table and its flag (above one byte).
inline constexpr size_t kDemoSaveFenceChip = 8 + 3;
inline constexpr uint32_t kDemoSaveFenceFlag = 0x100 | 0x0F;
// The saved x (half tiles) of the route event (the first map event) and of
// the hero.
inline constexpr int32_t kDemoSaveEventX = 12, kDemoSaveHeroX = 20;
// Variables of numeric groups 0 and 3 that no demo event writes, and the
// values the save holds in them.
std::vector<int32_t> DemoSaveVariableIds();
std::vector<int32_t> DemoSaveVariableValues();
// The variable database's one cell (type 0, data 0, content 0) as saved.
inline constexpr int32_t kDemoSavePartyMembers = 3;
inline constexpr int32_t kDemoSavePartyCell = 1100000000;
// The saved picture's 18 effect values.
std::vector<int32_t> DemoSavePictureEffects();

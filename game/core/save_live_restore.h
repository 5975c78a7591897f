// The running game replaced by a save that passed every check.
#pragma once

#include "game/core/save_file_body.h"
#include "game/data/files/save_buffer.h"
#include "game/world/map_data.h"

#include <cstdint>

struct GameStateSnapshot;

// Puts the live main interpreter and map state aside (kept until the
// frame's interpreter step returns, so the command that loads, its list and
// its interpreter stay valid), frees the graphics and resets the live game,
// then takes the body, from where layout says it begins, into it
// (TakeCheckedGameStateBody): the map (whose file the caller read into
// savedMap, ReadMapFileOfId) with
// its saved tiles, the saved random state, the pictures back on the screen,
// and the variables and variable database moved from the slot the same
// bytes were read into (checked, with the layout that read gave; the slot
// must be read again before it is used); the pages refreshed, the party
// shadow, transition and screen buffers set again, and the restart flag
// raised for the next frame's rebuild.
void ReplaceLiveGame(SaveBuffer& save, const SaveBodyLayout& layout, GameStateSnapshot& checked, uint8_t projectVersion,
                     MapData&& savedMap);

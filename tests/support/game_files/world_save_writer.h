// The world's save records for tests, written byte by byte (independently
// of the game's own writers): a character, the hero with its followers, and
// the map state in the layout of a given save version (tiles from 105 on,
// one byte per tile flag up to 99).
#pragma once

#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "tests/support/game_files/byte_writer.h"

#include <cstdint>

void PutCharacterRecord(ByteWriter& out, const Character& character);
void PutHeroRecord(ByteWriter& out, const Hero& hero);
void PutMapStateRecord(ByteWriter& out, const MapState& state, int16_t version);

// A character whose every saved field differs from the defaults and from
// the other seeds' (seed 0 to 99).
Character BusyCharacter(int seed);

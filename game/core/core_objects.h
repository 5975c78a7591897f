// The game-wide objects of the top layer, built and torn down with the rest
// of the game state (game/core/game_state.h).
#pragma once

#include "game/data/state/game_object.h"

struct ReplayLog;

extern GameObject<ReplayLog> TheReplayLog;

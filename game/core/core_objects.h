// The game-wide objects of the top layer, built and torn down with the rest
// of the game state (game/core/game_state.h).
#pragma once

#include "game/data/state/game_object.h"

struct ReplayLog;
struct SaveSlotManager;

extern GameObject<ReplayLog> TheReplayLog;
// The save slots, made afresh at every start of the game.
extern GameObject<SaveSlotManager> TheSaveSlotManager;

/*
 * Defines two game-wide holders, constant-initialised and so ready before any dynamic
 * initialisation.
 */
#include "game/core/core_objects.h"

#include "game/core/replay_log.h"
#include "game/core/save_slot_manager.h"

constinit GameObject<ReplayLog> TheReplayLog{"ReplayLog"};
constinit GameObject<SaveSlotManager> TheSaveSlotManager{"SaveSlotManager"};

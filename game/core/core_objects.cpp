#include "game/core/core_objects.h"

#include "game/core/replay_log.h"

constinit GameObject<ReplayLog> TheReplayLog{"ReplayLog"};

/*
 * Adds the newline to each line before logging it.
 */
#include "game/data/utilities/game_log.h"

#include "engine/core/api.h"

void WriteGameLog(const std::string& line) { ApiWriteLogText((line + "\n").c_str()); }

/*
 * Passes each line to the library log with a newline added.
 */
#include "game/data/game_log.h"

#include "engine/core/log.h"

void WriteGameLog(const std::string& line) { WriteLogText((line + "\n").c_str()); }

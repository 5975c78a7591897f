// Writes "Game.ini" as the player writes it: eight keys, CR LF line ends, the
// Shift-JIS comment on the SEandBGM line, no line end after the last line.
#pragma once

#include "game/data/files/game_ini.h"

#include <string>

std::string WriteGameIniFixture(const GameIniValues& values);

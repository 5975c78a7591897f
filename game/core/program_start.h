// The program's life: the process set-up (fonts, Game.dat, Game.ini, the
// screen and drawing mode, the library, MIDI, archives, databases, the game
// scene), then the title-restart loop (a start block that resets the whole
// game state, and the main loop that dispatches scenes until the game goes
// back to the start block or quits), then the shut-down in a fixed order.
//
// The game folder takes the place of the program's folder: the game's files,
// the fonts beside it, "Game.ini" and the log are read and written there.
#pragma once

#include "platform/seam.h"

#include <string>

// Runs the game in gameFolder (absolute, Shift-JIS, with its trailing
// separator) with the command line ("Test_Of_Main" is test play). The game
// state must be built. Returns the process exit code: 0 after a normal end,
// 1 when "Game.dat" cannot be read or the game ended because a map could
// not be read, -1 when the library cannot start. A start refused because
// another game of this player is open leaves "Game.ini" as it was and says
// so on stderr.
int RunGame(const std::string& gameFolder, const std::string& commandLine);

// The steps of the game's life that tools above the game watch (the
// start-up benchmark): reached is called as the start-up reaches each step;
// unfilled, nothing watches.
struct StartUpWatch {
  void (*reached)(const char* step);
};
extern constinit Seam<StartUpWatch> StartUpWatchLinks;

// The start block: every start of the game, the first and each return to
// the title, resets the whole game state (scenario objects, sound, the
// replay log unless one plays back, the databases from disk after the first
// start, the system state, variables, main interpreter, hero, map, pictures,
// input and save slots) and sets the first transfer to the start position
// of the system database, so that the first frame loads the start map.
#pragma once

void RunStartBlock(bool firstPass);

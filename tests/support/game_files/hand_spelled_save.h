// One small save file spelled byte by byte, beside the save writer
// (save_file_writer.h): a plain save of version 105 for the game "Fixture
// Game" with a 1 x 1 map, a picture midway through a move, a few variables,
// the hero with its five followers, one variable-database type and a short
// replay log. Every field has its comment.
#pragma once

#include "tests/support/game_files/save_file_writer.h"

#include <string>

// The whole file, its 20-byte header plain (all key bytes 0).
std::string HandSpelledSave();
// The same state described for the writer: SaveFileBody of it equals the
// hand-spelled bytes from offset 20.
SaveFixture HandSpelledSaveFixture();

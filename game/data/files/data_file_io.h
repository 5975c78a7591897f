// Reading a game data file whole through the library's files (archives are
// looked into transparently), and the header of scrambled data files.
#pragma once

#include "game/data/files/data_file_buffer.h"

struct DataFileHeaderLayout {
  int32_t size;
  int keyAt[3];
  int checkAt[3];
  bool checked;  // whether the check byte is compared after parsing
};
// Databases, common events, tile sets.
constexpr DataFileHeaderLayout kDataFileHeaderLayout{10, {0, 3, 9}, {2, 6, 8}, true};
// Map files and saves.
constexpr DataFileHeaderLayout kLongDataFileHeaderLayout{20, {0, 3, 9}, {2, 6, 8}, true};
// "Game.dat": never checked.
constexpr DataFileHeaderLayout kGameDatHeaderLayout{10, {0, 8, 6}, {2, 3, 4}, false};

// Opens the name through the library, reads it whole into the buffer (cursor
// 0) and closes it; false when it cannot be opened or read.
bool ReadWholeDataFile(const char* name, DataFileBuffer& file);

// Unscrambles the body after the header in place and sets the cursor to the
// header's end; false when the file is shorter than its header.
bool UnscrambleDataFile(const char* name, DataFileBuffer& file, const DataFileHeaderLayout& header);

// After parsing: false for a file whose items ran past its end, or (for
// checked kinds with a key byte that is not 0) whose sum from the header's
// end to the cursor differs from its check byte.
bool DataFileIsWhole(const DataFileBuffer& file, const DataFileHeaderLayout& header);

// After parsing: a file whose items ran past its end, or (for checked kinds
// with a key byte that is not 0) whose sum from the header's end to the
// cursor differs from its check byte, shows the damaged-file banner and ends
// the process with exit code 1.
void FinishDataFile(const char* name, const DataFileBuffer& file, const DataFileHeaderLayout& header);

// Scrambles a file built in the buffer (the body from the header's end to
// the cursor; the header's bytes reserved) as the data files' writer does:
// the runtime random source seeded with seed gives three key bytes (drawn
// once more when all three are 0), the check byte takes the sum of the
// plain body, the body is scrambled, and the header is filled with further
// draws before the key and check bytes go to their places (the other two
// check bytes 0).
void ScrambleNewDataFile(const char* name, DataFileBuffer& file, const DataFileHeaderLayout& header, uint32_t seed);

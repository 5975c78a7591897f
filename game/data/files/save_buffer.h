// The save buffer: the whole save file in memory with a cursor, separate from
// the data-file buffer but read and written through the same checked items
// (a read past the end sets the overrun flag and copies nothing). Its texts
// carry 16-bit lengths that count the terminating zero.
#pragma once

#include "game/data/files/data_file_buffer.h"

#include <cstdint>
#include <string>

using SaveBuffer = DataFileBuffer;

// 105 while writing, the stored version while reading; the record readers
// take the layout of this version.
extern int16_t SaveVersion;
constexpr int16_t kCurrentSaveVersion = 105;

// The longest text a 16-bit length can hold with its zero.
constexpr size_t kMaxSaveTextBytes = 65534;

// Writes a 16-bit length counting the zero, the bytes and the zero. A longer
// text is cut to at most 65,534 bytes at a character boundary (a Shift-JIS
// pair is never split) and the cut is written to the log.
void WriteSaveText16(SaveBuffer& buffer, const std::string& text);
// Reads that form; false on an overrun. The length is taken as unsigned, so
// every length the writer makes (up to 65,535) reads back.
bool ReadSaveText16(SaveBuffer& buffer, std::string& text);

// The length of the longest prefix of at most limit bytes that does not end
// inside a Shift-JIS double-byte character.
size_t SjisPrefixLength(const std::string& text, size_t limit);

// The scrambling of game data files and saves: up to three XOR passes over a
// range of the buffer, each with a stream of 3-bit values drawn from the
// runtime random generator seeded with one key byte (every byte, every second
// byte, every fifth byte), and an 8-bit check byte over the plain data.
#pragma once

#include <cstdint>

// mode < 0: writer (check[0] = sum of the plain range, then scramble);
// mode 0: XOR passes only; mode > 0: XOR passes, then compare the sum with
// check[0]. keyCount is 0 to 3; when it is at least 1 and all of those key
// bytes are 0 the data is stored plain and nothing happens. A failed check
// shows the damaged-file banner naming the file and ends the process with
// exit code 1.
void ScrambleDataBuffer(const char* name, uint8_t* buffer, int32_t start, int32_t end, int keyCount, const uint8_t* key,
                        int mode, uint8_t* check);

// The 8-bit sum of the bytes of a range.
uint8_t SumDataBytes(const uint8_t* bytes, int32_t start, int32_t end);

// Shows the damaged-file banner for the file and ends the process with exit
// code 1 (a failed check, or a file whose items run past its end).
[[noreturn]] void ReportDamagedDataFile(const char* name);

/*
 * Loads scrambled data files into memory and prepares new ones for writing. A reader calls
 * ReadWholeDataFile, then UnscrambleDataFile, parses from the cursor and ends with FinishDataFile,
 * whose check depends on where the parse stopped. A writer builds the body behind a reserved
 * header and then calls ScrambleNewDataFile.
 */
#include "game/data/files/data_file_io.h"

#include "engine/core/api.h"
#include "game/data/files/data_scramble.h"
#include "game/data/variables/runtime_random.h"

bool ReadWholeDataFile(const char* name, DataFileBuffer& file) {
  int handle = ApiOpenLibraryFile(name, 0);
  if (handle == 0) return false;
  int size = ApiGetLibraryFileSize(handle);
  bool ok = size >= 0;
  if (ok) {
    file.ResetForRead(static_cast<size_t>(size));
    // An empty file counts as read without a read call.
    ok = size == 0 || ApiReadLibraryFile(file.buffer.data(), file.buffer.size(), handle) != 0;
  }
  ApiCloseLibraryFile(handle);
  return ok;
}

namespace {
void HeaderBytes(const DataFileBuffer& file, const int at[3], uint8_t out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = file.buffer[static_cast<size_t>(at[i])];
}
}  // namespace

bool UnscrambleDataFile(const char* name, DataFileBuffer& file, const DataFileHeaderLayout& header) {
  if (file.buffer.size() < static_cast<size_t>(header.size)) return false;
  uint8_t key[3];
  HeaderBytes(file, header.keyAt, key);
  // Mode 0 neither takes nor compares a sum, so no check array is needed; the comparison waits
  // until parsing has found the end.
  ScrambleDataBuffer(name, file.buffer.data(), header.size, static_cast<int32_t>(file.buffer.size()), 3, key, 0,
                     nullptr);
  file.cursor = header.size;
  return true;
}

bool DataFileIsWhole(const DataFileBuffer& file, const DataFileHeaderLayout& header) {
  if (file.overrun || file.buffer.size() < static_cast<size_t>(header.size)) return false;
  uint8_t key[3], check[3];
  HeaderBytes(file, header.keyAt, key);
  HeaderBytes(file, header.checkAt, check);
  // With three zero key bytes the scrambler returns before taking a sum, so there is none to
  // compare.
  if (!header.checked || (key[0] == 0 && key[1] == 0 && key[2] == 0)) return true;
  int32_t end = file.cursor > header.size ? file.cursor : header.size;
  // The sum keeps 8 bits: body bytes 10, 20 and 250 give 24.
  return SumDataBytes(file.buffer.data(), header.size, end) == check[0];
}

void FinishDataFile(const char* name, const DataFileBuffer& file, const DataFileHeaderLayout& header) {
  if (!DataFileIsWhole(file, header)) ReportDamagedDataFile(name);
}

void ScrambleNewDataFile(const char* name, DataFileBuffer& file, const DataFileHeaderLayout& header, uint32_t seed) {
  SeedRuntimeRandom(seed);
  uint8_t key[3];
  for (int draw = 0; draw < 2; ++draw) {
    for (uint8_t& k : key) k = static_cast<uint8_t>((NextRuntimeRandom() & 0xFF0) / 16);
    if (key[0] != 0 || key[1] != 0 || key[2] != 0) break;
  }
  uint8_t check[3] = {0, 0, 0};
  // The cursor must stand at the body's end. This call also moves the random source on, so the
  // header filler drawn below depends on its coming first.
  ScrambleDataBuffer(name, file.buffer.data(), header.size, file.cursor, 3, key, -3, check);
  for (int32_t i = 0; i < header.size; ++i) {
    file.buffer[static_cast<size_t>(i)] = static_cast<uint8_t>((NextRuntimeRandom() & 0xFF00) / 256);
  }
  // Placed after the filler, which covers the whole header.
  for (int i = 0; i < 3; ++i) {
    file.buffer[static_cast<size_t>(header.keyAt[i])] = key[i];
    file.buffer[static_cast<size_t>(header.checkAt[i])] = check[i];
  }
}

#include "game/data/files/data_file_io.h"

#include "engine/core/api.h"
#include "game/data/files/data_scramble.h"

bool ReadWholeDataFile(const char* name, DataFileBuffer& file) {
  int handle = ApiOpenLibraryFile(name, 0);
  if (handle == 0) return false;
  int size = ApiGetFileSizeByName(name);
  bool ok = size >= 0;
  if (ok) {
    file.Reset(static_cast<size_t>(size));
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
  ScrambleDataBuffer(name, file.buffer.data(), header.size, static_cast<int32_t>(file.buffer.size()),
                     3, key, 0, nullptr);
  file.cursor = header.size;
  return true;
}

void FinishDataFile(const char* name, const DataFileBuffer& file, const DataFileHeaderLayout& header) {
  if (file.overrun || file.buffer.size() < static_cast<size_t>(header.size)) {
    ReportDamagedDataFile(name);
  }
  uint8_t key[3], check[3];
  HeaderBytes(file, header.keyAt, key);
  HeaderBytes(file, header.checkAt, check);
  if (!header.checked || (key[0] == 0 && key[1] == 0 && key[2] == 0)) return;
  int32_t end = file.cursor > header.size ? file.cursor : header.size;
  if (SumDataBytes(file.buffer.data(), header.size, end) != check[0]) ReportDamagedDataFile(name);
}

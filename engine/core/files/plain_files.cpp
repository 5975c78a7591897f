// The plain set's file operations: open, close, tell, seek, read, end of file
// and idle, synchronous or through the file's FileAccessThread.
#include "engine/core/files/plain_files.h"

#include "engine/core/files/plain_file_record.h"
#include "engine/core/library/heap.h"
#include "platform/files/files.h"
#include "platform/handle_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_object.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

HandleTable<PlainFileRecord>& OpenFiles() {
  static HandleTable<PlainFileRecord> table;
  return table;
}

PlainFileRecord* FindRecord(int handle) { return OpenFiles().Find(handle); }

// Opens the name for reading and takes its size; files of 2 GB and more do not
// fit the int positions of the file table and are refused.
HANDLE OpenForReading(const char* name, int* size) {
  HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!IsRealHandle(file)) return nullptr;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  if (high != 0 || low > static_cast<DWORD>(INT_MAX)) {
    CloseHandle(file);
    return nullptr;
  }
  *size = static_cast<int>(low);
  return file;
}

// The absolute target of a seek; false when it is not a position 0..INT_MAX.
bool SeekTarget(const PlainFileRecord& r, int offset, int origin, int* target) {
  int64_t base = 0;
  if (origin == kSeekFromCurrent)
    base = r.position;
  else if (origin == kSeekFromEnd)
    base = r.size;
  const int64_t t = base + offset;
  if (t < 0 || t > INT_MAX) return false;
  *target = static_cast<int>(t);
  return true;
}

}  // namespace

int OpenPlainFile(const char* name, int readCache, int /*unused*/, int asynchronous) {
  if (!name) return 0;
  auto* r = static_cast<PlainFileRecord*>(AllocZeroedMemory(sizeof(PlainFileRecord), __FILE__, __LINE__));
  if (!r) return 0;
  r->readCache = readCache ? 1 : 0;
  r->asynchronous = asynchronous ? 1 : 0;
  r->threaded = (r->readCache || r->asynchronous) ? 1 : 0;

  HANDLE file = OpenForReading(name, &r->size);
  if (!file) {
    FreeMemory(r);
    return 0;
  }
  if (r->threaded) {
    // The probe only took the size; the thread opens the file for itself.
    CloseHandle(file);
    r->name = name;
    const bool started = StartFileAccessThread(r);
    r->name = nullptr;
    if (!started) {
      FreeMemory(r);
      return 0;
    }
  } else {
    r->file = file;
  }
  const int handle = OpenFiles().Add(r);
  if (handle <= 0) {  // the table is full: give everything back
    if (r->threaded)
      StopFileAccessThread(r);
    else
      CloseHandle(r->file);
    FreeMemory(r);
    return 0;
  }
  return handle;
}

int ClosePlainFile(int handle) {
  PlainFileRecord* r = OpenFiles().Remove(handle);
  if (!r) return -1;
  int result = 0;
  if (r->threaded) {
    StopFileAccessThread(r);
  } else if (!CloseHandle(r->file)) {
    result = -1;
  }
  FreeMemory(r);
  return result;
}

int TellPlainFile(int handle) {
  const PlainFileRecord* r = FindRecord(handle);
  return r ? r->position : -1;
}

int SeekPlainFile(int handle, int offset, int origin) {
  PlainFileRecord* r = FindRecord(handle);
  int target = 0;
  if (!r || !SeekTarget(*r, offset, origin, &target)) return -1;
  if (r->threaded) {
    WaitForFileCommand(r);
    r->seekPosition = target;
    BeginFileCommand(r, kFileCommandSeek);
  } else if (SetFilePointer(r->file, target, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    return -1;
  }
  r->position = target;
  r->endOfFile = 0;
  return 0;
}

size_t ReadPlainFile(void* buffer, size_t elementSize, size_t count, int handle) {
  PlainFileRecord* r = FindRecord(handle);
  if (!r || elementSize == 0) return 0;
  const int64_t left = int64_t{r->size} - r->position;
  if (left <= 0 || static_cast<uint64_t>(left) < elementSize) {
    r->endOfFile = 1;
    return 0;
  }
  const size_t elements = std::min(count, static_cast<size_t>(left) / elementSize);
  const int bytes = static_cast<int>(elements * elementSize);  // at most `left`
  if (bytes == 0) return 0;
  if (r->threaded) {
    WaitForFileCommand(r);
    r->readDestination = static_cast<uint8_t*>(buffer);
    r->readPosition = r->position;
    r->readSize = bytes;
    BeginFileCommand(r, kFileCommandRead);
    if (!r->asynchronous) WaitForFileCommand(r);
    r->position += bytes;
    return elements;
  }
  // A file that shrank since it was opened gives fewer bytes: report only the
  // whole elements that arrived and keep the position where the system has it.
  DWORD got = 0;
  if (!ReadFile(r->file, buffer, static_cast<DWORD>(bytes), &got)) return 0;
  r->position += static_cast<int>(got);
  return got / elementSize;
}

int QueryPlainFileEof(int handle) {
  const PlainFileRecord* r = FindRecord(handle);
  return (r && r->endOfFile) ? -1 : 0;
}

int IsPlainFileIdle(int handle) {
  PlainFileRecord* r = FindRecord(handle);
  if (!r || !r->threaded) return 1;
  return WaitForSingleObject(r->doneEvent, 0) == WAIT_OBJECT_0 ? 1 : 0;
}

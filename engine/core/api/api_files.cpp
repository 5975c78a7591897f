// The API entries for files: each runs under ApiLock.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/files/file_table.h"
#include "engine/core/files/text_line_reader.h"

int ApiOpenLibraryFile(const char* name, int asynchronous) {
  ApiLockScope lock;
  // Any nonzero flag is passed on as 1, so 5 opens the file just as 1 does.
  return OpenLibraryFile(name, 0, 1, asynchronous != 0 ? 1 : 0);
}

// Measures the file by seeking to its end and taking the position there: 300 bytes give 300. One
// lock scope spans the open, seek, tell and close.
int ApiGetFileSizeByName(const char* name) {
  ApiLockScope lock;
  const int handle = OpenLibraryFile(name, 0, 1, 0);
  // A handle of 0 means the open failed; -1 keeps that apart from an empty file's 0, and there is
  // nothing to close.
  if (handle == 0) return -1;
  SeekLibraryFile(handle, 0, kSeekFromEnd);
  const int size = TellLibraryFile(handle);
  CloseLibraryFile(handle);
  return size;
}

int ApiGetLibraryFileSize(int handle) {
  ApiLockScope lock;
  return QueryLibraryFileSize(handle);
}

int ApiReadLibraryFile(void* buffer, size_t size, int handle) {
  ApiLockScope lock;
  return static_cast<int>(ReadLibraryFile(buffer, size, 1, handle));
}

int ApiReadTextLine(char* buffer, int size, int handle) {
  ApiLockScope lock;
  return ReadTextLine(buffer, size, handle);
}

int ApiCloseLibraryFile(int handle) {
  ApiLockScope lock;
  return CloseLibraryFile(handle);
}

int ApiIsLibraryFileAtEnd(int handle) {
  ApiLockScope lock;
  return IsLibraryFileAtEnd(handle);
}

int ApiEnableArchiveAccess(int flag) {
  ApiLockScope lock;
  return EnableArchiveAccess(flag);
}

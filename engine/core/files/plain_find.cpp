// The plain set's folder operations: current folder and folder searches. A
// search handle is an int from a handle table, -1 when nothing matches.
#include "engine/core/files/file_find_info.h"
#include "engine/core/files/plain_files.h"
#include "platform/files/files.h"
#include "platform/handle_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/kernel_object.h"

namespace {

// Reads and changes the process's current folder and runs folder searches. A search goes first,
// next, close on one int: the first call stores the system's search handle in the table kept here,
// the next call looks it up, and the close takes it out before releasing it.
HandleTable<KernelObject>& Searches() {
  static HandleTable<KernelObject> table;
  return table;
}

}  // namespace

int ChangePlainDirectory(const char* path) { return SetCurrentDirectoryA(path); }

int GetPlainDirectory(std::string* folder) {
  *folder = CurrentFolderName();
  return static_cast<int>(folder->size());
}

int FindFirstPlainFile(const char* pattern, FileFindInfo* info) {
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(pattern, &data);
  if (!IsRealHandle(search)) return -1;
  const int handle = Searches().Add(search);
  // Without a table entry the caller would have no int to close this search with, so it is ended
  // here.
  if (handle <= 0) {
    FindClose(search);
    return -1;
  }
  if (info) FillFileFindInfo(data, info);
  return handle;
}

int FindNextPlainFile(int findHandle, FileFindInfo* info) {
  HANDLE search = Searches().Find(findHandle);
  WIN32_FIND_DATAA data{};
  // -1 stands for an unknown handle as well as for the end of the matches; the search stays in the
  // table either way until it is closed.
  if (!search || !FindNextFileA(search, &data)) return -1;
  if (info) FillFileFindInfo(data, info);
  return 0;
}

int FindClosePlainFile(int findHandle) {
  HANDLE search = Searches().Remove(findHandle);
  if (!search || !FindClose(search)) return -1;
  return 0;
}

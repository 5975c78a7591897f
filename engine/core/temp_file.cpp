// CreateTempFile: a fresh empty file in the system's temporary folder.
#include "engine/core/file_paths.h"

#include "platform/files.h"
#include "platform/kernel_object.h"

#include <cstring>

// outPath may be null; otherwise it needs room for the path and its terminator, and is written
// only on success. The handle is for writing and shares the file with nobody.
HANDLE CreateTempFile(char* outPath) {
  constexpr DWORD kFolderSize = 256;
  char folder[kFolderSize] = {};
  const DWORD length = GetTempPathA(kFolderSize, folder);
  if (length == 0 || length >= kFolderSize) return nullptr;
  if (folder[length - 1] != '\\' && folder[length - 1] != '/') {
    if (length + 1 >= kFolderSize) return nullptr;
    folder[length] = '\\';
    folder[length + 1] = '\0';
  }
  char name[MAX_PATH] = {};
  if (GetTempFileNameA(folder, "tmp", 0, name) == 0) return nullptr;
  char path[MAX_PATH] = {};
  if (BuildFullPath(name, path, nullptr) != 0) {
    DeleteFileA(name);
    return nullptr;
  }
  // With unique number 0, GetTempFileNameA has already created the file, and CREATE_NEW fails on
  // an existing one.
  DeleteFileA(path);
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, CREATE_NEW);
  if (!IsRealHandle(file)) return nullptr;
  if (outPath) std::memcpy(outPath, path, std::strlen(path) + 1);
  return file;
}

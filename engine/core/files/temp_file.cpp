// CreateTempFile: a fresh empty file in the system's temporary folder.
#include "engine/core/files/file_paths.h"

#include "platform/files/files.h"
#include "platform/kernel/kernel_object.h"

// Has the system make a uniquely named file in the temporary folder, then opens it by its full
// path and hands the open handle, and on request the path, to the caller.
HANDLE CreateTempFile(std::string* outPath) {
  const DWORD size = GetTempPathA(0, nullptr);
  if (size == 0) return nullptr;
  std::string folder(size, '\0');
  const DWORD length = GetTempPathA(size, folder.data());
  if (length == 0 || length >= size) return nullptr;
  folder.resize(length);
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  std::string name;
  if (GetTempFileNameA(folder.c_str(), "tmp", 0, &name) == 0) return nullptr;
  std::string path;
  if (BuildFullPath(name.c_str(), &path, nullptr) != 0) {
    // With 0 as its number, GetTempFileNameA has already created the file, so giving up here means
    // deleting it.
    DeleteFileA(name.c_str());
    return nullptr;
  }
  HANDLE file = CreateFreshFileA(path.c_str());
  if (!IsRealHandle(file)) return nullptr;
  if (outPath) *outPath = std::move(path);
  return file;
}

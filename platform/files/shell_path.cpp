/*
 * Tells whether a Windows path names a folder from the attributes that GetFileAttributesA reports
 * for it.
 */
#include "platform/files/shell_path.h"

#include "platform/files/files.h"

BOOL PathIsDirectoryA(const char* path) {
  if (!path) return FALSE;
  const DWORD attributes = GetFileAttributesA(path);
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
  // first.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
  return static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY);
}

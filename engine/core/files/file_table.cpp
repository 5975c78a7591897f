// The table in force, its thunks and the choice between the built-in sets.
#include "engine/core/files/file_table.h"

#include "engine/core/files/plain_files.h"

namespace {

FileFunctionTable g_table = kPlainFileSet;
int g_plainFiles = 0;
bool g_archiveSetRegistered = false;
FileFunctionTable g_archiveSet = {};

// Since idle is left out, a table that differs from the built-in set only there still counts as
// built-in and is replaced when the selection changes.
bool SameSlotsExceptIdle(const FileFunctionTable& a, const FileFunctionTable& b) {
  return a.open == b.open && a.close == b.close && a.tell == b.tell && a.seek == b.seek && a.read == b.read &&
         a.eof == b.eof && a.changeDirectory == b.changeDirectory && a.getDirectory == b.getDirectory &&
         a.findFirst == b.findFirst && a.findNext == b.findNext && a.findClose == b.findClose;
}

}  // namespace

int OpenLibraryFile(const char* name, int readCache, int unused, int asynchronous) {
  return g_table.open(name, readCache, unused, asynchronous);
}
int CloseLibraryFile(int handle) { return g_table.close(handle); }
int TellLibraryFile(int handle) { return g_table.tell(handle); }
int SeekLibraryFile(int handle, int offset, int origin) { return g_table.seek(handle, offset, origin); }
size_t ReadLibraryFile(void* buffer, size_t elementSize, size_t count, int handle) {
  return g_table.read(buffer, elementSize, count, handle);
}
int QueryLibraryFileEof(int handle) { return g_table.eof(handle); }
int IsLibraryFileIdle(int handle) { return g_table.idle(handle); }
int ChangeLibraryDirectory(const char* path) { return g_table.changeDirectory(path); }
int GetLibraryDirectory(std::string* folder) { return g_table.getDirectory(folder); }
int FindFirstLibraryFile(const char* pattern, FileFindInfo* info) { return g_table.findFirst(pattern, info); }
int FindNextLibraryFile(int findHandle, FileFindInfo* info) { return g_table.findNext(findHandle, info); }
int FindCloseLibraryFile(int findHandle) { return g_table.findClose(findHandle); }

const FileFunctionTable& GetBuiltInFileSet(int plainFiles) {
  if (plainFiles == 0 && g_archiveSetRegistered) return g_archiveSet;
  return kPlainFileSet;
}

int InstallFileFunctionTable(const FileFunctionTable* table) {
  // The slots are copied, so the caller's structure need not outlive the call.
  g_table = table ? *table : GetBuiltInFileSet(g_plainFiles);
  return 0;
}

int IsDefaultFileTableInstalled() { return SameSlotsExceptIdle(g_table, GetBuiltInFileSet(g_plainFiles)) ? 1 : 0; }

int EnableArchiveAccess(int flag) {
  // The stored flag is the inverse of the argument: a non-zero flag turns archives on and stores
  // 0.
  const int plainFiles = flag == 0 ? 1 : 0;
  if (g_plainFiles == plainFiles) return 0;
  // This must be asked before g_plainFiles changes, because the check compares the table with the
  // set that flag selects. Asked afterwards, the old built-in set would pass for a caller's own
  // table and stay installed.
  const bool builtInInstalled = IsDefaultFileTableInstalled() != 0;
  g_plainFiles = plainFiles;
  if (builtInInstalled) InstallFileFunctionTable(nullptr);
  return 0;
}

int GetPlainFilesFlag() { return g_plainFiles; }

void RegisterArchiveAwareFileSet(const FileFunctionTable* set) {
  // Asked before the registration changes, for the same reason as in EnableArchiveAccess. On a
  // first registration with the flag at 0, the table still holds the plain set, which is what the
  // flag selects so far; the check succeeds and the new set is installed below.
  const bool builtInInstalled = IsDefaultFileTableInstalled() != 0;
  g_archiveSetRegistered = set != nullptr;
  g_archiveSet = set ? *set : FileFunctionTable{};
  if (builtInInstalled) InstallFileFunctionTable(nullptr);
}

int QueryLibraryFileSize(int handle) {
  const int position = TellLibraryFile(handle);
  // Leaving here avoids moving a file whose position could not be read and so could not be
  // restored.
  if (position < 0) return -1;
  SeekLibraryFile(handle, 0, kSeekFromEnd);
  const int size = TellLibraryFile(handle);
  SeekLibraryFile(handle, position, kSeekFromStart);
  return size;
}

// Compares positions instead of asking the eof slot, so an empty file counts as at its end before
// a read has met it.
int IsLibraryFileAtEnd(int handle) { return TellLibraryFile(handle) == QueryLibraryFileSize(handle) ? 1 : 0; }

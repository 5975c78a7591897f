// The replaceable table of file operations through which the library and the
// game read every file. Two built-in sets fill it: the plain set over files on
// disk (plain_files.h) and the archive-aware set, which looks for a resource
// archive beside each folder first. The public thunks below jump through the
// table, so a change of table takes effect at once.
//
// A file handle is an opaque int, 0 on a failed open: a plain-set handle is a
// small positive int from a handle table, an archive-aware handle is its slot
// | 0xF0000000 (negative). The two never collide.
#pragma once

#include <cstddef>
#include <string>

// What the find operations report about one folder entry.
struct FileFindInfo {
  char name[260];   // Shift-JIS
  int isDirectory;  // 1 when the entry is a folder (attribute bit 0x10)
  int sizeLow;
  int sizeHigh;
  int creationDate[6];  // year, month, day, hour, minute, second, local time
  int lastWriteDate[6];
};

// Origins of a seek.
constexpr int kSeekFromStart = 0;
constexpr int kSeekFromCurrent = 1;
constexpr int kSeekFromEnd = 2;

// The twelve file operations, in slot order.
struct FileFunctionTable {
  // name, read-cache flag, a flag without effect (callers pass 1), asynchronous
  // flag; the handle, 0 on failure.
  int (*open)(const char* name, int readCache, int unused, int asynchronous);
  int (*close)(int handle);                         // 0, or -1
  int (*tell)(int handle);                          // position
  int (*seek)(int handle, int offset, int origin);  // 0, or -1
  // whole elements read: none when not one whole element remains
  size_t (*read)(void* buffer, size_t elementSize, size_t count, int handle);
  int (*eof)(int handle);   // non-zero once a read met the end
  int (*idle)(int handle);  // 1 when no background command is pending
  int (*changeDirectory)(const char* path);
  int (*getDirectory)(std::string* folder);                   // the whole folder
  int (*findFirst)(const char* pattern, FileFindInfo* info);  // -1: no match
  int (*findNext)(int findHandle, FileFindInfo* info);        // 0, -1 at the end
  int (*findClose)(int findHandle);                           // 0, or -1
};

// Public thunks: each runs the slot of the table in force.
int OpenLibraryFile(const char* name, int readCache, int unused, int asynchronous);
int CloseLibraryFile(int handle);
int TellLibraryFile(int handle);
int SeekLibraryFile(int handle, int offset, int origin);
size_t ReadLibraryFile(void* buffer, size_t elementSize, size_t count, int handle);
int QueryLibraryFileEof(int handle);
int IsLibraryFileIdle(int handle);
int ChangeLibraryDirectory(const char* path);
int GetLibraryDirectory(std::string* folder);
int FindFirstLibraryFile(const char* pattern, FileFindInfo* info);
int FindNextLibraryFile(int findHandle, FileFindInfo* info);
int FindCloseLibraryFile(int findHandle);

// Copies a caller's twelve slots into the table; with null installs the
// built-in set that the plain-files flag selects. Returns 0.
int InstallFileFunctionTable(const FileFunctionTable* table);
// 1 when the table holds the built-in set that the plain-files flag selects
// (the idle slot is not compared), else 0.
int IsDefaultFileTableInstalled();
// Switches between the archive-aware (flag non-zero) and the plain set. The
// built-in set is replaced only when it is the one installed: a caller's own
// table stays in place. Returns 0.
int EnableArchiveAccess(int flag);
// The size of an open file (its end's position), -1 for a handle that is not
// open. Leaves the position as it was.
int QueryLibraryFileSize(int handle);
// 1 when the file's position is at its end, else 0. Leaves the position as it was.
int IsLibraryFileAtEnd(int handle);

// The plain-files flag: 1 = plain set, 0 = archive-aware set (the start value).
int GetPlainFilesFlag();

// The seam for the archive-aware set, which lives in its own files: it
// registers its slots here (null forgets them). Until a set is registered,
// selecting the archive-aware set selects the plain set. When the table held
// the built-in set of the flag, it is reinstalled with the new selection.
void RegisterArchiveAwareFileSet(const FileFunctionTable* set);
// The built-in set selected by a plain-files flag value.
const FileFunctionTable& GetBuiltInFileSet(int plainFiles);

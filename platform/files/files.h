// File and folder stand-ins over POSIX, behind the path resolver.
//
// Names are Windows paths in Shift-JIS: '\' or '/' separators, any letter
// case, doubled separators. A relative name is taken from the current folder,
// which is a value kept here (the process never calls chdir). Each component
// is matched against the disk, where a name may be stored as UTF-8 or as raw
// Shift-JIS bytes: first exactly, then without regard to letter case. New
// files and folders are created with UTF-8 names. Folder listings are cached
// and come in a fixed order.
#pragma once

#include "platform/win_types.h"

#include <memory>
#include <string>

// CreateFileA access, share and creation values.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// Returns INVALID_HANDLE_VALUE on failure. Sharing is accepted and ignored.
// Folders, non-regular files and writing to a read-only file are refused.
HANDLE CreateFileA(const char* name, DWORD access, DWORD share, DWORD creation);
// Makes a new, empty file of its own under the name, open for writing: the
// one way a file is made anew (a temporary file written whole and then
// renamed into place, a movie's copy, the log). What stands under the name
// is removed first (a file, or a link whatever it leads to: the link
// itself, never what it names), then the file is created exclusively, so
// no write through the handle reaches another file. A folder or a
// read-only file under the name is left alone and the call fails, as
// CREATE_ALWAYS fails on them.
HANDLE CreateFreshFileA(const char* name);
// A read that meets the end succeeds with fewer bytes (none at the end).
BOOL ReadFile(HANDLE file, void* buffer, DWORD size, DWORD* bytesRead);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD size, DWORD* bytesWritten);
// Moves the file position; returns the new low 32 bits (the high part goes to
// *distanceHigh) or INVALID_SET_FILE_POINTER for a position before the start,
// or past 4 GiB when no high part is given.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL FlushFileBuffers(HANDLE file);
// Starts the disk's write-back of what was written to the file since the
// last call (from where that call's range ended to the file's end) and
// returns without waiting for it to reach the disk. First it waits until
// the write-back of everything more than kWriteBackSlackBytes (4 MiB,
// write_back.h) before that range is done: a disk that stays within that
// of the writer never blocks a call, and one that falls further behind
// makes a call wait for the write-back of no more bytes than the previous
// call's range held (and the queue of the disk). A writer that calls it
// every MiB or so keeps the disk close behind it and leaves a flush at its
// end at most the slack, the last range and what came after it to write;
// the flush is still what puts the file on the disk. TRUE when started (or
// nothing new was written); FALSE for a handle that is no open file or
// when the system refused.
BOOL StartFileWriteBack(HANDLE file);

BOOL DeleteFileA(const char* name);
BOOL CreateDirectoryA(const char* name);
BOOL RemoveDirectoryA(const char* name);
// Replaces an existing target in one step (rename over it).
BOOL MoveFileReplaceA(const char* from, const char* to);
// Copies a file over the target (FALSE when failIfExists and the target
// exists, or when the target is a folder or read-only). The copy is written
// beside the target, out to the disk, and renamed over it in one step: a copy
// that fails leaves the target as it was and no part of the copy behind.
BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists);
// Makes the entries of the folder that holds the named file (a file made or
// renamed there) last through a power cut, as writing a file's own data out
// does for its bytes. False when the folder cannot be opened or flushed.
BOOL FlushFolderOfFile(const char* name);

// A 64-bit count in the form the disk-space call reports it.
struct ULARGE_INTEGER {
  uint64_t QuadPart;
};
// Bytes free to this process, all bytes and all free bytes of the disk that
// holds the folder (the current folder when null); any output may be null.
// False when the folder does not exist.
BOOL GetDiskFreeSpaceExA(const char* folder, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree);
DWORD GetFileAttributesA(const char* name);

// The current folder value, as an absolute path with '/' separators. Like the
// other functions that report a string: the length when it fits with its
// terminating zero, else the size needed.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
// The same text whole, whatever its length.
std::string CurrentFolderName();
BOOL SetCurrentDirectoryA(const char* path);

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  char cFileName[MAX_PATH];  // Shift-JIS
};
// '*' and '?' match as Windows does ("*.*" matches every name, a name without
// a dot matches "*."). Returns INVALID_HANDLE_VALUE when nothing matches.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// TMPDIR (when absolute) or "/tmp", with a trailing '/'.
DWORD GetTempPathA(DWORD size, char* buffer);
// Creates an empty file "<path><prefix><hex>.tmp" and writes its name, of any
// length; returns the unique number used, 0 on failure. A non-zero `unique`
// only builds the name. The prefix is cut to three characters.
DWORD GetTempFileNameA(const char* path, const char* prefix, DWORD unique, std::string* name);

// The on-disk path (UTF-8 or raw bytes as stored) that a Windows path names;
// for a name that does not exist, the path it would be created under. Empty
// when a folder on the way is missing.
std::string ResolveWindowsPath(const char* name);
// Forgets every cached folder listing (after a change made outside this layer).
void FlushPathCache();

// While one lives on a thread, the names opened there remember the disk folder
// each of their leading folders resolved to and the listings read, and a
// later name that begins with the same folders starts from there: a run of
// opens along one path (a file tried beside every folder of it) looks each
// folder up and checks each listing once instead of once an open. A
// remembered folder counts as taken from the cache unchecked: a call that
// finds it gone resolves the name again with every folder checked. Meant for
// the few opens of one operation (a file that appears meanwhile may be
// missed); what it remembers goes with it. Scopes nest, the innermost
// remembering.
class FolderWalkMemo {
public:
  FolderWalkMemo();
  ~FolderWalkMemo();
  FolderWalkMemo(const FolderWalkMemo&) = delete;
  FolderWalkMemo& operator=(const FolderWalkMemo&) = delete;

  struct Remembered;  // kept by the path resolver
  Remembered& remembered() { return *remembered_; }
  // The scope that remembers for this thread, or null.
  static FolderWalkMemo* Active();

private:
  FolderWalkMemo* outer_;
  std::unique_ptr<Remembered> remembered_;
};

// True when what the name names, resolved as the functions above resolve it
// (from the current folder; "..", doubled separators and letter case as
// Windows takes them), is the folder or lies inside it once every link on
// the way is followed; folders on the way that do not exist yet (or are
// files) count by the names they would be made under. False when the folder
// does not exist, a link on the way leads nowhere, or either name cannot be
// resolved.
bool LiesInsideFolder(const char* name, const char* folder);

// The plain file set: files on disk through the platform's file calls, each
// either synchronous or served by its own FileAccessThread (read cache or
// asynchronous reads). Handles are ints from a handle table, never 0 and never
// negative, so they do not collide with archive file handles.
#pragma once

#include "engine/core/files/file_table.h"

int OpenPlainFile(const char* name, int readCache, int unused, int asynchronous);
int ClosePlainFile(int handle);
int TellPlainFile(int handle);
int SeekPlainFile(int handle, int offset, int origin);
size_t ReadPlainFile(void* buffer, size_t elementSize, size_t count, int handle);
int QueryPlainFileEof(int handle);
int IsPlainFileIdle(int handle);
int ChangePlainDirectory(const char* path);
int GetPlainDirectory(std::string* folder);
int FindFirstPlainFile(const char* pattern, FileFindInfo* info);
int FindNextPlainFile(int findHandle, FileFindInfo* info);
int FindClosePlainFile(int findHandle);

// clang-format off
constexpr FileFunctionTable kPlainFileSet = {
    OpenPlainFile,       ClosePlainFile,     TellPlainFile,         SeekPlainFile,
    ReadPlainFile,       QueryPlainFileEof,  IsPlainFileIdle,       ChangePlainDirectory,
    GetPlainDirectory,   FindFirstPlainFile, FindNextPlainFile,     FindClosePlainFile,
};
// clang-format on

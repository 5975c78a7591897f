// The archive-aware file set: each name is first resolved to a resource
// archive beside one of its leading folders and read from it; only a name
// with no such archive opens as a plain file. A handle is its slot |
// 0xF0000000; a slot may hold an archive entry or a plain file.
#pragma once

#include "engine/core/files/file_table.h"

constexpr int kMaxArchiveFiles = 512;

int ArchiveAwareOpen(const char* name, int readCache, int unused, int asynchronous);
int ArchiveAwareClose(int handle);
int ArchiveAwareTell(int handle);
int ArchiveAwareSeek(int handle, int offset, int origin);
// Returns the whole elements read, as the plain set does: when not one whole
// element remains, nothing is read, the end is flagged and 0 returned.
size_t ArchiveAwareRead(void* buffer, size_t elementSize, size_t count, int handle);
int ArchiveAwareEof(int handle);
int ArchiveAwareIdle(int handle);
int ArchiveAwareChangeDirectory(const char* path);
int ArchiveAwareGetDirectory(std::string* folder);
int ArchiveAwareFindFirst(const char* pattern, FileFindInfo* info);
int ArchiveAwareFindNext(int findHandle, FileFindInfo* info);
int ArchiveAwareFindClose(int findHandle);

// clang-format off
constexpr FileFunctionTable kArchiveAwareFileSet = {
    ArchiveAwareOpen,        ArchiveAwareClose,     ArchiveAwareTell,
    ArchiveAwareSeek,        ArchiveAwareRead,      ArchiveAwareEof,
    ArchiveAwareIdle,        ArchiveAwareChangeDirectory,
    ArchiveAwareGetDirectory, ArchiveAwareFindFirst, ArchiveAwareFindNext,
    ArchiveAwareFindClose,
};
// clang-format on

// Forgets every open archive file and search (manager start-up).
void ResetArchiveFiles();
void ResetArchiveSearches();

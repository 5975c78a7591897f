// The open steps shared by CreateFileA, CreateFreshFileA, CopyFileA and
// GetTempFileNameA.
#pragma once

#include "platform/win_types.h"

#include <string>

enum class OpenFailure { None, Exists, Other };

// Opens or creates a regular file by its Windows name with CreateFileA's
// access and creation values; returns the descriptor, or -1 and the reason.
int OpenFileDescriptor(const char* name, DWORD access, DWORD creation, OpenFailure& failure);
// Creates a new regular file at a disk path with CreateFileA's access
// value: the one way this layer makes a file. Whatever stands at the path (a
// file, a link, whole or dangling) makes it fail with EEXIST: nothing there
// is opened, truncated or followed. The descriptor, or -1 with errno.
int CreateExclusiveDiskFile(const std::string& disk, DWORD access);

// The open step shared by CreateFileA and GetTempFileNameA.
#pragma once

#include "platform/win_types.h"

enum class OpenFailure { None, Exists, Other };

// Opens or creates a regular file by its Windows name with CreateFileA's
// access and creation values; returns the descriptor, or -1 and the reason.
int OpenFileDescriptor(const char* name, DWORD access, DWORD creation, OpenFailure& failure);

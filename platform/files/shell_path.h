// The shell's light-weight path test that the game calls itself.
#pragma once

#include "platform/win_types.h"

// FILE_ATTRIBUTE_DIRECTORY when the Windows path (resolved as the file calls
// resolve it, a relative one from the current folder) names an existing
// folder; FALSE for a file, a missing path or a null name.
BOOL PathIsDirectoryA(const char* path);

// Absolute paths and temporary files.
#pragma once

#include "platform/win_types.h"

// Makes path absolute against base (null: the current folder, through the file
// function table) into out, which holds MAX_PATH bytes. Windows rules: a
// leading separator starts at the root of base's drive, "X:" names a drive,
// anything else continues from base; "." is skipped, ".." drops the last
// component (never the drive), a final component is taken as it stands. A
// base without a drive ("/home/u/game") is a POSIX path: a leading separator
// then starts at "/", and components are joined with '/'. With a null path
// out is base. Returns 0, or -1 on an empty component or a result that does
// not fit.
int BuildFullPath(const char* path, char* out, const char* base);

// Creates a new empty file in the system's temporary folder, open for
// writing, and copies its absolute path to outPath (MAX_PATH bytes) when not
// null. Returns the file, or null on failure.
HANDLE CreateTempFile(char* outPath);

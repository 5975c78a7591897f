// Absolute paths and temporary files.
#pragma once

#include "platform/win_types.h"

#include <string>

// Makes path absolute against base (null: the current folder, through the file
// function table) into out; neither has a limit on its length. Windows rules: a
// leading separator starts at the root of base's drive, "X:" names a drive,
// anything else continues from base; "." is skipped, ".." drops the last
// component (never the drive), a final component is taken as it stands. A
// base without a drive ("/home/u/game") is a POSIX path: a leading separator
// then starts at "/", and components are joined with '/'. With a null path
// out is base. Returns 0, or -1 (out unchanged) on an empty component.
int BuildFullPath(const char* path, std::string* out, const char* base);

// Creates a new empty file in the system's temporary folder, open for
// writing, and gives its absolute path to outPath when not null. Returns the
// file, or null on failure.
HANDLE CreateTempFile(std::string* outPath);

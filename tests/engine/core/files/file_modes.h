// The three ways a plain file can be opened, for tests that run over each.
#pragma once

#include <ostream>
#include <string>

struct FileMode {
  const char* name;
  int readCache;
  int asynchronous;
};

inline constexpr FileMode kFileModes[] = {
    {"Synchronous", 0, 0},
    {"ReadCache", 1, 0},
    {"Asynchronous", 0, 1},
};

inline std::string FileModeName(const FileMode& mode) { return mode.name; }
inline void PrintTo(const FileMode& mode, std::ostream* out) { *out << mode.name; }

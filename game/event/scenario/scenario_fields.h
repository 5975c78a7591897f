// The line reading and preparation shared by scenario scripts, list files,
// data files and dungeon files. Lines come through the API's line reader
// with a fixed buffer (a longer line comes on as the next). Preparation:
// spaces removed, commas turned into field separators (a comma
// right after the start or after another comma leaves the empty-field
// marker "<>"), then the line split at white space into a fixed number of
// fields, missing ones empty and extra ones dropped. Fields have no length
// limit. Numbers are read from fields as leading decimal integers.
#pragma once

#include "engine/core/api.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kScenarioEmptyField = "<>";

// Every scenario file lies under the data folder; paths in the scenario
// records are relative to it.
inline constexpr char kScenarioDataFolder[] = "Data\\";

// Line buffers: scripts, list and dungeon files; data files.
inline constexpr int kScenarioLineBuffer = 512;
inline constexpr int kScenarioDataLineBuffer = 2048;

// Calls visit(line) for each line of the open file until it returns false
// or the reader reports the end. The file stays open.
template <typename Visit>
void ReadScenarioLines(int file, int bufferBytes, Visit visit) {
  std::vector<char> buffer(static_cast<size_t>(bufferBytes));
  int length;
  while ((length = ApiReadTextLine(buffer.data(), bufferBytes, file)) >= 0) {
    if (!visit(std::string_view(buffer.data(), static_cast<size_t>(length)))) return;
  }
}

// The bytes that separate fields and words.
inline bool IsScenarioFieldBreak(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Fields of a script line and of a data-file line.
inline constexpr size_t kScenarioLineFields = 15;

// Returns exactly fieldCount fields.
std::vector<std::string> SplitScenarioFields(std::string_view line, size_t fieldCount);

// An optional sign and the leading digits; 0 without digits. Values beyond
// 32 bits are held at the nearest end.
int32_t ReadScenarioNumber(std::string_view field);

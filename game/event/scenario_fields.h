// The line preparation shared by scenario scripts, data files and dungeon
// files: spaces removed, commas turned into field separators (a comma
// right after the start or after another comma leaves the empty-field
// marker "<>"), then the line split at white space into a fixed number of
// fields, missing ones empty and extra ones dropped. Fields have no length
// limit. Numbers are read from fields as leading decimal integers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kScenarioEmptyField = "<>";

// Fields of a script line and of a data-file line.
inline constexpr size_t kScenarioLineFields = 15;

// Returns exactly fieldCount fields.
std::vector<std::string> SplitScenarioFields(std::string_view line, size_t fieldCount);

// An optional sign and the leading digits; 0 without digits. Values beyond
// 32 bits are held at the nearest end.
int32_t ReadScenarioNumber(std::string_view field);

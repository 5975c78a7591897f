// The variables the scenario layer reads and writes, and the variable-
// database tables it keeps per event and per place.
#pragma once

#include <cstdint>
#include <optional>

// The day counter, and the three parts of the current period that period
// conditions compare with their first, second and third part.
inline constexpr int32_t kScenarioDayVariable = 2100000;
inline constexpr int32_t kScenarioPeriodPart1Variable = 2100005;
inline constexpr int32_t kScenarioPeriodPart2Variable = 2100002;
inline constexpr int32_t kScenarioPeriodPart3Variable = 2100003;
// The index of the choice the player took, set by the game's own events.
inline constexpr int32_t kScenarioChosenChoiceVariable = 2800003;

// Variable-database types: the occurrence table (a row per event: content 0
// its name, 1 how often it started, 2 the day of its latest start) and the
// place table (a row per place: content 0 the number of free events placed
// there, 1 their file names each after a line feed, 2 + 2k and 3 + 2k file
// name and appearance name of the k-th).
inline constexpr int32_t kScenarioOccurrenceType = 17;
inline constexpr int32_t kScenarioPlaceType = 20;
inline constexpr int32_t kOccurrenceName = 0, kOccurrenceCount = 1, kOccurrenceDay = 2;
inline constexpr int32_t kPlaceCount = 0, kPlaceList = 1, kPlaceFirstEntry = 2;

// The variable ID of a variable-database cell; none for a row outside
// 0-9,999 or a content outside 0-99, which no ID of the type reaches.
constexpr std::optional<int32_t> ScenarioTableCell(int32_t type, int64_t row, int64_t content) {
  if (row < 0 || row > 9999 || content < 0 || content > 99) return std::nullopt;
  return static_cast<int32_t>(1100000000 + int64_t{type} * 1000000 + row * 100 + content);
}

/*
 * Counts scenario event starts in the variable database. A name leads through the shared
 * eventNameMap to a row, and ScenarioTableCell turns row and content into the variable ID that is
 * read or written. Recording a start either raises a known row's count or adds a row to both table
 * and map.
 */
#include "game/event/scenario/scenario_occurrences.h"

#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_objects.h"
#include "game/event/scenario/scenario_variables.h"

#include <algorithm>

std::optional<int32_t> FindScenarioOccurrenceRow(const std::string& eventName) {
  const ScenarioNameMap& names = TheScenarioNameMaps->eventNameMap;
  const auto found = names.find(eventName);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

// Gives 0 when the row and content have no variable ID, the same as a stored 0.
int32_t ReadScenarioOccurrence(int32_t row, int32_t content) {
  const std::optional<int32_t> id = ScenarioTableCell(kScenarioOccurrenceType, row, content);
  return id ? ReadIntVariable(*TheVariableStore, *id) : 0;
}

namespace {

// Without a variable ID the value is dropped silently.
void WriteOccurrence(int32_t row, int32_t content, int32_t value) {
  if (const std::optional<int32_t> id = ScenarioTableCell(kScenarioOccurrenceType, row, content)) {
    WriteIntVariable(*TheVariableStore, *id, value);
  }
}

}  // namespace

void RecordScenarioOccurrence(const std::string& eventName) {
  VariableStore& store = *TheVariableStore;
  const int32_t day = ReadIntVariable(store, kScenarioDayVariable);
  if (const std::optional<int32_t> row = FindScenarioOccurrenceRow(eventName)) {
    // Added in 64 bits so that a count of 2147483647 stays there instead of overflowing.
    const int64_t count = int64_t{ReadScenarioOccurrence(*row, kOccurrenceCount)} + 1;
    WriteOccurrence(*row, kOccurrenceCount, static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)));
    WriteOccurrence(*row, kOccurrenceDay, day);
    return;
  }
  // An empty table counts -1 rows: its first event takes row 0.
  const int32_t row = std::max(GetDbDataCount(*TheVariableDatabase, kScenarioOccurrenceType), 0);
  // Entered here so that the next start of this name finds its row without the maps being rebuilt.
  TheScenarioNameMaps->eventNameMap[eventName] = row;
  if (const std::optional<int32_t> id = ScenarioTableCell(kScenarioOccurrenceType, row, kOccurrenceName)) {
    WriteTextVariable(store, *id, eventName);
  }
  WriteOccurrence(row, kOccurrenceCount, 1);
  WriteOccurrence(row, kOccurrenceDay, day);
}

// The places of the variable store, reached by the access operations.
#pragma once

#include "game/data/variable_ids.h"
#include "game/data/variable_store.h"

#include <string>

// Self variables of map events: [map][event][slot]; absent places read 0.
inline int32_t ReadSelfVariable(const VariableStore& store, int32_t map, int32_t id) {
  const int32_t event = variable_ids::SelfEvent(id), slot = variable_ids::SelfSlot(id);
  if (map < 0 || static_cast<size_t>(map) >= store.selfVariables.size()) return 0;
  const auto& events = store.selfVariables[static_cast<size_t>(map)];
  if (static_cast<size_t>(event) >= events.size()) return 0;
  const auto& slots = events[static_cast<size_t>(event)];
  return static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)] : 0;
}
// Map ids at and above this keep no self variables (far above any game's
// map count; bounds the list a damaged save could make grow).
constexpr int32_t kMaxSelfVariableMaps = 65536;
void WriteSelfVariable(VariableStore& store, int32_t map, int32_t id, int32_t value);

// Numeric variables: group = (ID - 2,000,000) div 100,000, index = ID mod 100,000.
inline int32_t ReadNumericVariable(const VariableStore& store, int32_t id) {
  const size_t group = static_cast<size_t>((id - variable_ids::kNumericFirst) / 100000);
  const size_t index = static_cast<size_t>(id % 100000);
  if (group >= store.numericGroups.size()) return 0;
  const auto& values = store.numericGroups[group];
  return index < values.size() ? values[index] : 0;
}
void WriteNumericVariable(VariableStore& store, int32_t id, int32_t value);

// Common self variables; the text slots 5-9 hold texts 0-4.
int32_t ReadCommonSelfNumber(const VariableStore& store, int32_t id);
// False when the slot is a text slot (refused with its banner); a common
// event beyond the store's lists is ignored.
bool WriteCommonSelfNumber(VariableStore& store, int32_t id, int32_t value);
std::string ReadCommonSelfText(const VariableStore& store, int32_t id);
void WriteCommonSelfText(VariableStore& store, int32_t id, const std::string& text);

// Coordinates of map events (9,100,000-9,179,999) and the hero
// (9,180,000-9,189,999): 0 x in tiles, 1 y in tiles, 2 x and 3 y in half
// tiles, 4 height.
int32_t ReadCoordinate(int32_t id);
void WriteCoordinate(int32_t id, int32_t value);

// The live database whose range holds the ID, with the range's base; null
// outside the three ranges.
Database* LiveDatabaseOfId(int32_t id, int32_t* base);
// Cells of the three databases. The live variable database grows to hold
// the row before a read or write; a given database stands in for it.
int32_t ReadDbCellInt(int32_t id, Database* given);
std::string ReadDbCellText(int32_t id, Database* given);
void WriteDbCellInt(int32_t id, int32_t value, Database* given);
void WriteDbCellText(int32_t id, const std::string& text, Database* given);

// The places of the variable store, reached by the access operations.
#pragma once

#include "game/data/variables/variable_ids.h"
#include "game/data/variables/variable_store.h"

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
// The place WriteSelfVariable stores into when it exists already; null when
// the write would grow a list or is not kept.
inline int32_t* FindSelfVariable(VariableStore& store, int32_t map, int32_t id) {
  if (map < 0 || map >= kMaxSelfVariableMaps || static_cast<size_t>(map) >= store.selfVariables.size()) return nullptr;
  auto& events = store.selfVariables[static_cast<size_t>(map)];
  const size_t event = static_cast<size_t>(variable_ids::SelfEvent(id));
  if (event >= events.size()) return nullptr;
  auto& slots = events[event];
  const size_t slot = static_cast<size_t>(variable_ids::SelfSlot(id));
  return slot < slots.size() ? &slots[slot] : nullptr;
}

// Numeric variables: group = (ID - 2,000,000) div 100,000, index = ID mod 100,000.
inline const int32_t* FindNumericVariable(const VariableStore& store, int32_t id) {
  const size_t group = static_cast<size_t>(variable_ids::NumericGroup(id));
  const size_t index = static_cast<size_t>(variable_ids::NumericIndex(id));
  if (group >= store.numericGroups.size()) return nullptr;
  const auto& values = store.numericGroups[group];
  return index < values.size() ? &values[index] : nullptr;
}
inline int32_t* FindNumericVariable(VariableStore& store, int32_t id) {
  return const_cast<int32_t*>(FindNumericVariable(static_cast<const VariableStore&>(store), id));
}
inline int32_t ReadNumericVariable(const VariableStore& store, int32_t id) {
  const int32_t* value = FindNumericVariable(store, id);
  return value ? *value : 0;
}
void WriteNumericVariable(VariableStore& store, int32_t id, int32_t value);

// Common self variables; the text slots 5-9 hold texts 0-4. The number slot
// of an ID: null for a text slot and for a common event or slot beyond the
// store's lists (such a number reads 0).
inline const int32_t* FindCommonSelfNumber(const VariableStore& store, int32_t id) {
  const size_t common = static_cast<size_t>(variable_ids::CommonNumber(id));
  const int32_t slot = variable_ids::CommonSlot(id);
  if (variable_ids::IsCommonTextSlot(slot) || common >= store.commonSelfNumbers.size()) return nullptr;
  const auto& numbers = store.commonSelfNumbers[common];
  return static_cast<size_t>(slot) < numbers.size() ? &numbers[static_cast<size_t>(slot)] : nullptr;
}
inline int32_t* FindCommonSelfNumber(VariableStore& store, int32_t id) {
  return const_cast<int32_t*>(FindCommonSelfNumber(static_cast<const VariableStore&>(store), id));
}
inline int32_t ReadCommonSelfNumber(const VariableStore& store, int32_t id) {
  const int32_t* number = FindCommonSelfNumber(store, id);
  return number ? *number : 0;
}
// False when the slot is a text slot (refused with its banner); a common
// event beyond the store's lists is ignored.
bool WriteCommonSelfNumber(VariableStore& store, int32_t id, int32_t value);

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

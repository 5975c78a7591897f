// The short path of the integer access: the store's own integer variables
// (numeric variables, self variables of map events, common self variables),
// which commands read and write most, reached without walking the whole ID
// space. ReadIntVariable and WriteIntVariable take it first, and so does
// the interpreter's variable access. The store's own texts have one too.
//
// mapOverride is the map to use for self variables as the store's override
// holds it: 0 or more a map, below 0 the current map. Like every integer
// access these leave the store's override cleared, but only when they took
// the access: on false the store is as it was.
#pragma once

#include "game/data/variables/variable_parts.h"
#include "game/data/variables/world_link.h"

// A numeric variable (2,000,000-2,999,999) as an integer read gives it.
inline int32_t TakeNumericVariable(VariableStore& store, int32_t id) {
  store.mapOverride = -1;
  return ReadNumericVariable(store, id);
}
// A numeric variable written in its place; false when the list must grow.
inline bool PutNumericVariable(VariableStore& store, int32_t id, int32_t value) {
  int32_t* place = FindNumericVariable(store, id);
  if (!place) return false;
  *place = value;
  store.mapOverride = -1;
  return true;
}

// True, with the value, for every ID of the three ranges (an absent place
// reads 0, a common self text slot reads 0); false for any other ID.
inline bool ReadOwnIntVariable(VariableStore& store, int32_t id, int32_t mapOverride, int32_t* value) {
  using namespace variable_ids;
  if (In(id, kNumericFirst, kNumericLast)) {
    *value = TakeNumericVariable(store, id);
    return true;
  }
  if (In(id, kSelfFirst, kSelfLast)) {
    *value = ReadSelfVariable(store, mapOverride >= 0 ? mapOverride : CurrentMapId(), id);
  } else if (In(id, kCommonSelfFirst, kCommonSelfLast)) {
    *value = ReadCommonSelfNumber(store, id);
  } else {
    return false;
  }
  store.mapOverride = -1;
  return true;
}

// True when the value went into a place of the three ranges that already
// exists; false for any other ID and for a place that would have to be
// made (the list grown) or refused, which the full write does.
inline bool WriteOwnIntVariable(VariableStore& store, int32_t id, int32_t mapOverride, int32_t value) {
  using namespace variable_ids;
  if (In(id, kNumericFirst, kNumericLast)) return PutNumericVariable(store, id, value);
  int32_t* place = nullptr;
  if (In(id, kSelfFirst, kSelfLast)) {
    place = FindSelfVariable(store, mapOverride >= 0 ? mapOverride : CurrentMapId(), id);
  } else if (In(id, kCommonSelfFirst, kCommonSelfLast)) {
    place = FindCommonSelfNumber(store, id);
  }
  if (!place) return false;
  *place = value;
  store.mapOverride = -1;
  return true;
}

// The short path of the text access: the store's own texts (string
// variables, the text slots of common self variables) in their places, so
// that a text is read, cut or appended to where it lies instead of being
// copied out and back whole. ReadTextVariable and WriteTextVariable take it
// first.
//
// The text of such an ID (an absent place reads empty); null for any other
// ID.
const std::string* ReadOwnText(const VariableStore& store, int32_t id);
// The place a text write to such an ID stores into, made as the write makes
// it (the list grown to hold it), with the store's override cleared as by
// every text write; null for any other ID. A later place that grows a list
// moves the texts of that list: hold a place only until the next.
std::string* OwnTextPlace(VariableStore& store, int32_t id);

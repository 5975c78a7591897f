// The store's own variables: self variables, numeric groups, string
// variables and the common self variables.
#include "game/data/variables/variable_own_access.h"
#include "game/data/variables/variable_parts.h"

using namespace variable_ids;

namespace {
// Makes the list long enough for the index; added items are zeros, empty texts or empty lists. The
// reference holds until the same list grows again.
template <typename List>
auto& Grow(List& list, size_t index) {
  if (list.size() <= index) list.resize(index + 1);
  return list[index];
}
}  // namespace

void WriteSelfVariable(VariableStore& store, int32_t map, int32_t id, int32_t value) {
  if (map < 0) return;  // no map loaded: nowhere to store
  // The list grows to the map id; an id no game has (one from a damaged save)
  // must not make it allocate without bound.
  if (map >= kMaxSelfVariableMaps) return;
  // Each level grows only as far as this write needs: 1,000,234 is event 23, slot 4, so its slots
  // grow to five. ReadSelfVariable gives 0 for what lies beyond.
  auto& events = Grow(store.selfVariables, static_cast<size_t>(map));
  auto& slots = Grow(events, static_cast<size_t>(SelfEvent(id)));
  Grow(slots, static_cast<size_t>(SelfSlot(id))) = value;
}

void WriteNumericVariable(VariableStore& store, int32_t id, int32_t value) {
  // 2,300,015 is group 3, index 15, so a first write there makes four groups and sixteen values.
  auto& values = Grow(store.numericGroups, static_cast<size_t>(NumericGroup(id)));
  Grow(values, static_cast<size_t>(NumericIndex(id))) = value;
}

bool WriteCommonSelfNumber(VariableStore& store, int32_t id, int32_t value) {
  if (IsCommonTextSlot(CommonSlot(id))) return false;
  // A number beyond the lists is dropped and still reported as true, since false is kept for the
  // text slots.
  if (int32_t* number = FindCommonSelfNumber(store, id)) *number = value;
  return true;
}

const std::string* ReadOwnText(const VariableStore& store, int32_t id) {
  // The shared empty text for absent places. It is static so that the returned pointer stays
  // valid, and it keeps an absent text apart from null, which means another kind of ID.
  static const std::string kAbsent;
  if (In(id, kStringFirst, kStringLast)) {
    const size_t index = static_cast<size_t>(id % 1000000);
    return index < store.stringVariables.size() ? &store.stringVariables[index] : &kAbsent;
  }
  if (!In(id, kCommonSelfFirst, kCommonSelfLast) || !IsCommonTextSlot(CommonSlot(id))) return nullptr;
  const size_t common = static_cast<size_t>(CommonNumber(id));
  const size_t textSlot = static_cast<size_t>(CommonSlot(id) - 5);
  if (common >= store.commonSelfTexts.size()) return &kAbsent;
  const auto& texts = store.commonSelfTexts[common];
  return textSlot < texts.size() ? &texts[textSlot] : &kAbsent;
}

std::string* OwnTextPlace(VariableStore& store, int32_t id) {
  std::string* place = nullptr;
  if (In(id, kStringFirst, kStringLast)) {
    place = &Grow(store.stringVariables, static_cast<size_t>(id % 1000000));
  } else if (In(id, kCommonSelfFirst, kCommonSelfLast) && IsCommonTextSlot(CommonSlot(id))) {
    auto& texts = Grow(store.commonSelfTexts, static_cast<size_t>(CommonNumber(id)));
    place = &Grow(texts, static_cast<size_t>(CommonSlot(id) - 5));
  } else {
    return nullptr;
  }
  // Reached only with a place found; on null the override is left to the caller.
  store.mapOverride = -1;
  return place;
}

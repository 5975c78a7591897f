// The store's own variables: self variables, numeric groups and the common
// self variables.
#include "game/data/variable_parts.h"

using namespace variable_ids;

namespace {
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
  auto& events = Grow(store.selfVariables, static_cast<size_t>(map));
  auto& slots = Grow(events, static_cast<size_t>(SelfEvent(id)));
  Grow(slots, static_cast<size_t>(SelfSlot(id))) = value;
}

void WriteNumericVariable(VariableStore& store, int32_t id, int32_t value) {
  auto& values = Grow(store.numericGroups, static_cast<size_t>(NumericGroup(id)));
  Grow(values, static_cast<size_t>(NumericIndex(id))) = value;
}

bool WriteCommonSelfNumber(VariableStore& store, int32_t id, int32_t value) {
  if (IsCommonTextSlot(CommonSlot(id))) return false;
  if (int32_t* number = FindCommonSelfNumber(store, id)) *number = value;
  return true;
}

std::string ReadCommonSelfText(const VariableStore& store, int32_t id) {
  const size_t common = static_cast<size_t>(CommonNumber(id));
  const size_t textSlot = static_cast<size_t>(CommonSlot(id) - 5);
  if (common >= store.commonSelfTexts.size()) return {};
  const auto& texts = store.commonSelfTexts[common];
  return textSlot < texts.size() ? texts[textSlot] : std::string();
}

void WriteCommonSelfText(VariableStore& store, int32_t id, const std::string& text) {
  auto& texts = Grow(store.commonSelfTexts, static_cast<size_t>(CommonNumber(id)));
  Grow(texts, static_cast<size_t>(CommonSlot(id) - 5)) = text;
}

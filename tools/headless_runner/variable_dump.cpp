/*
 * Writes the variable store as text, one ID range after another. The store's own vectors are
 * walked directly and positions turned into IDs, while system values and common events' self
 * variables come through accessors. Each value ends in the string-keyed Line, texts passing
 * through Escaped first.
 */
#include "tools/headless_runner/variable_dump.h"

#include "game/data/variables/variable_ids.h"
#include "game/data/variables/variable_own_access.h"
#include "game/data/variables/variable_parts.h"
#include "game/data/variables/variable_store.h"

#include <algorithm>
#include <cstdio>

using namespace variable_ids;

namespace {

constexpr int32_t kSystemVariableCount = 99, kSystemStringCount = 28;
// Whole blocks of kCommonSelfNumbers IDs that fit the range; the dump stops there so that no ID
// passes kCommonSelfLast.
constexpr int32_t kMaxCommonEvents = (kCommonSelfLast - kCommonSelfFirst + 1) / kCommonSelfNumbers;

std::string Escaped(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    // Without the cast, a signed char would make Shift-JIS bytes from 0x80 up negative and escape
    // them too. Escaping '%' itself keeps the codes unambiguous: 5% becomes 5%25.
    if (static_cast<unsigned char>(c) >= 0x20 && c != '%') {
      escaped += c;
      continue;
    }
    char code[4];
    std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
    escaped += code;
  }
  return escaped;
}

void Line(std::string& dump, const std::string& id, const std::string& value) { dump += id + " " + value + "\n"; }
void Line(std::string& dump, int64_t id, int32_t value) { Line(dump, std::to_string(id), std::to_string(value)); }
void TextLine(std::string& dump, int64_t id, const std::string& text) { Line(dump, std::to_string(id), Escaped(text)); }

}  // namespace

std::string FormatVariableStore(VariableStore& store) {
  std::string dump;
  for (size_t map = 0; map < store.selfVariables.size(); ++map) {
    const auto& events = store.selfVariables[map];
    for (size_t event = 0; event < events.size(); ++event) {
      for (size_t slot = 0; slot < events[event].size(); ++slot) {
        // Event 3, slot 2 gives 1,000,032; the map goes in front because the same IDs recur on
        // each map.
        const int64_t id = kSelfFirst + static_cast<int64_t>(event) * 10 + static_cast<int64_t>(slot);
        Line(dump, std::to_string(map) + ":" + std::to_string(id), std::to_string(events[event][slot]));
      }
    }
  }
  for (size_t group = 0; group < store.numericGroups.size(); ++group) {
    const std::vector<int32_t>& values = store.numericGroups[group];
    for (size_t i = 0; i < values.size(); ++i) {
      Line(dump, kNumericFirst + static_cast<int64_t>(group) * 100000 + static_cast<int64_t>(i), values[i]);
    }
  }
  for (size_t i = 0; i < store.stringVariables.size(); ++i) {
    TextLine(dump, kStringFirst + static_cast<int64_t>(i), store.stringVariables[i]);
  }
  for (int32_t n = 0; n < kSystemVariableCount; ++n) Line(dump, kSystemFirst + n, GetSystemVariable(store, n));
  for (int32_t n = 0; n < kSystemStringCount; ++n) TextLine(dump, kSystemStringFirst + n, GetSystemString(store, n));
  // Numbers and texts sit in separate vectors; taking the longer lists an event that only one of
  // them holds.
  const size_t commons = std::max(store.commonSelfNumbers.size(), store.commonSelfTexts.size());
  for (int32_t common = 0; common < static_cast<int32_t>(commons) && common < kMaxCommonEvents; ++common) {
    for (int32_t slot = 0; slot < kCommonSelfNumbers; ++slot) {
      // Common event 2, slot 5 gives 15,000,205, a text slot.
      const int32_t id = kCommonSelfFirst + common * kCommonSelfNumbers + slot;
      if (IsCommonTextSlot(slot))
        TextLine(dump, id, *ReadOwnText(store, id));
      else
        Line(dump, id, ReadCommonSelfNumber(store, id));
    }
  }
  return dump;
}

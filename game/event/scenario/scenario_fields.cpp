#include "game/event/scenario/scenario_fields.h"

#include <algorithm>
#include <limits>

namespace {

// Spaces out, commas to blanks or markers. A comma at q becomes "<> " when
// the comma replaced before it stood at q - 1 or later (or q is 0), else a
// blank; the position of the previous replacement is not moved past the
// marker, so three commas in a row leave one marker.
std::string SeparateFields(std::string_view line) {
  std::string out;
  out.reserve(line.size() + line.size() / 2);
  long previous = -1;
  for (char c : line) {
    if (c == ' ') continue;
    if (c != ',') {
      out += c;
      continue;
    }
    const long at = static_cast<long>(out.size());
    if (at - previous <= 1) {
      out += "<> ";
    } else {
      out += ' ';
    }
    previous = at;
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitScenarioFields(std::string_view line, size_t fieldCount) {
  const std::string prepared = SeparateFields(line);
  std::vector<std::string> fields(fieldCount);
  size_t field = 0;
  size_t i = 0;
  while (field < fieldCount) {
    while (i < prepared.size() && IsScenarioFieldBreak(prepared[i])) ++i;
    if (i == prepared.size()) break;
    const size_t start = i;
    while (i < prepared.size() && !IsScenarioFieldBreak(prepared[i])) ++i;
    fields[field++].assign(prepared, start, i - start);
  }
  return fields;
}

int32_t ReadScenarioNumber(std::string_view field) {
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = std::min(kLimit, value * 10 + (field[i] - '0'));
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

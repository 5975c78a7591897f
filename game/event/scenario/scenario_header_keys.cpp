// Header keys: the event's names and its start-condition rows (kind, first
// value, second value, text). Kinds: 100 a period, 101 another event's
// occurrences, 102 the event's own, else the variable a comparison reads.
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/scenario/scenario_compile_steps.h"
#include "game/event/scenario/scenario_fields.h"
#include "game/event/scenario/scenario_references.h"
#include "game/event/scenario/scenario_text_search.h"
#include "game/event/scenario/scenario_texts.h"

#include <array>

namespace {

constexpr int32_t kPeriodCondition = 100;
constexpr int32_t kEventCondition = 101;
constexpr int32_t kOwnCountCondition = 102;

// Second values of a period row: the only date, or the from- and until-date
// of a pair of rows.
constexpr int32_t kPeriodOnly = 0;
constexpr int32_t kPeriodFrom = -1;
constexpr int32_t kPeriodUntil = 1;

struct WordCode {
  const char* word;
  int32_t code;
};

// Field 3 of "イベント": days since, or times of, the other event's starts.
constexpr std::array<WordCode, 6> kEventComparisons = {{
    {kScenarioDaysOnOrAfter, 11},
    {kScenarioDaysOnOrBefore, 9},
    {kScenarioDaysAfter, 10},
    {kScenarioTimesAtLeast, 21},
    {kScenarioTimes, 20},
    {kScenarioTimesAtMost, 19},
}};
constexpr int32_t kEventComparisonOther = 10;
constexpr int32_t kEventComparisonNone = 21;  // field 3 empty

constexpr std::array<WordCode, 4> kComparisons = {{
    {kScenarioCompareOther, -5},
    {kScenarioCompareAtLeast, 1},
    {kScenarioCompareAtMost, -1},
    {kScenarioCompareSame, 0},
}};

template <size_t N>
int32_t CodeOfWord(const std::array<WordCode, N>& table, std::string_view word, int32_t otherwise) {
  for (const WordCode& entry : table) {
    if (word == entry.word) return entry.code;
  }
  return otherwise;
}

// Appends a row and gives its index.
size_t NewCondition(ScenarioEvent& event) {
  AppendStartCondition(event);
  return event.conditionKinds.size() - 1;
}

void SetCondition(ScenarioEvent& event, size_t row, int32_t kind, int32_t first, int32_t second) {
  event.conditionKinds[row] = kind;
  event.conditionFirstValues[row] = first;
  event.conditionSecondValues[row] = second;
}

// Reads an int as a scan of "%d" does: white space, a sign, digits; false
// (nothing read) without a digit.
bool ScanNumber(std::string_view text, size_t& at, int32_t& value) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  size_t digits = at;
  if (digits < text.size() && (text[digits] == '-' || text[digits] == '+')) ++digits;
  const size_t start = digits;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == start) return false;
  value = ReadScenarioNumber(text.substr(at, digits - at));
  at = digits;
  return true;
}

// A date of "期間": "/" separates its three parts, a "/" first stands for
// "0". The first part is a word of any length read as a number; missing
// parts are 0.
std::array<int32_t, 3> ReadPeriodDate(std::string field) {
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '/') field[i] = i == 0 ? '0' : ' ';
  }
  std::array<int32_t, 3> parts{};
  size_t at = 0;
  parts[0] = ReadScenarioNumber(NextWord(field, at));
  if (ScanNumber(field, at, parts[1])) ScanNumber(field, at, parts[2]);
  return parts;
}

// Both ends of a period compare the packed date p1 x 10000 + p2 x 100 + p3,
// taken in 32 bits as the game stores it.
int32_t PackPeriodDate(const std::array<int32_t, 3>& parts) {
  const uint32_t packed = static_cast<uint32_t>(parts[0]) * 10000u + static_cast<uint32_t>(parts[1]) * 100u +
                          static_cast<uint32_t>(parts[2]);
  return static_cast<int32_t>(packed);
}

void AddPeriod(ScenarioCompilation& c) {
  ScenarioEvent& event = c.event;
  const auto from = ReadPeriodDate(c.Field(1));
  const auto until = ReadPeriodDate(c.Field(2));
  const size_t row = NewCondition(event);
  const bool single = until == std::array<int32_t, 3>{};
  SetCondition(event, row, kPeriodCondition, PackPeriodDate(from), single ? kPeriodOnly : kPeriodFrom);
  if (single) return;
  SetCondition(event, NewCondition(event), kPeriodCondition, PackPeriodDate(until), kPeriodUntil);
}

void AddEventCondition(ScenarioCompilation& c) {
  ScenarioEvent& event = c.event;
  const size_t row = NewCondition(event);
  const std::string& count = c.Field(2);
  const std::string& word = c.Field(3);
  SetCondition(event, row, kEventCondition, count.empty() ? 1 : ReadScenarioNumber(count),
               word.empty() ? kEventComparisonNone : CodeOfWord(kEventComparisons, word, kEventComparisonOther));
  event.conditionTexts[row] = c.Field(1);
}

void AddOwnCountCondition(ScenarioCompilation& c) {
  SetCondition(c.event, NewCondition(c.event), kOwnCountCondition, ReadScenarioNumber(c.Field(1)), -1);
}

// The left side must be a reference; its variable holds a text or a number,
// and the right side is read to match.
void AddVariableCondition(ScenarioCompilation& c) {
  ScenarioEvent& event = c.event;
  const size_t row = NewCondition(event);
  const std::string& left = c.Field(1);
  const std::string& right = c.Field(2);
  if (left.find('$') == std::string::npos) {
    ShowErrorBanner(kScenarioVariableNeedsReference, left, "");
    return;
  }
  const int32_t variable = ResolveScenarioReference(event, left);
  const bool rightIsReference = right.find('$') != std::string::npos;
  int32_t first = 0;
  if (ReadTextVariable(*TheVariableStore, variable) != kErrorText) {
    first = rightIsReference ? 1 : 0;
    event.conditionTexts[row] = right;
  } else {
    first = rightIsReference ? ResolveScenarioReference(event, right) : ReadScenarioNumber(right);
  }
  SetCondition(event, row, variable, first, ScenarioComparisonCode(c.Field(3)));
}

}  // namespace

int32_t ScenarioComparisonCode(std::string_view word) { return CodeOfWord(kComparisons, word, 0); }

bool CompileScenarioHeaderLine(ScenarioCompilation& c) {
  const std::string& key = c.Field(0);
  if (key == kScenarioConditionEnd) return true;
  if (key == kScenarioKeyEventName) {
    c.event.eventName = c.Field(1);
  } else if (key == kScenarioKeyAppearanceName) {
    c.event.appearanceName = c.Field(1);
  } else if (key == kScenarioKeyPlace) {
    c.event.place = c.Field(1);
  } else if (key == kScenarioKeyPeriod) {
    AddPeriod(c);
  } else if (key == kScenarioKeyEvent) {
    AddEventCondition(c);
  } else if (key == kScenarioKeyOwnCount) {
    AddOwnCountCondition(c);
  } else if (key == kScenarioKeyVariable) {
    AddVariableCondition(c);
  } else {
    ShowErrorBanner(c.path, kScenarioUnknownHeaderKey, key);
  }
  return false;
}

// The test of a scenario event's start-condition rows: a period, another
// event's occurrences, the event's own count, or a comparison of two
// variables.
#include "game/event/scenario/scenario_conditions.h"

#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/scenario/scenario_occurrences.h"
#include "game/event/scenario/scenario_runtime_texts.h"
#include "game/event/scenario/scenario_variables.h"

#include <algorithm>
#include <optional>

namespace {

// Comparison codes of the rows.
constexpr int32_t kPeriodFrom = -1, kPeriodOn = 0, kPeriodUntil = 1;
constexpr int32_t kDaysAtMost = 9, kDaysExactly = 10, kDaysAtLeast = 11;
constexpr int32_t kCountAtMost = 19, kCountExactly = 20, kCountAtLeast = 21;
constexpr int32_t kVariableEqual = 0, kVariableDiffers = -5, kVariableAtLeast = 1, kVariableAtMost = -1;

struct ConditionRow {
  int32_t kind, first, second;
  const std::string& text;
};

int32_t Read(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }

// A period packs its parts as p1 x 10,000 + p2 x 100 + p3. Every part but
// a zero one is compared with the current one on its own: from the period
// on (current >= part), on it (equal) or until it (current <= part).
bool PeriodHolds(const ScenarioEvent& event, int32_t packed, int32_t comparison) {
  if (comparison != kPeriodFrom && comparison != kPeriodOn && comparison != kPeriodUntil) {
    ShowErrorBanner(kScenarioUnclearPeriod, event.fileName, "");
    return false;
  }
  const int32_t parts[3] = {packed / 10000, (packed / 100) % 100, packed % 100};
  const int32_t current[3] = {Read(kScenarioPeriodPart1Variable), Read(kScenarioPeriodPart2Variable),
                              Read(kScenarioPeriodPart3Variable)};
  for (int i = 0; i < 3; ++i) {
    if (parts[i] == 0) continue;
    const bool holds = comparison == kPeriodFrom ? current[i] >= parts[i]
                       : comparison == kPeriodOn ? current[i] == parts[i]
                                                 : current[i] <= parts[i];
    if (!holds) return false;
  }
  return true;
}

// Counts compare how often the named event started (0 when never); days
// compare the days since its latest start, and fail when it never started.
bool OtherEventHolds(const std::string& name, int64_t n, int32_t comparison) {
  const std::optional<int32_t> row = FindScenarioOccurrenceRow(name);
  switch (comparison) {
    case kCountAtMost:
    case kCountExactly:
    case kCountAtLeast: {
      const int64_t count = row ? ReadScenarioOccurrence(*row, kOccurrenceCount) : 0;
      return comparison == kCountAtMost ? count <= n : comparison == kCountExactly ? count == n : count >= n;
    }
    case kDaysAtMost:
    case kDaysExactly:
    case kDaysAtLeast: {
      const int64_t today = Read(kScenarioDayVariable);
      if (!row) return false;
      const int64_t days = today - ReadScenarioOccurrence(*row, kOccurrenceDay);
      return comparison == kDaysAtMost ? days <= n : comparison == kDaysExactly ? days == n : days >= n;
    }
    default: return false;
  }
}

// The event may start while it has started fewer than limit times.
bool OwnCountHolds(const ScenarioEvent& event, int32_t limit) {
  const std::optional<int32_t> row = FindScenarioOccurrenceRow(event.eventName);
  const int32_t count = row ? ReadScenarioOccurrence(*row, kOccurrenceCount) : 0;
  return count < limit;
}

// The kind is the left variable, the first value the right one (a number
// below 1,000,000 reads as itself). An unknown comparison always holds.
bool VariableHolds(int32_t left, int32_t right, int32_t comparison) {
  const int32_t l = Read(left), r = Read(right);
  switch (comparison) {
    case kVariableEqual: return l == r;
    case kVariableDiffers: return l != r;
    case kVariableAtLeast: return l >= r;
    case kVariableAtMost: return l <= r;
    default: return true;
  }
}

bool RowHolds(const ScenarioEvent& event, const ConditionRow& row) {
  switch (row.kind) {
    case kScenarioPeriodCondition: return PeriodHolds(event, row.first, row.second);
    case kScenarioOtherEventCondition: return OtherEventHolds(row.text, row.first, row.second);
    case kScenarioOwnCountCondition: return OwnCountHolds(event, row.first);
    default: return VariableHolds(row.kind, row.first, row.second);
  }
}

}  // namespace

bool TestScenarioStartConditions(const ScenarioEvent& event) {
  const size_t rows = std::min({event.conditionKinds.size(), event.conditionFirstValues.size(),
                                event.conditionSecondValues.size(), event.conditionTexts.size()});
  for (size_t i = 0; i < rows; ++i) {
    const ConditionRow row{event.conditionKinds[i], event.conditionFirstValues[i], event.conditionSecondValues[i],
                           event.conditionTexts[i]};
    if (!RowHolds(event, row)) return false;
  }
  return true;
}

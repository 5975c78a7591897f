// The conditions of a scenario branch row: 30, 1, then per condition its
// variable, its comparison and, before each further condition, a join (100
// and, 200 or); the right-hand side of condition k is text k. They are read
// strictly left to right: an "and" after a failing condition and an "or"
// after a holding one end the row there.
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/scenario/scenario_fields.h"
#include "game/event/scenario/scenario_references.h"
#include "game/event/scenario/scenario_runtime.h"
#include "game/event/scenario/scenario_runtime_texts.h"

namespace {

constexpr int32_t kEqual = 0, kDiffers = -5, kAtLeast = 1, kAtMost = -1;
constexpr int32_t kJoinAnd = 100, kJoinOr = 200;

// A numeric variable against the leading number of the text, its
// references expanded first.
bool NumberHolds(const ScenarioEvent& event, int32_t variable, int32_t comparison, const std::string& text) {
  const int32_t left = ReadIntVariable(*TheVariableStore, variable);
  const int32_t right = ReadScenarioNumber(ExpandScenarioReferences(event, text));
  switch (comparison) {
    case kEqual: return left == right;
    case kAtLeast: return left >= right;
    case kAtMost: return left <= right;
    case kDiffers: return left != right;
    default: return false;
  }
}

// A text variable against the text as written; texts have no order.
bool TextHolds(const ScenarioEvent& event, const std::string& left, int32_t comparison, const std::string& text) {
  switch (comparison) {
    case kEqual: return left == text;
    case kDiffers: return left != text;
    case kAtLeast:
    case kAtMost: ShowErrorBanner(kScenarioTextOrdering, FormatScenarioErrorPlace(event), ""); return false;
    default: return false;
  }
}

bool ConditionHolds(const ScenarioEvent& event, int32_t variable, int32_t comparison, const std::string& text) {
  std::string left = ReadTextVariable(*TheVariableStore, variable);
  if (left == kErrorText) return NumberHolds(event, variable, comparison, text);
  return TextHolds(event, left, comparison, text);
}

}  // namespace

bool EvaluateScenarioCondition(const ScenarioEvent& event, const std::vector<int32_t>& ints,
                               const std::vector<std::string>& texts) {
  static const std::string kNoText;
  for (size_t k = 0;; ++k) {
    const size_t variable = 3 * k + 2, comparison = variable + 1, join = variable + 2;
    // A row cut short before a condition's comparison: that condition fails.
    if (comparison >= ints.size()) return false;
    const bool holds = ConditionHolds(event, ints[variable], ints[comparison], k < texts.size() ? texts[k] : kNoText);
    if (join >= ints.size()) return holds;
    if (ints[join] == kJoinAnd) {
      if (!holds) return false;
    } else if (ints[join] == kJoinOr) {
      if (holds) return true;
    } else {
      return holds;
    }
  }
}

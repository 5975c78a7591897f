// The scenario scripts' way into the game: a common event called with int
// and text arguments, run as the child of the innermost running
// interpreter of the main interpreter, so that the main event flow waits
// for it whichever interpreter stepped the script.
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/event/common_event_child.h"
#include "game/event/local_variables.h"
#include "game/event/scenario/scenario_runtime.h"
#include "game/event/scenario/scenario_runtime_texts.h"

namespace {

constexpr int32_t kCommonSelfBase = 15000000;
// Numbers take slots 0-4 and then 10-99, texts slots 5-9; arguments
// beyond them are dropped rather than written into the next common event's
// slots.
constexpr size_t kLowNumberSlots = 5, kTextSlots = 5, kSlots = 100;

size_t NumberSlot(size_t argument) { return argument < kLowNumberSlots ? argument : argument + kTextSlots; }

}  // namespace

bool CallCommonFromScript(int32_t commonEvent, const std::vector<int32_t>& ints,
                          const std::vector<std::string>& texts) {
  if (!CommonEventExists(commonEvent)) {
    if (TestPlayFlag) ShowErrorBanner(kScenarioTestPlayError, FormatGameText(kNoCommonEventFormat, commonEvent), "");
    return true;
  }
  EventInterpreter& main = *TheMainInterpreter;
  EventInterpreter* innermost = &main;
  while (!innermost->children.empty()) innermost = &innermost->children[0];

  const int32_t base = kCommonSelfBase + (commonEvent % 100000) * 100;
  // Every argument is read before any is written, as the call command does.
  std::vector<int32_t> values;
  for (size_t j = 0; j < ints.size() && NumberSlot(j) < kSlots; ++j)
    values.push_back(GetLocalIntVariable(main, ints[j]));
  for (size_t j = 0; j < values.size(); ++j) {
    SetLocalIntVariable(main, base + static_cast<int32_t>(NumberSlot(j)), values[j]);
  }
  for (size_t k = 0; k < texts.size() && k < kTextSlots; ++k) {
    SetLocalTextVariable(main, base + static_cast<int32_t>(kLowNumberSlots + k), texts[k]);
  }
  // A fresh interpreter at depth 0: a parallel event may step the script
  // again while an earlier speech still waits, each call nesting one
  // further, and those steps must not run into the call-depth limit.
  innermost->children.assign(1, EventInterpreter());
  BeginCommonEvent(innermost->children[0], commonEvent, main.mapEventId);
  return true;
}

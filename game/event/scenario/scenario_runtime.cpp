// Stepping scenario events: the queued copies one row per step, speech and
// choices handed to the game's common events 120 and 121, labels, jumps,
// the choice result and the one-level if/else chain.
#include "game/event/scenario/scenario_runtime.h"

#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/scenario/scenario_occurrences.h"
#include "game/event/scenario/scenario_runtime_texts.h"
#include "game/event/scenario/scenario_variables.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The game's own common events that show speech and choices.
constexpr int32_t kSpeechCommonEvent = 120;
constexpr int32_t kChoiceCommonEvent = 121;
// The first int of a choice call: the list emptied, a choice added, shown.
constexpr int32_t kChoicesReset = -1, kChoiceAdded = 0, kChoicesShown = -2;

bool StepQueue(ScenarioRunQueue& queue) {
  if (queue.empty()) return false;
  std::vector<ScenarioEvent>& group = queue.front();
  if (!group.empty() && StepScenarioEvent(group.back())) group.pop_back();
  if (group.empty()) queue.erase(queue.begin());
  return true;
}

int32_t IntAt(const std::vector<int32_t>& ints, size_t i) { return i < ints.size() ? ints[i] : 0; }

const std::string& TextAt(const std::vector<std::string>& texts, size_t i) {
  static const std::string kNone;
  return i < texts.size() ? texts[i] : kNone;
}

// The next step runs the row after the label's. A label the event does
// not have is entered at row 0: the event goes on with its second row.
void JumpToLabel(ScenarioEvent& event, const std::string& label) {
  event.currentCommand = std::max(event.labelMap[label], 0);
}

// The next step runs the next row, from the one after the current row on,
// with one of the opcodes; the event ends when there is none. Rows without
// an opcode are passed over.
void SkipToNext(ScenarioEvent& event, std::initializer_list<int32_t> opcodes) {
  const int32_t count = event.CommandCount();
  for (int32_t row = event.currentCommand + 1; row < count; ++row) {
    const std::vector<int32_t>& ints = event.commandInts[static_cast<size_t>(row)];
    if (!ints.empty() && std::find(opcodes.begin(), opcodes.end(), ints[0]) != opcodes.end()) {
      event.currentCommand = row - 1;
      return;
    }
  }
  event.currentCommand = count;
}

// A condition of the chain: once a branch was taken, the chain's end is
// next; else a holding condition enters its branch and a failing one goes
// to the next condition, the else or the end.
void RunCondition(ScenarioEvent& event, const std::vector<int32_t>& ints, const std::vector<std::string>& texts) {
  if (event.stepState == 1) {
    SkipToNext(event, {kScenarioEndIf});
  } else if (EvaluateScenarioCondition(event, ints, texts)) {
    event.stepState = 1;
  } else {
    SkipToNext(event, {kScenarioIf, kScenarioElse, kScenarioEndIf});
  }
}

void RunElse(ScenarioEvent& event) {
  if (event.stepState == 0) {
    event.stepState = 1;
  } else {
    SkipToNext(event, {kScenarioEndIf});
  }
}

// The choice the player took jumps to its label; an index outside the
// labels (-1 included) goes on with the next row.
void RunChoiceResult(ScenarioEvent& event) {
  const int32_t chosen = ReadIntVariable(*TheVariableStore, kScenarioChosenChoiceVariable);
  if (chosen < 0 || static_cast<size_t>(chosen) >= event.choiceLabels.size()) return;
  JumpToLabel(event, event.choiceLabels[static_cast<size_t>(chosen)]);
}

void RunRow(ScenarioEvent& event, const std::vector<int32_t>& ints, const std::vector<std::string>& texts) {
  switch (ints[0]) {
    case kScenarioSpeech:
      CallCommonFromScript(kSpeechCommonEvent, {IntAt(ints, 1), IntAt(ints, 2)}, {TextAt(texts, 0)});
      break;
    case kScenarioChoiceReset: CallCommonFromScript(kChoiceCommonEvent, {kChoicesReset}, {}); break;
    case kScenarioChoiceAdd:
      CallCommonFromScript(kChoiceCommonEvent, {kChoiceAdded, IntAt(ints, 1)}, {TextAt(texts, 0), TextAt(texts, 1)});
      break;
    case kScenarioChoiceShow: CallCommonFromScript(kChoiceCommonEvent, {kChoicesShown}, {}); break;
    case kScenarioChoiceResult: RunChoiceResult(event); break;
    case kScenarioIf: RunCondition(event, ints, texts); break;
    case kScenarioElse: RunElse(event); break;
    case kScenarioEndIf: event.stepState = 0; break;
    case kScenarioJump: JumpToLabel(event, TextAt(texts, 0)); break;
    default: break;  // labels and unknown opcodes do nothing
  }
}

}  // namespace

bool StepQueuedScenarioEvent(ScenarioManager& manager) { return StepQueue(manager.runQueue); }

bool StepQueuedDungeonEvent(ScenarioDungeon& dungeon) { return StepQueue(dungeon.runQueue); }

bool StepScenarioEvent(ScenarioEvent& event) {
  if (int64_t{event.currentCommand} >= int64_t{event.CommandCount()} - 1) return true;
  // A row before the first is the start.
  event.currentCommand = std::max(event.currentCommand, kScenarioNotStarted) + 1;
  const int32_t row = event.currentCommand;
  if (row == -1) {
    event.stepState = 0;
    RecordScenarioOccurrence(event.eventName);
    return false;
  }
  const std::vector<int32_t>& ints = event.commandInts[static_cast<size_t>(row)];
  if (ints.empty()) {
    ShowErrorBanner(kScenarioNoCodeList, event.fileName, "");
    return false;
  }
  static const std::vector<std::string> kNoTexts;
  const size_t at = static_cast<size_t>(row);
  RunRow(event, ints, at < event.commandTexts.size() ? event.commandTexts[at] : kNoTexts);
  return false;
}

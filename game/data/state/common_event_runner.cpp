/*
 * Keeps a common event's interpreter in step with its trigger: each refresh looks the event up by
 * number, then creates, keeps or drops the interpreter.
 */
#include "game/data/state/common_event_runner.h"

#include "game/data/state/data_objects.h"

CommonEventRunner::CommonEventRunner(int32_t commonEventNumber) : number(commonEventNumber) {
  RefreshCommonEventRunner(*this);
}

const CommonEvent* GetRunnerCommonEvent(const CommonEventRunner& runner) {
  const std::vector<CommonEvent>& events = TheCommonEventList->events;
  if (runner.number < 0 || static_cast<size_t>(runner.number) >= events.size()) return nullptr;
  return &events[static_cast<size_t>(runner.number)];
}

void RefreshCommonEventRunner(CommonEventRunner& runner) {
  const CommonEvent* event = GetRunnerCommonEvent(runner);
  const int kind = event ? GetCommonEventTrigger(*event) : kCommonTriggerNone;
  const bool shouldRun =
      kind == kCommonTriggerParallel || (kind == kCommonTriggerParallelWhile && TestCommonEventRunnerCondition(*event));
  if (!shouldRun) {
    runner.interpreters.clear();
    return;
  }
  // An existing interpreter keeps its line and waits, so repeated refreshes do not restart the
  // event.
  if (!runner.interpreters.empty()) return;
  runner.interpreters.resize(1);
  // StartInterpreter ends in a reset, so the new interpreter has no command list yet.
  StartInterpreter(runner.interpreters[0], 0, false);
}

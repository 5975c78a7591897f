// One frame of a parallel common event.
#include "game/data/state/common_event_runner.h"
#include "game/event/interpreter_frame.h"

void RunCommonEventRunner(CommonEventRunner& runner) {
  if (runner.interpreters.empty()) return;
  EventInterpreter& interpreter = runner.interpreters[0];
  // An interpreter whose list ended in an earlier call starts over at the first command, under map
  // event id 0, and runs within this same call.
  if (!IsInterpreterRunning(interpreter)) {
    const CommonEvent* event = GetRunnerCommonEvent(runner);
    if (!event) return;
    BeginEventList(interpreter, event->commands, 0, runner.number);
  }
  RunInterpreterFrame(interpreter);
}

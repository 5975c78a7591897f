// Running an interpreter for one frame. The command handlers are not part of
// this yet: a frame walks the list from its position to its end, publishing
// where it is for error messages, and the interpreter detaches the list when
// it ends (so a parallel runner begins it again in the next frame).
#include "game/data/event_interpreter.h"
#include "game/data/game_values.h"
#include "game/event/interpreter_frame.h"

namespace {
constexpr int32_t kCommandsPerFrame = 50000;
}

void RunInterpreterFrame(EventInterpreter& interpreter) {
  if (InterpreterAbort) return;
  if (!interpreter.children.empty()) {
    RunInterpreterFrame(interpreter.children[0]);
    if (IsInterpreterRunning(interpreter.children[0])) return;
    interpreter.children.clear();
  }
  if (interpreter.waitTicks > 0) {
    interpreter.waitTicks -= FrameStep;
    return;
  }
  interpreter.commandsThisFrame = 0;
  while (IsInterpreterRunning(interpreter) && interpreter.commandsThisFrame < kCommandsPerFrame) {
    ErrorLocationMapEvent = interpreter.mapEventId;
    ErrorLocationCommonEvent = interpreter.commonEventId;
    ErrorLocationLine = interpreter.line;
    if (interpreter.line < 0 || static_cast<size_t>(interpreter.line) >= interpreter.commandList->size()) {
      interpreter.commandList = nullptr;
      break;
    }
    ++interpreter.line;
    ++interpreter.commandsThisFrame;
  }
}

void DrawTextEntryField(EventInterpreter&) {}

// The frame runner and the command dispatcher.
#include "game/data/records/database.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/state/game_values.h"
#include "game/event/command_table.h"
#include "game/event/commands/key_input.h"
#include "game/event/commands/text_entry_finish.h"
#include "game/event/event_flow.h"
#include "game/event/game_queries.h"
#include "game/event/interpreter_frame.h"

namespace {

constexpr int32_t kCommandsPerFrame = 50000;
constexpr int32_t kOverrunWaitTicks = 5;

// "1フレームあたりの処理が50000個を越えました！ イベント%d (コモン%d) %d行"
constexpr char kOverrunFormat[] =
    "1\x83t\x83\x8C\x81[\x83\x80\x82\xA0\x82\xBD\x82\xE8\x82\xCC\x8F\x88\x97\x9D\x82\xAA"
    "50000\x8C\xC2\x82\xF0"
    "\x89z\x82\xA6\x82\xDC\x82\xB5\x82\xBD\x81I \x83"
    "C\x83x\x83\x93\x83g%d (\x83R\x83\x82\x83\x93%d) %d\x8Ds";
// "Ev%d Common%d Line%d DBの存在しない部分を読みに行こうとしました"
constexpr char kDbRangeFormat[] =
    "Ev%d Common%d Line%d DB\x82\xCC\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x95\x94\x95\xAA\x82\xF0\x93\xC7\x82\xDD"
    "\x82\xC9\x8Ds\x82\xB1\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

// The frame's budget ran out: the banner, the count from 0 again and a wait.
[[gnu::cold, gnu::noinline]] void ReportOverrun(EventInterpreter& interpreter) {
  interpreter.commandsThisFrame = 0;
  ShowErrorBanner(FormatGameText(kOverrunFormat, interpreter.mapEventId, interpreter.commonEventId, interpreter.line),
                  "", "");
  interpreter.waitTicks = kOverrunWaitTicks;
}

// Counts one command. True when the budget ran out (and was reported).
inline bool CountCommand(EventInterpreter& interpreter) {
  if (++interpreter.commandsThisFrame <= kCommandsPerFrame) return false;
  ReportOverrun(interpreter);
  return true;
}

void PublishErrorLocation(const EventInterpreter& interpreter) {
  ErrorLocationMapEvent = interpreter.mapEventId;
  ErrorLocationCommonEvent = interpreter.commonEventId;
  ErrorLocationLine = interpreter.line;
}

// True when the child holds the interpreter (or an abort ended the frame).
bool ChildHolds(EventInterpreter& interpreter) {
  if (interpreter.children.empty()) return false;
  RunInterpreterFrame(interpreter.children[0]);
  if (InterpreterAbort) return true;
  if (IsInterpreterRunning(interpreter.children[0])) return true;
  interpreter.children.clear();
  return false;
}

// The waits after the child, in their order; true when one holds.
bool WaitHolds(EventInterpreter& interpreter) {
  if (interpreter.textEntryHandle != 0 && !FinishTextEntry(interpreter)) return true;
  if (interpreter.paused) return true;
  if (TransitionHoldsInterpreters()) return true;
  if (interpreter.waitingForMoves) {
    if (ForcedRouteRuns()) return true;
    interpreter.waitingForMoves = false;
  }
  if (ScrollWaitHolds()) return true;
  if (interpreter.waitingForKey) {
    StepKeyInputWait(interpreter);
    return true;
  }
  if (interpreter.waitTicks > 0) {
    interpreter.waitTicks -= FrameStep;
    return true;
  }
  return false;
}

// The loop ends' memo holds for one run of the dispatcher only: the run
// count moves on as a run starts and again as it ends, so a memo is never
// used by a later run (the list may have changed since) nor by a handler
// called outside one. A run that ends in a returning handler ends before
// the handler runs: it may end the interpreter's life.
class DispatchRun {
public:
  explicit DispatchRun(EventInterpreter& interpreter) : run_(&interpreter.loopStartMemo.dispatchRun) { ++*run_; }
  ~DispatchRun() {
    if (run_) ++*run_;
  }
  DispatchRun(const DispatchRun&) = delete;
  DispatchRun& operator=(const DispatchRun&) = delete;
  // Ends the run now; nothing is touched later.
  void End() {
    ++*run_;
    run_ = nullptr;
  }

private:
  uint64_t* run_;
};

}  // namespace

void RunInterpreterFrame(EventInterpreter& interpreter) {
  if (InterpreterAbort) return;
  interpreter.commandsThisFrame = 0;
  for (;;) {
    CountCommand(interpreter);
    if (ChildHolds(interpreter) || WaitHolds(interpreter)) return;
    if (CurrentSceneNumber() == 0) return;
    if (!IsInterpreterRunning(interpreter)) {
      if (interpreter.isMain && interpreter.callDepth == 0) PickNextEvent(interpreter);
      if (!IsInterpreterRunning(interpreter)) return;
    }
    PublishErrorLocation(interpreter);
    if (!DispatchCommands(interpreter)) return;
    if (CurrentSceneNumber() <= 0) return;
    if (DbReadErrorFlag) {
      ShowErrorBanner(
          FormatGameText(kDbRangeFormat, interpreter.mapEventId, interpreter.commonEventId, interpreter.line), "", "");
      DbReadErrorFlag = false;
    }
    if (InterpreterAbort) return;
    ++interpreter.line;
  }
}

bool DispatchCommands(EventInterpreter& interpreter) {
  const CommandTable& table = TheCommandTable();
  const CommandList* list = RunningCommandList(interpreter);
  if (!list) return true;
  DispatchRun run(interpreter);
  // Runs-on handlers never change the running list nor replace it (only a
  // returning handler may, and its result ends the run): its commands and
  // their count are read once.
  const EventCommand* const commands = list->data();
  const size_t count = list->size();
  for (bool first = true;; first = false) {
    if (!first) {
      ++interpreter.line;
      ErrorLocationLine = interpreter.line;
      // The command at the line has not run: the interpreter stays on it
      // and runs it after the wait.
      if (CountCommand(interpreter)) return false;
    }
    // A negative line compares as a large one.
    const size_t line = static_cast<uint32_t>(interpreter.line);
    if (line >= count) {
      EndEvent(interpreter);
      return true;
    }
    // The handler is handed its command where it lies: its ints are not
    // copied, nor is the command looked up again.
    const EventCommand& command = commands[line];
    // Runs-on handlers, the most, are told apart first.
    const CommandEntry& entry = table.Find(command.ints.empty() ? kCmdBlank : command.ints[0]);
    if (entry.kind == CommandKind::kRunsOn) {
      entry.handler(interpreter, command);
    } else if (entry.kind == CommandKind::kReturns) {
      run.End();
      return entry.handler(interpreter, command);
    }
  }
}

// Messages and choices: the show-message and choices commands expand their
// texts and hand them to the windows through the system state, pausing
// their interpreter until the window lets it go; the close commands ask
// the windows to close at their next update.
#include "game/data/records/event_command_codes.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/display/message_codes.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/message_handover.h"

namespace {

MessageCodeContext ContextOf(const EventInterpreter& interpreter) {
  return {interpreter.mapEventId, interpreter.commonEventId, interpreter.mapId};
}

// The windows have not yet taken the texts handed to them before.
bool WindowsBusy() {
  const SystemState& state = *TheSystemState;
  return !state.pendingMessageText.empty() || !state.pendingChoiceText.empty();
}

// The command after the line, when it is a choices command.
const EventCommand* FollowingChoices(const EventInterpreter& interpreter) {
  const CommandList& list = *RunningCommandList(interpreter);
  const size_t next = static_cast<size_t>(interpreter.line) + 1;
  if (next >= list.size()) return nullptr;
  return IntAt(list[next].ints, 0) == kCmdChoices ? &list[next] : nullptr;
}

bool CmdShowMessage(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  if (WindowsBusy()) return false;
  MainInterpreter& main = *TheMainInterpreter;
  MessageExpansion options;
  options.addAffixes = true;
  options.prefix = main.messagePrefix;
  options.suffix = main.messageSuffix;
  options.takeNumberLine = true;
  std::string text = ExpandMessageCodes(*TheVariableStore, args.Text(0), ContextOf(interpreter), options);
  // The window opens for a text; an empty one shows a space.
  if (text.empty()) text.push_back(' ');
  HandOverMessageText(interpreter, text);
  SystemState& state = *TheSystemState;
  state.lastMessageText = text;
  state.messageCloseRequest = 0;
  if (const EventCommand* choices = FollowingChoices(interpreter)) {
    // The choices open with the message, which stays open until they close.
    ++interpreter.line;
    state.messageHeld = 1;
    state.messageCloseHeld = 0;
    SetupChoices(interpreter, *choices);
  }
  return true;
}

bool CmdChoices(EventInterpreter& interpreter, const EventCommand&) {
  if (WindowsBusy()) return false;
  SystemState& state = *TheSystemState;
  state.messageHeld = 0;
  state.messageCloseHeld = 0;
  SetupChoices(interpreter, (*RunningCommandList(interpreter))[static_cast<size_t>(interpreter.line)]);
  return true;
}

bool CmdCloseChoiceWindow(EventInterpreter&, const EventCommand&) {
  TheSystemState->choiceCloseRequest = 1;
  return true;
}

bool CmdCloseMessageWindow(EventInterpreter&, const EventCommand&) {
  TheSystemState->messageCloseRequest = 1;
  return true;
}

}  // namespace

void HandOverMessageText(EventInterpreter& interpreter, const std::string& text) {
  interpreter.paused = true;
  SystemState& state = *TheSystemState;
  SetMessageOwner(state, kMessageOwnerPaused, &interpreter);
  state.pendingMessageText = text;
}

void SetupChoices(EventInterpreter& interpreter, const EventCommand& command) {
  SystemState& state = *TheSystemState;
  const int32_t options = IntAt(command.ints, 1);
  state.choiceCount = options & 0xF;
  state.choiceCloseRequest = 0;
  MessageExpansion expansion;
  expansion.takeNumberLine = true;
  for (const std::string& row : command.texts) {
    state.pendingChoiceText += ExpandMessageCodes(*TheVariableStore, row, ContextOf(interpreter), expansion);
    state.pendingChoiceText += '\n';
  }
  interpreter.paused = true;
  // A cancel code of 1 gives -1: the choice cannot be cancelled.
  state.choiceCancelNumber = ((options >> 4) & 0xF) - 2;
  state.choiceFlags = (options >> 8) & 0xF;
  SetChoiceOwner(state, command.indent, &interpreter);
}

void RegisterMessageCommands(CommandTable& table) {
  table.Register(kCmdShowMessage, "CmdShowMessage", CommandKind::kReturns, CmdShowMessage);
  table.Register(kCmdChoices, "CmdChoices", CommandKind::kReturns, CmdChoices);
  table.Register(kCmdCloseChoiceWindow, "CmdCloseChoiceWindow", CommandKind::kReturns, CmdCloseChoiceWindow);
  table.Register(kCmdCloseMessageWindow, "CmdCloseMessageWindow", CommandKind::kReturns, CmdCloseMessageWindow);
}

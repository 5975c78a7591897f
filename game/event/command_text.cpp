#include "game/event/command_text.h"

#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/display/message_codes.h"

#include <utility>

std::string ExpandCommandText(const EventInterpreter& interpreter, std::string text, bool takeNumberLine) {
  const MessageCodeContext context{interpreter.mapEventId, interpreter.commonEventId, interpreter.mapId};
  MessageExpansion options;
  options.takeNumberLine = takeNumberLine;
  return ExpandMessageCodes(*TheVariableStore, std::move(text), context, options);
}

namespace {

// Texts from this length on are remembered when they expand to themselves.
constexpr size_t kRememberedLength = 64;
// The last such text: a loop that appends one text again and again compares
// it with this, many bytes a cycle, instead of checking it anew.
thread_local std::string LastTextExpandingToItself;

bool CommandTextExpandsToItself(std::string_view text) {
  const bool remembered = text.size() >= kRememberedLength;
  if (remembered && text == LastTextExpandingToItself) return true;
  if (!ExpandsToItself(text)) return false;
  if (remembered) LastTextExpandingToItself.assign(text);
  return true;
}

}  // namespace

std::string_view ExpandedCommandText(const EventInterpreter& interpreter, std::string_view text, std::string& held) {
  if (CommandTextExpandsToItself(text)) return text;
  held = ExpandCommandText(interpreter, std::string(text), false);
  return held;
}

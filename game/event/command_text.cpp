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

std::string_view ExpandedCommandText(const EventInterpreter& interpreter, std::string_view text, std::string& held) {
  if (ExpandsToItself(text)) return text;
  held = ExpandCommandText(interpreter, std::string(text), false);
  return held;
}

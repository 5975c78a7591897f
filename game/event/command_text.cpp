#include "game/event/command_text.h"

#include "game/data/data_objects.h"
#include "game/data/event_interpreter.h"
#include "game/data/variable_store.h"
#include "game/display/message_codes.h"

std::string ExpandCommandText(const EventInterpreter& interpreter, const std::string& text, bool takeNumberLine) {
  const MessageCodeContext context{interpreter.mapEventId, interpreter.commonEventId, interpreter.mapId};
  MessageExpansion options;
  options.takeNumberLine = takeNumberLine;
  return ExpandMessageCodes(*TheVariableStore, text, context, options);
}

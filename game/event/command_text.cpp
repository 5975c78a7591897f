#include "game/event/command_text.h"

std::string ExpandCommandText(const EventInterpreter&, const std::string& text, bool) { return text; }

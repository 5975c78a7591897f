#include "game/event/command_families.h"

void RegisterCommandFamilies(CommandTable& table) {}

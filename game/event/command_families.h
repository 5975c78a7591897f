// The families of event commands. Each family file registers its handlers
// in the command table; RegisterCommandFamilies calls every family once.
// A new family adds its function here and its call in command_families.cpp.
#pragma once

class CommandTable;

void RegisterCommandFamilies(CommandTable& table);

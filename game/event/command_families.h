// The families of event commands. Each family file registers its handlers
// in the command table; RegisterCommandFamilies calls every family once.
// A new family adds its function here and its call in command_families.cpp.
#pragma once

class CommandTable;

void RegisterCommandFamilies(CommandTable& table);

void RegisterMessageCommands(CommandTable& table);         // messages, choices, closing the windows
void RegisterKeyInputCommand(CommandTable& table);         // key input, sampled or waited for
void RegisterBranchCommands(CommandTable& table);          // branches, loops, labels
void RegisterCallCommands(CommandTable& table);            // calling and reserving events
void RegisterVariableOperation(CommandTable& table);       // variable operation
void RegisterVariableOperationPlus(CommandTable& table);   // game values into variables
void RegisterStringOperation(CommandTable& table);         // texts, text files, folders
void RegisterDatabaseOperation(CommandTable& table);       // database cells and counts
void RegisterMapCommands(CommandTable& table);             // transfers, placing events, chips and tiles
void RegisterCharacterCommands(CommandTable& table);       // forced move routes and autonomous moves
void RegisterEndingCommands(CommandTable& table);          // ending and erasing events, title, game end
void RegisterPictureCommands(CommandTable& table);         // pictures
void RegisterCharacterEffectCommand(CommandTable& table);  // effects on pictures, characters, the map
void RegisterSoundCommand(CommandTable& table);            // sounds: play, load into the cache, release
void RegisterScreenCommands(CommandTable& table);          // screen effects, waits, shake, scroll
void RegisterSaveDataCommands(CommandTable& table);        // saving, loading, single values of saves
void RegisterPartyCommand(CommandTable& table);            // the walking party
void RegisterDownloadCommand(CommandTable& table);         // downloads into a file or a string variable
void RegisterScenarioHookCommand(CommandTable& table);     // the scenario scripts' loading, queues and steps

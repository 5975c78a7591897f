/*
 * Passes one command table through the registration function of each command family in turn. A
 * family whose call is missing here leaves its handlers out of the table, and no result is checked
 * between the calls.
 */
#include "game/event/command_families.h"

void RegisterCommandFamilies(CommandTable& table) {
  RegisterMessageCommands(table);
  RegisterKeyInputCommand(table);
  RegisterBranchCommands(table);
  RegisterCallCommands(table);
  RegisterVariableOperation(table);
  RegisterVariableOperationPlus(table);
  RegisterStringOperation(table);
  RegisterDatabaseOperation(table);
  RegisterMapCommands(table);
  RegisterCharacterCommands(table);
  RegisterEndingCommands(table);
  RegisterPictureCommands(table);
  RegisterCharacterEffectCommand(table);
  RegisterSoundCommand(table);
  RegisterScreenCommands(table);
  RegisterSaveDataCommands(table);
  RegisterPartyCommand(table);
  RegisterDownloadCommand(table);
  RegisterScenarioHookCommand(table);
}

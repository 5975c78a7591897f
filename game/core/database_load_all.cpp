/*
 * Replaces the three databases and the common event list with empty ones before loading, so
 * nothing of an earlier load remains; the common events alone decide the result.
 */
#include "game/core/database_load_all.h"

#include "game/core/common_event.h"
#include "game/core/database_file.h"
#include "game/core/game_objects.h"

bool LoadAllDatabases() {
  TheSystemDatabase = Database();
  TheUserDatabase = Database();
  TheVariableDatabase = Database();
  TheCommonEventList = CommonEventList();
  LoadDatabase(TheSystemDatabase, kSystemDatabaseName);
  LoadDatabase(TheUserDatabase, kUserDatabaseName);
  LoadDatabase(TheVariableDatabase, kVariableDatabaseName);
  return LoadCommonEvents(TheCommonEventList, kCommonEventFileName);
}

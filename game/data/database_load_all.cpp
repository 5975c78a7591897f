/*
 * Replaces the three databases and the common event list with empty ones before loading any, so
 * nothing from an earlier load survives. The result is the common event load's.
 */
#include "game/data/database_load_all.h"

#include "game/data/common_event.h"
#include "game/data/database_file.h"
#include "game/data/data_objects.h"

bool LoadAllDatabases() {
  *TheSystemDatabase = Database();
  *TheUserDatabase = Database();
  *TheVariableDatabase = Database();
  *TheCommonEventList = CommonEventList();
  LoadDatabase(*TheSystemDatabase, kSystemDatabaseName);
  LoadDatabase(*TheUserDatabase, kUserDatabaseName);
  LoadDatabase(*TheVariableDatabase, kVariableDatabaseName);
  return LoadCommonEvents(*TheCommonEventList, kCommonEventFileName);
}

/*
 * Replaces the three databases and the common-event list with empty ones before loading, so
 * nothing of an earlier load stays. A false from LoadDatabase does not stop the later loads.
 */
#include "game/data/files/database_load_all.h"

#include "game/data/files/database_file.h"
#include "game/data/records/common_event.h"
#include "game/data/state/data_objects.h"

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

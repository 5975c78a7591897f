/*
 * Puts the shared archive manager into the state the game runs with and back again, initialising
 * it afresh at the start of both calls.
 */
#include "tests/support/game_files/game_archives.h"

#include "engine/core/api.h"
#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_table.h"

void SwitchOnGameArchives() {
  InitArchiveManager();
  ApiEnableArchiveAccess(1);
  ApiSetArchiveExtension("karu");
  ApiSetArchiveKey(kGameArchiveKey);
  InstallFileFunctionTable(nullptr);
}

void SwitchOffGameArchives() {
  InitArchiveManager();
  RegisterArchiveAwareFileSet(nullptr);
}

#include "tests/support/game_files/temp_game_folder.h"

#include "platform/files/files.h"
#include "platform/files/path_resolver.h"

TempGameFolder::TempGameFolder() {
  previous_ = CurrentFolderName();
  // The file layer takes folder names as the engine spells them (Shift-JIS);
  // the disk spells a Japanese folder name in UTF-8.
  SetCurrentDirectoryA(DiskPathToSjis(Path()).c_str());
}

TempGameFolder::~TempGameFolder() { SetCurrentDirectoryA(previous_.c_str()); }

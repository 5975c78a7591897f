#include "tests/support/temp_game_folder.h"

#include "platform/files.h"
#include "platform/path_resolver.h"

TempGameFolder::TempGameFolder() {
  previous_ = CurrentFolderName();
  // The file layer takes folder names as the engine spells them (Shift-JIS);
  // the disk spells a Japanese folder name in UTF-8.
  SetCurrentDirectoryA(DiskPathToSjis(Path()).c_str());
}

TempGameFolder::~TempGameFolder() { SetCurrentDirectoryA(previous_.c_str()); }

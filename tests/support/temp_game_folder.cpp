#include "tests/support/temp_game_folder.h"

#include "platform/files.h"

TempGameFolder::TempGameFolder() {
  previous_ = CurrentFolderName();
  SetCurrentDirectoryA(Path().c_str());
}

TempGameFolder::~TempGameFolder() { SetCurrentDirectoryA(previous_.c_str()); }

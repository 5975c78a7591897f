#include "tests/support/temp_game_folder.h"

#include "platform/files.h"
#include "platform/sjis.h"

TempGameFolder::TempGameFolder() {
  previous_ = CurrentFolderName();
  // The folder as the file layer names it: Shift-JIS, whatever the clone's path holds.
  SetCurrentDirectoryA(Utf8ToSjis(Path()).c_str());
}

TempGameFolder::~TempGameFolder() { SetCurrentDirectoryA(previous_.c_str()); }

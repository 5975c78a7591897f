#include "tests/support/temp_game_folder.h"

#include "platform/files.h"

TempGameFolder::TempGameFolder() {
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  previous_ = previous;
  SetCurrentDirectoryA(Path().c_str());
}

TempGameFolder::~TempGameFolder() { SetCurrentDirectoryA(previous_.c_str()); }

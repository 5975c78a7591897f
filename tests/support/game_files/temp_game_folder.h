// A game folder for end-to-end tests: a temporary folder that is the file
// layer's current folder while the object lives; the previous current folder
// comes back before the folder is removed.
#pragma once

#include "tests/support/temp_folder.h"

#include <string>

class TempGameFolder : public TempFolder {
public:
  TempGameFolder();
  ~TempGameFolder();

private:
  std::string previous_;
};

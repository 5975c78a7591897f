// A temporary folder that the log is written into for one test: the log
// record points at it and is put back to its empty state afterwards. The
// clock and hooks are the test's own (FakeClock, RecordingHooks).
#pragma once

#include "tests/support/temp_folder.h"

#include <string>

class LogFolder : public TempFolder {
public:
  LogFolder();
  ~LogFolder();

  using TempFolder::Read;
  // The bytes of "Log.txt" ("" when missing).
  std::string Read() const { return Read("Log.txt"); }
};

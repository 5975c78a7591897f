/*
 * Gives the library a fresh log record pointing at this object's folder, and blanks it again at
 * the end.
 */
#include "tests/support/log_folder.h"

#include "engine/core/system_record.h"
#include "platform/path_resolver.h"

#include <cstring>

LogFolder::LogFolder() {
  LogRecord& log = GetSystemRecord().log;
  log = LogRecord{};
  log.folder = DiskPathToSjis(Path());  // as the engine spells a folder
}

LogFolder::~LogFolder() { GetSystemRecord().log = LogRecord{}; }

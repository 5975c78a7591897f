/*
 * Resets the whole log record at both ends, so no setting passes from one test to the next.
 */
#include "tests/support/environment/log_folder.h"

#include "engine/core/library/system_record.h"
#include "platform/files/path_resolver.h"

#include <cstring>

LogFolder::LogFolder() {
  LogRecord& log = GetSystemRecord().log;
  log = LogRecord{};
  log.folder = DiskPathToSjis(Path());  // as the engine spells a folder
}

LogFolder::~LogFolder() { GetSystemRecord().log = LogRecord{}; }

#include "tests/support/log_folder.h"

#include "engine/core/system_record.h"

#include <cstring>

LogFolder::LogFolder() {
  LogRecord& log = GetSystemRecord().log;
  log = LogRecord{};
  std::strncpy(log.folder, Path().c_str(), sizeof log.folder - 1);
}

LogFolder::~LogFolder() { GetSystemRecord().log = LogRecord{}; }

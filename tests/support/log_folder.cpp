#include "tests/support/log_folder.h"

#include "engine/core/system_record.h"

#include <cstring>

LogFolder::LogFolder() {
  LogRecord& log = GetSystemRecord().log;
  log = LogRecord{};
  log.folder = Path();
}

LogFolder::~LogFolder() { GetSystemRecord().log = LogRecord{}; }

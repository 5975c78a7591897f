#include "tests/support/log_folder.h"

#include "engine/core/system_record.h"
#include "platform/sjis.h"

#include <cstring>

LogFolder::LogFolder() {
  LogRecord& log = GetSystemRecord().log;
  log = LogRecord{};
  log.folder = Utf8ToSjis(Path());  // as the library names its folders: Shift-JIS
}

LogFolder::~LogFolder() { GetSystemRecord().log = LogRecord{}; }

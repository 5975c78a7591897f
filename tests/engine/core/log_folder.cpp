/*
 * Gives a test its own folder for the log. The constructor makes the folder and points the global
 * log record at it; the destructor resets that record and deletes the folder. As the record is
 * shared, two of these objects alive at once would overwrite each other's setting.
 */
#include "tests/engine/core/log_folder.h"

#include "engine/core/system_record.h"
#include "platform/files.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string MakeTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "karu_log_XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  FlushPathCache();  // the folder was made outside the file layer
  return pattern;
}

LogFolder::LogFolder() : path_(MakeTemporaryFolder()) {
  LogRecord& log = GetSystemRecord().log;
  // The reset must come before the copy, or it would wipe the folder name.
  log = LogRecord{};
  std::strncpy(log.folder, path_.c_str(), sizeof log.folder - 1);
}

LogFolder::~LogFolder() {
  GetSystemRecord().log = LogRecord{};
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  FlushPathCache();
}

bool LogFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::path(path_) / name);
}

std::string LogFolder::Read(const std::string& name) const {
  std::ifstream file(std::filesystem::path(path_) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

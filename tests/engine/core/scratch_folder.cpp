/*
 * Makes a separate directory under the system's temporary path for each object, named from the
 * process id and a process-wide counter so that neither parallel test runs nor two objects in one
 * run share files.
 */
#include "tests/engine/core/scratch_folder.h"

#include "platform/files.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("karu_core_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  FlushPathCache();
}

std::string ScratchFolder::Write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  FlushPathCache();
  return file.string();
}

#include "tests/support/temp_game_folder.h"

#include "platform/files.h"
#include "tests/support/byte_writer.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {
std::string OnDisk(const std::string& root, std::string_view relative) {
  std::string path(relative);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return root + "/" + path;
}
}  // namespace

TempGameFolder::TempGameFolder() {
  static std::atomic<int> counter{0};
  std::random_device random;
  path_ = (std::filesystem::temp_directory_path() /
           ("karu_game_" + std::to_string(random()) + "_" + std::to_string(counter++)))
              .string();
  std::filesystem::create_directories(path_);
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  previous_ = previous;
  SetCurrentDirectoryA(path_.c_str());
}

TempGameFolder::~TempGameFolder() {
  SetCurrentDirectoryA(previous_.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  FlushPathCache();
}

void TempGameFolder::Write(std::string_view relativePath, std::string_view bytes) const {
  WriteFixtureFile(OnDisk(path_, relativePath), bytes);
  FlushPathCache();
}

std::string TempGameFolder::Read(std::string_view relativePath) const {
  std::ifstream in(OnDisk(path_, relativePath), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

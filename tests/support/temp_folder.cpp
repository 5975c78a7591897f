/*
 * Builds a uniquely named directory, maps relative names to paths inside it, and follows each
 * change made there with FlushPathCache().
 */
#include "tests/support/temp_folder.h"

#include "platform/files/files.h"
#include "tests/support/game_files/byte_writer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempFolder::TempFolder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
  FlushPathCache();
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload reports a failed delete without throwing; an exception leaving a
  // destructor would end the program.
  std::filesystem::remove_all(path_, ignored);
  FlushPathCache();
}

std::string TempFolder::PathOf(std::string_view relativePath) const {
  std::string path = path_ + "/";
  // "MapData\Start.mps" gives path_ + "/MapData/Start.mps".
  for (char c : relativePath) path += c == '\\' ? '/' : c;
  return path;
}

std::string TempFolder::Write(std::string_view relativePath, std::string_view bytes) const {
  std::string path = PathOf(relativePath);
  WriteFixtureFile(path, bytes);
  FlushPathCache();
  return path;
}

std::string TempFolder::Read(std::string_view relativePath) const {
  std::ifstream in(PathOf(relativePath), std::ios::binary);
  // A stream that failed to open yields no characters, hence "" for a missing file.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view relativePath) const { return std::filesystem::exists(PathOf(relativePath)); }

void TempFolder::Remove(std::string_view relativePath) const {
  std::error_code ignored;
  std::filesystem::remove(PathOf(relativePath), ignored);
  FlushPathCache();
}

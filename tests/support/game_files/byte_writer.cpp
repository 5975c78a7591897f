/*
 * Writes a fixture file whole, replacing an existing one.
 */
#include "tests/support/game_files/byte_writer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

void WriteFixtureFile(const std::string& diskPath, std::string_view bytes) {
  std::filesystem::path path(diskPath);
  // A bare file name has no parent path, so there is no folder to create.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + diskPath);
}

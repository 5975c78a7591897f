// A temporary folder for tests that need files on disk; removed with the object.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class ScratchFolder {
public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file below the folder and makes the file layer see it; returns
  // its absolute path.
  std::string Write(std::string_view name, std::string_view bytes) const;

private:
  std::filesystem::path path_;
};

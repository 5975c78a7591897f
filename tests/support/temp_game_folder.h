// A game folder for end-to-end tests: a fresh temporary folder that is the
// current folder (of the file layer) while the object lives, with helpers to
// write fixture files into it. Removed, and the previous current folder put
// back, on destruction.
#pragma once

#include <string>
#include <string_view>

class TempGameFolder {
public:
  TempGameFolder();
  ~TempGameFolder();
  TempGameFolder(const TempGameFolder&) = delete;
  TempGameFolder& operator=(const TempGameFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file at a path relative to the folder ('/' or '\' separators).
  void Write(std::string_view relativePath, std::string_view bytes) const;
  // The bytes of a file of the folder ("" when missing).
  std::string Read(std::string_view relativePath) const;

private:
  std::string path_;
  std::string previous_;
};

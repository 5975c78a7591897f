// A fresh empty folder under the system temporary folder for one test,
// removed with everything in it when the object goes. Files are written and
// read with the standard library, so tests see exactly the bytes on disk; a
// write makes the file layer forget its cached folder listings, since the
// file came from outside that layer.
#pragma once

#include <string>
#include <string_view>

class TempFolder {
public:
  // The folder's name begins with the prefix.
  explicit TempFolder(const char* prefix = "karu_test_");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's absolute path.
  const std::string& Path() const { return path_; }
  // The absolute path of a path relative to the folder ('/' or '\' separators).
  std::string PathOf(std::string_view relativePath) const;
  // Writes a file (making the folders on its way); returns its absolute path.
  std::string Write(std::string_view relativePath, std::string_view bytes) const;
  // The bytes of a file of the folder ("" when missing).
  std::string Read(std::string_view relativePath) const;
  bool Exists(std::string_view relativePath) const;
  // Removes a file of the folder (the file layer forgets its listings).
  void Remove(std::string_view relativePath) const;

private:
  std::string path_;
};

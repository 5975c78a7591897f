// A fresh folder on disk that becomes the current folder value for one test;
// the previous value comes back afterwards. Files are made and read back with
// POSIX calls, so tests see exactly which bytes are on disk.
#pragma once

#include "platform/files/files.h"
#include "platform/files/path_resolver.h"
#include "platform/kernel/kernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class FileFixture : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = CurrentFolderName();
    std::string pattern = (std::filesystem::temp_directory_path() / "karu-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ASSERT_TRUE(SetCurrentDirectoryA(root_.c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryA(saved_.c_str());
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
    FlushPathCache();
  }

  // Disk path under the test folder; `relative` holds raw disk bytes.
  std::string Disk(const std::string& relative) const { return root_ + "/" + relative; }
  // The test folder or a disk path under it as the file layer reports it:
  // each component in Shift-JIS where it converts, for the temporary folder
  // may lie under Japanese names.
  std::string Reported(const std::string& relative = "") const {
    return DiskPathToSjis(relative.empty() ? root_ : Disk(relative));
  }

  void WriteDisk(const std::string& relative, const std::string& content) const {
    std::filesystem::path path(Disk(relative));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  void MakeDiskFolder(const std::string& relative) const { std::filesystem::create_directories(Disk(relative)); }
  std::optional<std::string> ReadDisk(const std::string& relative) const {
    std::ifstream in(Disk(relative), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool OnDisk(const std::string& relative) const { return std::filesystem::exists(Disk(relative)); }

  // The whole content of a file opened by its Windows name.
  static std::optional<std::string> ReadAll(const char* name) {
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    BOOL ok = ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &got);
    CloseHandle(file);
    if (!ok || got != content.size()) return std::nullopt;
    return content;
  }
  static bool WriteAll(const char* name, const std::string& content, DWORD creation = CREATE_ALWAYS) {
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, creation);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written);
    CloseHandle(file);
    return ok && written == content.size();
  }

  std::string root_;
  std::string saved_;
};

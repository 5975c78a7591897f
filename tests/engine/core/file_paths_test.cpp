/*
 * Joins paths onto base folders in fixed MAX_PATH buffers and creates temporary files, checking
 * return codes, resulting text and the files on disk. A join returns 0 on success and -1 when
 * refused.
 */
#include "engine/core/file_paths.h"
#include "engine/core/file_table.h"
#include "platform/files.h"
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The expected text is compared only when the result is 0, so a refused case leaves it empty.
struct PathCase {
  const char* base;
  const char* path;  // null: no path
  int result;
  const char* full;
};

TEST(BuildFullPath, FollowsWindowsRulesOnDriveAndPosixBases) {
  // The base decides the separator of the result, unless the path brings its own drive: "C:\x"
  // replaces "/home/u/game" altogether and keeps its backslash.
  const PathCase cases[] = {
      // Drive bases.
      {"C:\\a\\b", "..\\name", 0, "C:\\a\\name"},
      {"C:\\a\\b", "\\name", 0, "C:\\name"},
      {"C:\\a\\b", "D:name", 0, "D:\\name"},
      {"C:\\a\\b", "D:\\x\\y", 0, "D:\\x\\y"},
      {"C:\\a\\b", "D:/x", 0, "D:\\x"},
      {"C:\\a\\b", "x\\.\\y/z", 0, "C:\\a\\b\\x\\y\\z"},
      {"C:\\a\\b", "..\\..\\..\\z", 0, "C:\\z"},  // the drive is never removed
      {"C:\\a\\b\\", "name", 0, "C:\\a\\b\\name"},
      {"C:\\a\\b", nullptr, 0, "C:\\a\\b"},
      {"C:\\a\\b", "x\\\\y", -1, ""},  // empty component
      // A trail byte 0x5C inside a double-byte character is not a separator.
      {"C:\\\x95\x5c", "x", 0, "C:\\\x95\x5c\\x"},
      {"C:\\a", "\x95\x5c\\..\\y", 0, "C:\\a\\y"},
      // POSIX bases have no drive: a leading separator starts at "/".
      {"/home/u/game", "Data\\a.txt", 0, "/home/u/game/Data/a.txt"},
      {"/home/u/game/", "..\\x", 0, "/home/u/x"},
      {"/home/u/game", "\\x", 0, "/x"},
      {"/home/u/game", "/tmp/f", 0, "/tmp/f"},
      {"/home/u/game", "..\\..\\..\\..\\x", 0, "/x"},
      {"/home/u/game", "..\\..\\..\\..\\", 0, "/"},
      {"/home/u/game", "", 0, "/home/u/game"},
      {"/home/u/game", "C:\\x", 0, "C:\\x"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " + " << (c.path ? c.path : "(null)"));
    // Cleared for each case, so text left by an earlier case cannot satisfy a later one.
    char out[MAX_PATH] = {};
    EXPECT_EQ(BuildFullPath(c.path, out, c.base), c.result);
    if (c.result == 0) {
      EXPECT_STREQ(out, c.full);
    }
  }
}

TEST(BuildFullPath, TakesTheCurrentFolderAndRefusesTooLongResults) {
  char current[MAX_PATH] = {};
  ASSERT_GT(GetLibraryDirectory(current), 0);
  char out[MAX_PATH] = {};
  ASSERT_EQ(BuildFullPath("name.txt", out, nullptr), 0);
  // The root folder already ends in its separator; adding another would expect "//name.txt".
  EXPECT_EQ(std::string(out), std::string(current) + (std::string(current) == "/" ? "" : "/") +
                                  "name.txt");
  // The name alone has MAX_PATH characters, which leaves no room for the terminator, let alone the
  // base.
  const std::string longName(MAX_PATH, 'n');
  EXPECT_EQ(BuildFullPath(longName.c_str(), out, "C:\\a"), -1);
}

TEST(CreateTempFile, MakesANewWritableFileInTheTemporaryFolder) {
  char path[MAX_PATH] = {};
  HANDLE file = CreateTempFile(path);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(path[0], '/');
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "abc", 3, &written));
  EXPECT_EQ(written, 3u);
  CloseHandle(file);
  // The returned name is in the form the game uses; it is resolved to a disk path before
  // std::filesystem can look it up.
  const std::string onDisk = ResolveWindowsPath(path);
  EXPECT_EQ(std::filesystem::file_size(onDisk), 3u);

  char second[MAX_PATH] = {};
  HANDLE other = CreateTempFile(second);
  ASSERT_NE(other, nullptr);
  // The first file still exists here, so the second call must have picked another name. Both are
  // deleted only after this check.
  EXPECT_STRNE(second, path);
  CloseHandle(other);
  EXPECT_TRUE(DeleteFileA(path));
  EXPECT_TRUE(DeleteFileA(second));
}

}  // namespace

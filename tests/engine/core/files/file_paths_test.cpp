/*
 * Joins paths onto base folders and creates temporary files, with results held in strings that
 * grow to any length. Besides the table of joining rules, it works in folders over a thousand
 * bytes deep. Names from the library are Shift-JIS while std::filesystem takes disk paths, so the
 * tests convert between the two before comparing.
 */
#include "engine/core/files/file_paths.h"
#include "engine/core/files/file_table.h"
#include "platform/files/files.h"
#include "platform/files/path_resolver.h"
#include "platform/kernel/kernel.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/game_files/deep_folder.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A result of -1 means the join is refused; the expected text of such a case is not used.
struct PathCase {
  const char* base;
  const char* path;  // null: no path
  int result;
  const char* full;
};

TEST(BuildFullPath, FollowsWindowsRulesOnDriveAndPosixBases) {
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
    // The marker shows whether a call wrote to its output. A refused join, such as "x\\y" with its
    // empty component, must leave it as it was.
    std::string out = "unchanged";
    EXPECT_EQ(BuildFullPath(c.path, &out, c.base), c.result);
    EXPECT_EQ(out, c.result == 0 ? c.full : "unchanged");
  }
}

// The folder a game lies in may be of any depth: the whole path has no
// limit, and the current folder is taken whole.
TEST(BuildFullPath, TakesTheCurrentFolderWhateverItsDepth) {
  TempFolder temp;
  const std::string deep = temp.PathOf(DeepJapaneseFolder(1000));
  std::filesystem::create_directories(deep);
  // The current folder belongs to the whole process, so it is put back at the end. The checks in
  // between use EXPECT, which goes on after a failure, so the restore still runs.
  const std::string kept = CurrentFolderName();
  ASSERT_TRUE(SetCurrentDirectoryA(deep.c_str()));
  std::string current;
  EXPECT_GT(GetLibraryDirectory(&current), 0);
  EXPECT_EQ(current, DiskPathToSjis(deep));
  std::string out;
  EXPECT_EQ(BuildFullPath("Data\\name.txt", &out, nullptr), 0);
  EXPECT_EQ(out, current + "/Data/name.txt");
  EXPECT_EQ(BuildFullPath("..\\name.txt", &out, nullptr), 0);
  // One ".." removes the last folder: from "/t/a/b" the result is "/t/a/name.txt". Searching bytes
  // for "/" is sound here because 0x2F is never a trail byte in Shift-JIS.
  EXPECT_EQ(out, current.substr(0, current.rfind('/')) + "/name.txt");
  ASSERT_TRUE(SetCurrentDirectoryA(kept.c_str()));

  // The base has 2003 characters and the result 2012, far beyond the classic limit of 260.
  const std::string longBase = "C:\\" + std::string(2000, 'b');
  EXPECT_EQ(BuildFullPath("name.txt", &out, longBase.c_str()), 0);
  EXPECT_EQ(out, longBase + "\\name.txt");
}

TEST(CreateTempFile, MakesANewWritableFileInTheTemporaryFolder) {
  std::string path;
  HANDLE file = CreateTempFile(&path);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(path[0], '/');
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "abc", 3, &written));
  EXPECT_EQ(written, 3u);
  CloseHandle(file);
  // The file is closed before its size is read, and its name is resolved to the disk path first.
  const std::string onDisk = ResolveWindowsPath(path.c_str());
  EXPECT_EQ(std::filesystem::file_size(onDisk), 3u);

  std::string second;
  HANDLE other = CreateTempFile(&second);
  ASSERT_NE(other, nullptr);
  // Both files exist at this point, so equal names would mean that the second call reused the
  // first file.
  EXPECT_NE(second, path);
  CloseHandle(other);
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_TRUE(DeleteFileA(second.c_str()));
}

TEST(CreateTempFile, WorksInATemporaryFolderOverAThousandBytesDeep) {
  TempFolder temp;
  const std::string deep = temp.PathOf(DeepJapaneseFolder(1000));
  std::filesystem::create_directories(deep);
  // Set before the call, so that the new file is created in the deep folder.
  ScopedEnvironment tmpdir("TMPDIR", deep.c_str());
  std::string path;
  HANDLE file = CreateTempFile(&path);
  ASSERT_NE(file, nullptr);
  CloseHandle(file);
  // The folder part is checked in both spellings: here as the Shift-JIS name, next as the resolved
  // disk path.
  EXPECT_EQ(path.substr(0, path.rfind('/')), DiskPathToSjis(deep));
  // The added "/" makes sure the deep folder is matched as a whole component, not as the start of
  // a longer folder name.
  EXPECT_EQ(ResolveWindowsPath(path.c_str()).substr(0, deep.size() + 1), deep + "/");
  EXPECT_TRUE(std::filesystem::exists(ResolveWindowsPath(path.c_str())));
}

}  // namespace

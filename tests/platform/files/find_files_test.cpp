/*
 * Tests searching a folder by Windows pattern, and the conversion of Unix times to FILETIME.
 * Before each search test the fixture writes the same small "Dir" tree with POSIX calls, so the
 * names on disk are exact bytes. Found runs a whole search and returns the names in the order they
 * came, which lets one comparison check both the matches and their order. Tests that need
 * attributes, or that change the folder in mid-search, hold the search handle themselves.
 */
#include "tests/platform/files/file_fixture.h"

#include "platform/files/disk_info.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

namespace {

const std::string kPictureSjis = "\x89\xE6\x91\x9C";  // 画像
const std::string kPictureUtf8 = "\xE7\x94\xBB\xE5\x83\x8F";
// These bytes are not valid UTF-8, so this name stands for a file whose disk name is already
// Shift-JIS and must be reported unchanged.
const std::string kTestSjis = "\x83\x65\x83\x58\x83\x67";  // テスト, stored raw

class FindFiles : public FileFixture {
protected:
  void SetUp() override {
    // The base goes first: it makes the temporary folder and sets root_, which WriteDisk and
    // MakeDiskFolder build their paths on.
    FileFixture::SetUp();
    WriteDisk("Dir/b.txt", "bb");
    WriteDisk("Dir/A.txt", "a");
    WriteDisk("Dir/c.PNG", "ccc");
    WriteDisk("Dir/a.b.png", "ab");
    WriteDisk("Dir/" + kPictureUtf8 + ".png", "p");
    WriteDisk("Dir/" + kTestSjis + ".dat", "t");
    MakeDiskFolder("Dir/Sub");
  }

  // Returns an empty list when the search finds nothing; otherwise the handle is closed before
  // returning.
  static std::vector<std::string> Found(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    // A finished search stays finished: another call fails again instead of starting over, and the
    // handle still has to be closed.
    EXPECT_FALSE(FindNextFileA(search, &data));
    EXPECT_TRUE(FindClose(search));
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(FindFiles, ListsInTheFixedOrderWithDotEntriesFirst) {
  // Upper-case Shift-JIS bytes decide the order: "A.B.PNG" < "A.TXT", and
  // double-byte names (テスト 0x83.. before 画像 0x89..) after the ASCII ones.
  const Names all = {".", "..", "a.b.png", "A.txt", "b.txt", "c.PNG", "Sub", kTestSjis + ".dat", kPictureSjis + ".png"};
  EXPECT_EQ(Found("Dir\\*"), all);
  // "*.*" also matches names without a dot, such as "Sub".
  EXPECT_EQ(Found("dir/*.*"), all);
  // A doubled separator counts as one, and the star may span a dot, as in "a.b.png".
  EXPECT_EQ(Found("DIR\\\\*.png"), (Names{"a.b.png", "c.PNG", kPictureSjis + ".png"}));
  EXPECT_EQ(Found("Dir\\?.txt"), (Names{"A.txt", "b.txt"}));
  // A trailing dot asks for names without an extension, which leaves the folder and the dot
  // entries.
  EXPECT_EQ(Found("Dir\\*."), (Names{".", "..", "Sub"}));
  EXPECT_EQ(Found("Dir\\" + kPictureSjis + ".*"), (Names{kPictureSjis + ".png"}));
  EXPECT_EQ(Found("Dir\\sub\\*"), (Names{".", ".."}));
  // A plain name finds the entry an open would find, in its stored spelling.
  EXPECT_EQ(Found("Dir\\C.png"), (Names{"c.PNG"}));
  // Relative to the current folder, and "." entries only outside the root.
  ASSERT_TRUE(SetCurrentDirectoryA("dir"));
  EXPECT_EQ(Found("*"), all);
  // What the root holds depends on the machine, so only the first name is checked.
  const Names root = Found("\\*");
  ASSERT_FALSE(root.empty());
  EXPECT_NE(root.front(), ".");
}

TEST_F(FindFiles, NothingFoundIsAnInvalidHandle) {
  WIN32_FIND_DATAA data;
  for (const char* pattern : {"Dir\\*.bmp", "Missing\\*", "Dir\\b.txt\\*", "Dir\\", "", "Dir\\none.txt"}) {
    EXPECT_EQ(FindFirstFileA(pattern, &data), INVALID_HANDLE_VALUE) << pattern;
  }
  EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstFileA("Dir\\*", nullptr), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
  EXPECT_FALSE(FindClose(nullptr));
  // A file handle is no search.
  HANDLE file = CreateFileA("Dir\\b.txt", GENERIC_READ, 0, OPEN_EXISTING);
  EXPECT_FALSE(FindNextFileA(file, &data));
  // FindClose refuses the file handle, so CloseHandle is still needed to release it.
  EXPECT_FALSE(FindClose(file));
  CloseHandle(file);
}

TEST_F(FindFiles, FillsAttributesSizesAndTimes) {
  const timespec times[2] = {{1'000'000'000, 0}, {1'234'567'890, 123'456'789}};  // access, write
  ASSERT_EQ(utimensat(AT_FDCWD, Disk("Dir/c.PNG").c_str(), times, 0), 0);
  chmod(Disk("Dir/b.txt").c_str(), 0444);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("Dir\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // Counts the entries that reached a branch: ".", "..", "Sub", "c.PNG" and "b.txt" make 5, so a
  // missing one cannot pass unnoticed.
  int seen = 0;
  do {
    const std::string name = data.cFileName;
    const DWORD size = data.nFileSizeLow;
    if (name == "." || name == ".." || name == "Sub") {
      EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY) << name;
      EXPECT_EQ(size, 0u);
      ++seen;
    } else if (name == "c.PNG") {
      EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
      EXPECT_EQ(size, 3u);
      // 1234567890.123456789 s after 1970, in 100 ns units after 1601.
      const uint64_t write = (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
      // 11,644,473,600 is the seconds from 1601 to 1970. The 123,456,789 ns become 1,234,567
      // ticks, the remainder being dropped.
      EXPECT_EQ(write, (1'234'567'890ull + 11'644'473'600ull) * 10'000'000ull + 1'234'567ull);
      const uint64_t access =
          (uint64_t{data.ftLastAccessTime.dwHighDateTime} << 32) | data.ftLastAccessTime.dwLowDateTime;
      EXPECT_EQ(access, (1'000'000'000ull + 11'644'473'600ull) * 10'000'000ull);
      const uint64_t creation =
          (uint64_t{data.ftCreationTime.dwHighDateTime} << 32) | data.ftCreationTime.dwLowDateTime;
      // utimensat cannot set a creation time, so no exact value can be expected.
      EXPECT_GT(creation, 0u);
      ++seen;
    } else if (name == "b.txt") {
      EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_READONLY);
      EXPECT_EQ(size, 2u);
      ++seen;
    }
    EXPECT_EQ(data.nFileSizeHigh, 0u);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  EXPECT_EQ(seen, 5);
}

TEST_F(FindFiles, EntriesGoneBeforeTheyAreHandedOutAreSkipped) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("Dir\\*.txt", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "A.txt");
  // "b.txt" matches the pattern and would come next, so once it is deleted the search has nothing
  // left to give.
  ASSERT_TRUE(DeleteFileA("Dir\\b.txt"));
  EXPECT_FALSE(FindNextFileA(search, &data));
  FindClose(search);
}

TEST_F(FindFiles, SeesFilesCreatedThroughTheLayerAtOnce) {
  // Searching before the file exists means a folder listing remembered from this call would show
  // up as a wrong result below.
  EXPECT_EQ(Found("Dir\\*.new"), Names{});
  ASSERT_TRUE(WriteAll("DIR\\made.new", "x"));
  EXPECT_EQ(Found("Dir\\*.new"), (Names{"made.new"}));
  ASSERT_TRUE(MoveFileReplaceA("Dir\\made.new", "Dir\\Sub\\moved.new"));
  EXPECT_EQ(Found("Dir\\*.new"), Names{});
  EXPECT_EQ(Found("Dir\\sub\\*.new"), (Names{"moved.new"}));
}

TEST(FileTime, ConvertsUnixTimes) {
  struct Case {
    int64_t seconds;
    uint32_t nanoseconds;
    // Units of 100 ns since 1601: 999 ns add 9 ticks, and times before 1601 give 0.
    uint64_t ticks;
  } cases[] = {
      {0, 0, 116'444'736'000'000'000ull},
      {0, 999, 116'444'736'000'000'009ull},
      {-11'644'473'600, 0, 0},
      {-11'644'473'601, 0, 0},  // before 1601
      {INT64_MIN, 0, 0},
      {INT64_MAX, 0, (900'000'000'000ull + 11'644'473'600ull) * 10'000'000ull},  // clamped, no overflow
  };
  for (const Case& c : cases) {
    FILETIME t = UnixTimeToFileTime(c.seconds, c.nanoseconds);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime, c.ticks) << c.seconds;
  }
}

}  // namespace

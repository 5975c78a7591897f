#include "engine/core/files/plain_files.h"
#include "engine/core/files/file_table.h"
#include "platform/files/path_resolver.h"
#include "platform/kernel/kernel.h"
#include "tests/engine/core/files/file_modes.h"
#include "tests/support/game_files/deep_folder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class PlainFileModes : public ::testing::TestWithParam<FileMode> {
protected:
  int Open(const std::string& path) {
    return OpenPlainFile(path.c_str(), GetParam().readCache, 1, GetParam().asynchronous);
  }
  // Reads and, for an asynchronous file, waits until the data has arrived.
  size_t Read(void* buffer, size_t elementSize, size_t count, int handle) {
    const size_t elements = ReadPlainFile(buffer, elementSize, count, handle);
    EXPECT_TRUE(WaitUntil([&] { return IsPlainFileIdle(handle) != 0; })) << "the read never completed";
    return elements;
  }
  TempFolder folder_;
};

TEST_P(PlainFileModes, ReadsWholeElementsAndFlagsTheEndWithoutReading) {
  const int file = Open(folder_.Write("ten.bin", "0123456789"));
  ASSERT_GT(file, 0);
  char buffer[16] = {};
  // 3 elements of 4 bytes from 10 bytes: only 2 fit.
  EXPECT_EQ(Read(buffer, 4, 3, file), 2u);
  EXPECT_EQ(std::string(buffer, 8), "01234567");
  EXPECT_EQ(TellPlainFile(file), 8);
  EXPECT_EQ(QueryPlainFileEof(file), 0);
  // A block larger than what remains reads nothing and sets the end flag.
  buffer[0] = 'x';
  EXPECT_EQ(Read(buffer, 3, 1, file), 0u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_NE(QueryPlainFileEof(file), 0);
  EXPECT_EQ(TellPlainFile(file), 8);
  // What still fits is read; a seek clears the flag.
  EXPECT_EQ(Read(buffer, 1, 5, file), 2u);
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(SeekPlainFile(file, 0, kSeekFromStart), 0);
  EXPECT_EQ(QueryPlainFileEof(file), 0);
  EXPECT_EQ(Read(buffer, 10, 1, file), 1u);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(ClosePlainFile(file), 0);
}

TEST_P(PlainFileModes, SeeksFromEachOriginAndRefusesNegativeTargets) {
  const int file = Open(folder_.Write("ten.bin", "0123456789"));
  ASSERT_GT(file, 0);
  struct Case {
    int offset, origin, result, position;
  };
  // clang-format off
  const Case cases[] = {
      {4, kSeekFromStart, 0, 4},  {2, kSeekFromCurrent, 0, 6},  {-3, kSeekFromEnd, 0, 7},
      {-1, kSeekFromStart, -1, 7}, {-8, kSeekFromCurrent, -1, 7}, {-11, kSeekFromEnd, -1, 7},
      {5, kSeekFromEnd, 0, 15},   // behind the end: accepted, not clamped
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " origin " << c.origin);
    EXPECT_EQ(SeekPlainFile(file, c.offset, c.origin), c.result);
    EXPECT_EQ(TellPlainFile(file), c.position);
  }
  char byte = 0;
  EXPECT_EQ(Read(&byte, 1, 1, file), 0u);
  EXPECT_NE(QueryPlainFileEof(file), 0);
  // After a refused seek the file still reads from where it was.
  ASSERT_EQ(SeekPlainFile(file, 3, kSeekFromStart), 0);
  EXPECT_EQ(SeekPlainFile(file, -100, kSeekFromCurrent), -1);
  EXPECT_EQ(Read(&byte, 1, 1, file), 1u);
  EXPECT_EQ(byte, '3');
  EXPECT_EQ(ClosePlainFile(file), 0);
}

TEST_P(PlainFileModes, MissingFileFailsWithZero) { EXPECT_EQ(Open(folder_.PathOf("missing.bin")), 0); }

// The file layer finds a file whatever the spelling of its name; with a
// file-access thread the name is opened again on that thread, so every mode
// is tried.
TEST_P(PlainFileModes, OpensTheSameFileWhateverTheSpellingOfItsName) {
  folder_.Write("Data/Picture/Title.png", "title");
  folder_.Write("Data/\xE7\x94\xBB\xE5\x83\x8F.png", "utf-8 name");      // 画像.png, stored in UTF-8
  folder_.Write("Data/\x83\x65\x83\x58\x83\x67.dat", "shift-jis name");  // テスト.dat, stored as Shift-JIS bytes
  struct Case {
    const char* name;
    const char* content;
  };
  const Case cases[] = {
      {"Data\\Picture\\Title.png", "title"},
      {"dATA\\PICTURE\\title.PNG", "title"},
      {"Data\\\x89\xE6\x91\x9C.PNG", "utf-8 name"},
      {"DATA\\\x83\x65\x83\x58\x83\x67.Dat", "shift-jis name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int file = Open(folder_.Path() + "\\" + c.name);
    ASSERT_GT(file, 0);
    std::string bytes(32, '\0');
    bytes.resize(Read(bytes.data(), 1, bytes.size(), file));
    EXPECT_EQ(bytes, c.content);
    EXPECT_EQ(ClosePlainFile(file), 0);
  }
}

// A game kept deep in a home folder: the whole name has no limit, in every
// mode (a file-access thread opens the name again on its own).
TEST_P(PlainFileModes, OpensAFileOverAThousandBytesDeep) {
  const std::string deep = DeepJapaneseFolder(1000);
  folder_.Write(deep + "/Game.dat", "deep");
  const int file = Open(DiskPathToSjis(folder_.PathOf(deep)) + "\\GAME.DAT");
  ASSERT_GT(file, 0);
  std::string bytes(8, '\0');
  bytes.resize(Read(bytes.data(), 1, bytes.size(), file));
  EXPECT_EQ(bytes, "deep");
  EXPECT_EQ(ClosePlainFile(file), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlainFileModes, ::testing::ValuesIn(kFileModes),
                         [](const auto& info) { return FileModeName(info.param); });

TEST(PlainFiles, HandlesArePositiveDistinctAndDeadAfterClose) {
  TempFolder folder;
  const std::string path = folder.Write("a.bin", "abc");
  std::set<int> handles;
  for (const FileMode& mode : kFileModes) {
    for (int i = 0; i < 3; ++i) {
      const int handle = OpenPlainFile(path.c_str(), mode.readCache, 1, mode.asynchronous);
      // Positive: never 0 (failure) and never an archive handle (slot | 0xF0000000).
      EXPECT_GT(handle, 0);
      EXPECT_TRUE(handles.insert(handle).second);
    }
  }
  for (int handle : handles) EXPECT_EQ(ClosePlainFile(handle), 0);
  const int closed = *handles.begin();
  char byte = 0;
  EXPECT_EQ(ClosePlainFile(closed), -1);
  EXPECT_EQ(ReadPlainFile(&byte, 1, 1, closed), 0u);
  EXPECT_EQ(SeekPlainFile(closed, 0, kSeekFromStart), -1);
  EXPECT_EQ(ClosePlainFile(0), -1);
  EXPECT_EQ(ClosePlainFile(static_cast<int>(0xF0000001u)), -1);
}

TEST(PlainFiles, AtEndLeavesThePositionWhereItWas) {
  InstallFileFunctionTable(&kPlainFileSet);
  TempFolder folder;
  const int file = OpenLibraryFile(folder.Write("four.bin", "abcd").c_str(), 0, 1, 0);
  ASSERT_GT(file, 0);
  char buffer[4];
  ASSERT_EQ(ReadLibraryFile(buffer, 1, 3, file), 3u);
  EXPECT_EQ(IsLibraryFileAtEnd(file), 0);
  EXPECT_EQ(TellLibraryFile(file), 3);
  ASSERT_EQ(ReadLibraryFile(buffer, 1, 1, file), 1u);
  EXPECT_EQ(IsLibraryFileAtEnd(file), 1);
  EXPECT_EQ(TellLibraryFile(file), 4);
  EXPECT_EQ(CloseLibraryFile(file), 0);
  InstallFileFunctionTable(nullptr);
}

TEST(PlainFiles, FindReportsNamesFoldersSizesAndDates) {
  TempFolder folder;
  folder.Write("one.txt", "12345");
  folder.Write("sub/two.txt", "x");
  folder.Write("skip.bin", "");
  const std::string root = folder.Path();

  FileFindInfo info{};
  const int search = FindFirstPlainFile((root + "/*.txt").c_str(), &info);
  ASSERT_NE(search, -1);
  EXPECT_STREQ(info.name, "one.txt");
  EXPECT_EQ(info.isDirectory, 0);
  EXPECT_EQ(info.sizeLow, 5);
  EXPECT_EQ(info.sizeHigh, 0);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_GE(info.lastWriteDate[0], 2000);
  EXPECT_LE(info.lastWriteDate[0], now.wYear);
  EXPECT_GE(info.lastWriteDate[1], 1);
  EXPECT_LE(info.lastWriteDate[1], 12);
  EXPECT_EQ(FindNextPlainFile(search, &info), -1);
  EXPECT_EQ(FindClosePlainFile(search), 0);
  EXPECT_EQ(FindClosePlainFile(search), -1);

  const int folders = FindFirstPlainFile((root + "\\su?").c_str(), &info);
  ASSERT_NE(folders, -1);
  EXPECT_STREQ(info.name, "sub");
  EXPECT_EQ(info.isDirectory, 1);
  EXPECT_EQ(FindClosePlainFile(folders), 0);

  EXPECT_EQ(FindFirstPlainFile((root + "/*.none").c_str(), &info), -1);
}

}  // namespace

/*
 * Builds archives with ArchiveWriter in a temporary folder, often beside plain files of the same
 * names, and reads them back through the library file and find functions, so that a wrong source
 * shows in the text returned. ReadAll turns a failure into the text "<open failed>" or "<read
 * failed>", which lets one comparison cover both outcomes. Several tests call SetUp and TearDown
 * themselves for each round of a loop; googletest also calls them around the test body, so both
 * must bear being run twice in a row.
 */
#include "engine/core/archive/archive_files.h"
#include "engine/core/api.h"
#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_table.h"
#include "platform/files/files.h"
#include "platform/files/path_resolver.h"
#include "tests/engine/core/archive/archive_fixture.h"
#include "tests/engine/core/files/file_modes.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/deep_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <set>
#include <vector>

namespace {

// The same seed gives the same bytes in every run. Of each 97 bytes the first 40 cycle through the
// letters a to g and the other 57 are random, so a compressor meets both repeats and noise. The
// cycle follows i itself, not the place in the block: byte 0 is 'a', byte 97 is 'g' (97 % 7 = 6).
std::string Pattern(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 97 < 40 ? 'a' + i % 7 : rng());
  return s;
}

}  // namespace

TEST_F(ArchiveFiles, EveryVersionReadsStoredAndCompressedEntriesBeforePlainFiles) {
  const std::string big = Pattern(300000, 1);
  for (int version = 0; version <= 3; ++version) {
    for (bool compress : {false, true}) {
      SetUp();
      ArchiveWriter writer({.version = version, .keyString = kKey});
      writer.AddFile("BasicData\\Game.dat", "from the archive", compress);
      writer.AddFile("Map\\Town\\Big.mps", big, compress);
      writer.AddFile("Empty.txt", "", compress);
      folder_.Write("Data.karu", writer.Build());
      folder_.Write("Data/BasicData/Game.dat", "plain file");
      folder_.Write("Save/a.sav", "a save");
      const std::string what = "version " + std::to_string(version) + (compress ? " compressed" : " stored");

      EXPECT_EQ(ReadAll("Data\\BasicData\\Game.dat"), "from the archive") << what;
      EXPECT_EQ(ReadAll("data\\BASICDATA\\game.DAT"), "from the archive") << what;
      EXPECT_EQ(ReadAll("Data\\Map\\Town\\Big.mps"), big) << what;
      EXPECT_EQ(ReadAll("Data\\Map\\Town\\Big.mps", 1), big) << what << " asynchronous";
      EXPECT_EQ(ReadAll("Data\\Empty.txt"), "") << what;
      EXPECT_EQ(ReadAll(DiskPathToSjis(folder_.PathOf("Data/Map/Town/Big.mps")).c_str()), big) << what << " absolute";
      // Missing from an existing archive: no fall-back to the plain file.
      folder_.Write("Data/Only/Plain.txt", "plain");
      EXPECT_EQ(ReadAll("Data\\Only\\Plain.txt"), "<open failed>") << what;
      EXPECT_EQ(ReadAll("Data\\BasicData"), "<open failed>") << what << ": a folder is no file";
      // Folders without an archive stay plain.
      EXPECT_EQ(ReadAll("Save\\a.sav"), "a save") << what;
      TearDown();
    }
  }
}

// A game over a thousand bytes deep, with Japanese names, reads its data
// folder's archive by relative and absolute names.
TEST_F(ArchiveFiles, AGameOverAThousandBytesDeepReadsItsArchive) {
  const std::string deep = DeepJapaneseFolder(1000);
  ArchiveWriter writer({.version = 3, .keyString = kKey});
  writer.AddFile("BasicData\\Game.dat", "from the archive", true);
  folder_.Write(deep + "/Data.karu", writer.Build());
  folder_.Write(deep + "/Data/BasicData/Game.dat", "plain file");
  folder_.Write(deep + "/Save/a.sav", "a save");
  // The file functions take names in Shift-JIS, so the disk path is converted before it serves as
  // the current directory or as the start of an absolute name.
  const std::string game = DiskPathToSjis(folder_.PathOf(deep));
  ASSERT_TRUE(SetCurrentDirectoryA(game.c_str()));
  EXPECT_EQ(ReadAll("Data\\BasicData\\Game.dat"), "from the archive");
  EXPECT_EQ(ReadAll("Data\\BasicData\\Game.dat", 1), "from the archive");
  EXPECT_EQ(ReadAll((game + "\\Data\\BasicData\\Game.dat").c_str()), "from the archive");
  EXPECT_EQ(ReadAll("Save\\a.sav"), "a save");
  EXPECT_EQ(ListNames("Data\\*"), (std::set<std::string>{"./", "BasicData/"}));
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
}

// Each open looks for archives afresh: one written beside a folder of a file
// already read plainly takes over at the next open.
TEST_F(ArchiveFiles, AnArchiveWrittenBesideAFolderIsFoundAtTheNextOpen) {
  folder_.Write("Data/Map/Town/a.txt", "plain file");
  ASSERT_EQ(ReadAll("Data\\Map\\Town\\a.txt"), "plain file");
  ArchiveWriter writer({.version = 3, .keyString = kKey});
  writer.AddFile("Town\\a.txt", "from the archive", false);
  // An archive's entry names start below the folder it stands for: Map.karu holds Town\a.txt for
  // Data\Map\Town\a.txt. It stands here at an inner level of the path, not at the top.
  folder_.Write("Data/Map.karu", writer.Build());
  EXPECT_EQ(ReadAll("Data\\Map\\Town\\a.txt"), "from the archive");
  EXPECT_EQ(ReadAll("DATA\\map\\town\\A.TXT"), "from the archive");
}

TEST_F(ArchiveFiles, ReadSeekTellAndEndOfFileInsideAnEntry) {
  for (bool compress : {false, true}) {
    SetUp();
    ArchiveWriter writer({.keyString = kKey});
    writer.AddFile("Text\\ten.txt", "0123456789", compress);
    folder_.Write("Data.karu", writer.Build());
    int handle = OpenLibraryFile("Data\\Text\\ten.txt", 0, 1, 0);
    ASSERT_NE(handle, 0);
    // The tag sets the sign bit of the int, so a good handle here is negative and failure is 0; a
    // test such as handle > 0 would reject an open file.
    EXPECT_LT(handle, 0) << "archive-aware handles carry the tag 0xF0000000";
    char buffer[16] = {};
    EXPECT_EQ(ReadLibraryFile(buffer, 4, 1, handle), 1u);  // one element
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(SeekLibraryFile(handle, -2, kSeekFromEnd), 0);
    EXPECT_EQ(TellLibraryFile(handle), 8);
    EXPECT_EQ(ReadLibraryFile(buffer, 1, 16, handle), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    // Reading the last byte does not raise the end flag; the next read, which finds nothing, does.
    EXPECT_EQ(QueryLibraryFileEof(handle), 0);
    EXPECT_EQ(ReadLibraryFile(buffer, 1, 1, handle), 0u);
    EXPECT_EQ(QueryLibraryFileEof(handle), -1);
    // From 10 this would go to 110, and the next seek to -100; both report success and stop at the
    // bounds, 10 and 0.
    EXPECT_EQ(SeekLibraryFile(handle, 100, kSeekFromCurrent), 0);
    EXPECT_EQ(TellLibraryFile(handle), 10) << "clamped to the size";
    EXPECT_EQ(SeekLibraryFile(handle, -100, kSeekFromStart), 0);
    EXPECT_EQ(TellLibraryFile(handle), 0);
    EXPECT_EQ(CloseLibraryFile(handle), 0);
    EXPECT_EQ(CloseLibraryFile(handle), -1) << "a closed slot";
    TearDown();
  }
}

// What one read did: its result, the bytes it wrote into a buffer filled
// with '.', and the position and end flag after it.
struct ReadResult {
  size_t elements;
  std::string buffer;
  int position;
  bool atEnd;
  bool operator==(const ReadResult&) const = default;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadResult; without it a failed comparison prints raw bytes.
void PrintTo(const ReadResult& r, std::ostream* out) {
  *out << r.elements << " elements, \"" << r.buffer << "\", position " << r.position << (r.atEnd ? ", at end" : "");
}

// A caller that reads a block and tests for 1 must see the same from an
// archived file as from the plain file: both sets count whole elements, in
// every way of opening (an asynchronous archive entry is read through the
// archive's file thread).
TEST_F(ArchiveFiles, ABlockReadsTheSameFromAnArchivedFileAsFromThePlainFile) {
  const std::string ten = "0123456789";
  ArchiveWriter writer({.keyString = kKey});
  writer.AddFile("stored.bin", ten, false);
  writer.AddFile("packed.bin", ten, true);
  folder_.Write("Data.karu", writer.Build());
  folder_.Write("Plain/ten.bin", ten);

  struct Case {
    int from;
    size_t elementSize, count;
    size_t elements;  // what every file answers
  };
  // clang-format off
  const Case cases[] = {
      {0, 4, 1, 1},  {0, 10, 1, 1}, {6, 4, 1, 1},   // one whole block
      {0, 4, 3, 2},                                 // as many whole elements as remain
      {8, 4, 1, 0},  {0, 11, 1, 0}, {7, 2, 3, 1},   // short at the end: no part of an element
      {8, 1, 4, 2},  {0, 1, 10, 10},                // bytes: the two conventions agree
      {10, 1, 1, 0}, {3, 3, 0, 0},  {2, 0, 5, 0},   // at the end, no count, no element size
  };
  // clang-format on
  const char* const names[] = {"Plain\\ten.bin", "Data\\stored.bin", "Data\\packed.bin"};
  for (const Case& c : cases) {
    for (const FileMode& mode : kFileModes) {
      std::vector<ReadResult> results;
      for (const char* name : names) {
        SCOPED_TRACE(testing::Message() << name << " " << mode.name << ": " << c.count << " x " << c.elementSize
                                        << " bytes from " << c.from);
        const int handle = OpenLibraryFile(name, mode.readCache, 1, mode.asynchronous);
        ASSERT_NE(handle, 0);
        ASSERT_EQ(SeekLibraryFile(handle, c.from, kSeekFromStart), 0);
        std::string buffer(12, '.');
        const size_t elements = ReadLibraryFile(buffer.data(), c.elementSize, c.count, handle);
        // An asynchronous read may still be filling the buffer when the call returns, so the
        // buffer, position and end flag are looked at only once the handle is idle.
        ASSERT_TRUE(WaitUntil([&] { return IsLibraryFileIdle(handle) != 0; }));
        results.push_back({elements, buffer, TellLibraryFile(handle), QueryLibraryFileEof(handle) != 0});
        EXPECT_EQ(CloseLibraryFile(handle), 0);
      }
      // Only whole elements count. From 7 with 3 elements of 2 bytes, 3 bytes remain: one element
      // is read, the buffer holds "78" and ten dots, the position is 9 and the last byte stays
      // unread. The end flag is expected only when something was asked for and no whole element
      // came, so this partly filled request leaves it clear, while one element of 4 bytes from 8
      // raises it with the position still at 8.
      const size_t bytes = c.elements * c.elementSize;
      const ReadResult expected{c.elements, ten.substr(c.from, bytes) + std::string(12 - bytes, '.'),
                                c.from + static_cast<int>(bytes),
                                c.elements == 0 && c.elementSize != 0 && c.count != 0};
      for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], expected) << names[i] << " " << mode.name;
    }
  }
}

TEST_F(ArchiveFiles, ArchivesAreSharedWhileOpenAndClosedWithoutReferences) {
  ArchiveWriter writer({.keyString = kKey});
  writer.AddFile("a.txt", "a");
  folder_.Write("Data.karu", writer.Build());
  int first = OpenLibraryFile("Data\\a.txt", 0, 1, 0);
  int second = OpenLibraryFile("Data\\a.txt", 0, 1, 0);
  ASSERT_TRUE(first && second);
  std::string inner;
  int slot = ResolveArchivePath("Data\\a.txt", &inner);
  EXPECT_EQ(inner, "A.TXT");
  ASSERT_GE(slot, 0);
  // Each of the two open files holds a reference and ResolveArchivePath added a third, which the
  // caller must give back with ReleaseArchive.
  EXPECT_EQ(GetArchive(slot)->referenceCount, 3);
  ReleaseArchive(slot);
  CloseLibraryFile(first);
  CloseLibraryFile(second);
  // At 0 the archive still sits in its slot, so GetArchive goes on returning it until
  // CloseAllArchives empties the slot.
  EXPECT_EQ(GetArchive(slot)->referenceCount, 0);
  ReleaseArchive(slot);
  EXPECT_EQ(GetArchive(slot)->referenceCount, 0) << "never below 0";
  CloseAllArchives();
  EXPECT_EQ(GetArchive(slot), nullptr);
}

TEST_F(ArchiveFiles, KeysFromTheKeyStringTheNoKeyFillAndTheSecondKey) {
  struct Case {
    const char* what;
    ArchiveWriterOptions written;
    const char* keySet;  // null: no key string set
    bool readable;
  };
  // The entry written with the second key reads although the key string set has nothing to do with
  // it. In the last case a single letter differs, and the open itself must fail instead of giving
  // garbled text.
  const Case cases[] = {
      {"same key string", {.keyString = std::string("KeyABC")}, "KeyABC", true},
      {"only the first 12 bytes count", {.keyString = std::string("0123456789AB")}, "0123456789ABCDEF", true},
      {"no key string on either side", {.keyString = std::nullopt}, nullptr, true},
      {"empty key string is none", {.keyString = std::nullopt}, "", true},
      {"second key after the first fails", {.useSecondKey = true}, "Whatever", true},
      {"wrong key string", {.keyString = std::string("KeyABC")}, "KeyABD", false},
  };
  for (const Case& c : cases) {
    SetUp();
    StoreArchiveKey(c.keySet);
    ArchiveWriter writer(c.written);
    writer.AddFile("x.txt", "secret", true);
    folder_.Write("Data.karu", writer.Build());
    EXPECT_EQ(ReadAll("Data\\x.txt"), c.readable ? "secret" : "<open failed>") << c.what;
    TearDown();
  }
}

TEST_F(ArchiveFiles, DamagedArchivesFailCleanly) {
  ArchiveWriter writer({.version = 3, .keyString = kKey});
  writer.AddFile("BasicData\\Game.dat", Pattern(5000, 2), true);
  writer.AddFile("Picture\\a.png", Pattern(3000, 3), false);
  ArchiveLayout layout;
  // Most of the damage below is done to these plain bytes and enciphered afterwards, so the
  // archive deciphers properly and the reader meets the very field that was changed.
  const std::string plain = writer.BuildPlain(&layout);
  auto put32 = [](std::string s, size_t at, uint32_t v) {
    memcpy(&s[at], &v, 4);
    return s;
  };
  const size_t dirs = layout.blockOffset + layout.directoryTableOffset;
  // Game.dat's record is the third in the file table, at 44 bytes each; its data offset lies 32
  // bytes in.
  const size_t gameDat = layout.blockOffset + layout.fileTableOffset + 2 * 44;
  const ArchiveLayout::Entry& compressed = layout.files[0];
  // The compressed data opens with a 9-byte head: the decoded size in bytes 0 to 3 and, as its
  // last byte, the escape that marks a match. The codes follow.
  const size_t codes = layout.dataStart + compressed.dataOffset + 9;
  const uint8_t escape = static_cast<uint8_t>(plain[codes - 1]);
  std::string badCode = plain;  // a match code with the distance field size 3, which never occurs
  badCode[codes] = static_cast<char>(escape);
  // The byte after an escape is stored one higher when its value is not below the escape, so it
  // never equals the escape itself. The value 0x03 is thus written as 0x04 for an escape of 0x02
  // and as 0x03 for an escape of 0x80; badDistance does the same with 0x30.
  badCode[codes + 1] = static_cast<char>(escape <= 0x03 ? 0x04 : 0x03);
  // The entry still says 5000 bytes, so a stream that claims 99 contradicts it.
  std::string badSize = put32(plain, layout.dataStart + compressed.dataOffset, 99);
  std::string badDistance = plain;
  // A match at the very start of the code stream reaches before the output.
  badDistance[codes] = static_cast<char>(escape);
  badDistance[codes + 1] = static_cast<char>(escape <= 0x30 ? 0x31 : 0x30);

  struct Case {
    const char* what;
    std::string file;  // enciphered bytes
    const char* name;
  };
  // clang-format off
  const Case cases[] = {
      {"empty file", "", "Data\\BasicData\\Game.dat"},
      {"cut inside the header", writer.Encipher(plain.substr(0, 10)), "Data\\BasicData\\Game.dat"},
      {"cut before the header block", writer.Encipher(plain.substr(0, layout.blockOffset + 8)), "Data\\BasicData\\Game.dat"},
      {"cut by one byte", writer.Encipher(plain.substr(0, plain.size() - 1)), "Data\\BasicData\\Game.dat"},
      {"wrong key", ArchiveWriter({.keyString = std::string("other")}).Encipher(plain), "Data\\BasicData\\Game.dat"},
      {"entry count too large", writer.Encipher(put32(plain, dirs + 8, 5000)), "Data\\BasicData\\Game.dat"},
      {"entry table offset wild", writer.Encipher(put32(plain, dirs + 12, 0x7FFFFFF0)), "Data\\BasicData\\Game.dat"},
      {"header block offset wild", writer.Encipher(put32(plain, 12, 0x7FFFFFF0)), "Data\\BasicData\\Game.dat"},
      {"data offset wild", writer.Encipher(put32(plain, gameDat + 32, 0x7FFFFF00)), "Data\\BasicData\\Game.dat"},
      {"compressed code stream broken", writer.Encipher(badCode), "Data\\BasicData\\Game.dat"},
      {"decoded size differs from the entry", writer.Encipher(badSize), "Data\\BasicData\\Game.dat"},
      {"match before the start", writer.Encipher(badDistance), "Data\\BasicData\\Game.dat"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SetUp();
    folder_.Write("Data.karu", c.file);
    EXPECT_EQ(ReadAll(c.name), "<open failed>") << c.what;
    // Asynchronously the open succeeds and the damage shows when the data is decoded.
    std::string async = ReadAll(c.name, 1);
    // Either text will do, since the cases break different stages of the reading. The message
    // gives the length alone, as the data itself may be thousands of binary bytes.
    EXPECT_TRUE(async == "<open failed>" || async == "<read failed>") << c.what << ": " << async.size();
    TearDown();
  }
}

TEST_F(ArchiveFiles, FindsListEntriesInsideArchivesAndPlainFoldersElsewhere) {
  ArchiveWriter writer({.keyString = kKey});
  writer.AddFile("Picture\\A.B.PNG", "1");
  writer.AddFile("Picture\\c.png", "22");
  writer.AddFile("Picture\\d.bmp", "333");
  writer.AddFolder("Picture\\Sub");
  folder_.Write("Data.karu", writer.Build());
  folder_.Write("Save/SaveData01.sav", "s");

  // Patterns ignore case and the star spans dots, so A.B.PNG matches *.png; names come back in the
  // case they were written in.
  EXPECT_EQ(ListNames("Data\\Picture\\*.png"), (std::set<std::string>{"A.B.PNG", "c.png"}));
  EXPECT_EQ(ListNames("Data\\picture\\*"), (std::set<std::string>{"./", "../", "A.B.PNG", "c.png", "d.bmp", "Sub/"}));
  // The pattern *.* also takes names without a dot, such as Picture. The archive's top folder
  // lists "./" but no "../", unlike the folder inside it above.
  EXPECT_EQ(ListNames("Data\\*.*"), (std::set<std::string>{"./", "Picture/"}));
  EXPECT_EQ(ListNames("Data\\Picture\\?.BMP"), (std::set<std::string>{"d.bmp"}));
  EXPECT_TRUE(ListNames("Data\\Picture\\*.ogg").empty());
  EXPECT_TRUE(ListNames("Data\\Nowhere\\*").empty());
  EXPECT_EQ(ListNames("Save\\*.sav"), (std::set<std::string>{"SaveData01.sav"}));

  FileFindInfo info;
  int handle = FindFirstLibraryFile("Data\\Picture\\d.bmp", &info);
  // A find fails with -1, where an open fails with 0.
  ASSERT_NE(handle, -1);
  EXPECT_EQ(info.sizeLow, 3);
  EXPECT_EQ(info.sizeHigh, 0);
  EXPECT_NE(info.lastWriteDate[0], 0) << "dates come from the entry";
  FindCloseLibraryFile(handle);
}

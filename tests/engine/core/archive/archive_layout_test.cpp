// Archives assembled byte by byte from the format's own numbers (not by the
// fixture writer), so that a misreading shared by the reader and the writer
// cannot hide: header fields, name records, 40- and 44-byte entries, folder
// records, the key of a 5-character key string and an LZ-compressed entry.
#include "engine/core/archive/archive_files.h"
#include "tests/engine/core/archive/archive_fixture.h"
#include "tests/support/game_files/byte_writer.h"

#include <gtest/gtest.h>

namespace {

// The key of "abcde": "abcdeabcdeab" transformed byte by byte (NOT; nibble
// swap; XOR 0x8A; swap then NOT; NOT; XOR 0xAC; NOT; rotate right 3 then NOT;
// rotate right 5; XOR 0x7F; swap then XOR 0xD6; XOR 0xCC).
constexpr uint8_t kAbcdeKey[12] = {0x9E, 0x26, 0xE9, 0xB9, 0x9A, 0xCD, 0x9D, 0x93, 0x23, 0x1A, 0xC0, 0xAE};

// FILETIMEs of 1 July 2001, 2010 and 2020 (UTC).
constexpr uint64_t kCreated = 0x01C101C0C5628000ull;
constexpr uint64_t kAccessed = 0x01CB18B05932C000ull;
constexpr uint64_t kWritten = 0x01D64F3A90338000ull;

void Entry(ByteWriter& table, int version, uint32_t nameOffset, uint32_t attributes, uint32_t dataOffset, uint32_t size,
           uint32_t compressedSize) {
  table.U32(nameOffset);
  table.U32(attributes);
  table.U64(kCreated);
  table.U64(kAccessed);
  table.U64(kWritten);
  table.U32(dataOffset);
  table.U32(size);
  if (version >= 2) table.U32(compressedSize);
}

// Root: folder "\x83\x61" (a double-byte name whose trail byte is 'a') holding
// "b.dat" = "xyz", file "a.txt" = eleven 'A's, and an empty folder "E" whose
// unused first-entry field holds -1. From version 2 on "a.txt" is stored
// compressed: one literal 'A', then a match of length 10 at distance 1.
std::string HandBuiltArchive(int version) {
  const std::string elevenA(11, 'A');
  const std::string lz(
      "\x0B\x00\x00\x00"  // decoded size 11
      "\x0D\x00\x00\x00"  // stored size 13, these 9 bytes included
      "\xFF"              // escape byte
      "A\xFF\x30\x00",    // 'A'; escape, (10 - 4) << 3, distance 0 + 1
      13);
  const bool compressed = version >= 2;
  const std::string data = (compressed ? lz : elevenA) + "xyz";
  const auto xyzOffset = static_cast<uint32_t>(data.size() - 3);

  ByteWriter names;  // word count, sum, normalised name in words, stored name
  names.Bytes(
      std::string("\x01\x00\xE4\x00"
                  "\x83\x61\x00\x00"
                  "\x83\x61\x00",
                  11));  // at 0
  names.Bytes(
      std::string("\x02\x00\x6F\x01"
                  "A.TXT\0\0\0"
                  "a.txt\0",
                  18));  // at 11
  names.Bytes(
      std::string("\x02\x00\x49\x01"
                  "B.DAT\0\0\0"
                  "b.dat\0",
                  18));  // at 29
  names.Bytes(
      std::string("\x01\x00\x45\x00"
                  "E\0\0\0"
                  "E\0",
                  10));  // at 47
  const uint32_t fileTable = 57;
  const uint32_t entrySize = version >= 2 ? 44 : 40;

  ByteWriter files;
  Entry(files, version, 0, 0x10, 16, 0, 0xFFFFFFFF);  // folder: record 16
  Entry(files, version, 11, 0x20, 0, 11, compressed ? 13 : 0xFFFFFFFF);
  Entry(files, version, 47, 0x10, 32, 0, 0xFFFFFFFF);  // folder: record 32
  Entry(files, version, 29, 0x20, xyzOffset, 3, 0xFFFFFFFF);
  const uint32_t directoryTable = fileTable + 4 * entrySize;

  ByteWriter directories;                                             // own entry, parent, entry count, first entry
  for (uint32_t v : {0u, 0xFFFFFFFFu, 3u, 0u}) directories.U32(v);    // root at 0
  for (uint32_t v : {0u, 0u, 1u, 3 * entrySize}) directories.U32(v);  // "\x83\x61" at 16
  for (uint32_t v : {2 * entrySize, 0u, 0u, 0xFFFFFFFFu}) directories.U32(v);  // "E" at 32

  std::string block = names.Take() + files.Take() + directories.Take();
  ByteWriter file;
  file.Bytes("QZ");
  file.U16(static_cast<uint16_t>(version));
  file.U32(static_cast<uint32_t>(block.size()));
  file.U32(24);                                       // data start
  file.U32(static_cast<uint32_t>(24 + data.size()));  // header block
  file.U32(fileTable);
  file.U32(directoryTable);
  file.Bytes(data);
  file.Bytes(block);
  std::string bytes = file.Take();
  for (size_t p = 0; p < bytes.size(); ++p) bytes[p] = static_cast<char>(bytes[p] ^ kAbcdeKey[p % 12]);
  return bytes;
}

}  // namespace

TEST_F(ArchiveFiles, HandBuiltArchivesOfEveryVersionReadAsTheFormatDescribesThem) {
  for (int version = 0; version <= 3; ++version) {
    SetUp();
    StoreArchiveKey("abcde");
    folder_.Write("Data.karu", HandBuiltArchive(version));
    const std::string what = "version " + std::to_string(version);
    EXPECT_EQ(ReadAll("Data\\a.txt"), std::string(11, 'A')) << what;
    EXPECT_EQ(ReadAll("Data\\A.TXT", 1), std::string(11, 'A')) << what << " asynchronous";
    EXPECT_EQ(ReadAll("Data\\\x83\x61\\B.dat"), "xyz") << what;
    // The trail byte 'a' is no letter: upper-casing it would name another folder.
    EXPECT_EQ(ReadAll("Data\\\x83\x41\\b.dat"), "<open failed>") << what;
    EXPECT_EQ(ListNames("Data\\*"), (std::set<std::string>{"./", "\x83\x61/", "a.txt", "E/"})) << what;
    EXPECT_EQ(ListNames("Data\\e\\*"), (std::set<std::string>{"./", "../"})) << what;

    FileFindInfo info;
    int handle = FindFirstLibraryFile("Data\\\x83\x61\\b.dat", &info);
    ASSERT_NE(handle, -1) << what;
    EXPECT_EQ(info.sizeLow, 3) << what;
    EXPECT_EQ(info.creationDate[0], 2001) << what;
    EXPECT_EQ(info.lastWriteDate[0], 2020) << what;
    FindCloseLibraryFile(handle);
    TearDown();
  }
}

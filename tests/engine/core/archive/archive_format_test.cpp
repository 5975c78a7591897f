#include "engine/core/archive/archive_format.h"
#include "engine/core/archive/archive_lz.h"
#include "platform/sjis.h"
#include "tests/support/game_files/archive_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string RandomBytes(size_t size, unsigned seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (auto& c : s) c = static_cast<char>(rng() % alphabet);
  return s;
}

std::string Decode(const std::string& stored) {
  auto src = reinterpret_cast<const uint8_t*>(stored.data());
  int64_t size = ArchiveLzDecodedSize(src, stored.size());
  if (size < 0) return "<bad header>";
  std::string out(static_cast<size_t>(size), '\0');
  int64_t got = DecodeArchiveLz(src, stored.size(), reinterpret_cast<uint8_t*>(out.data()), out.size());
  return got == size ? out : "<damaged>";
}

// An LZ stream by hand: header, then the codes.
std::string LzStream(uint32_t decodedSize, uint8_t escape, const std::string& codes) {
  std::string s(9, '\0');
  uint32_t stored = static_cast<uint32_t>(9 + codes.size());
  memcpy(&s[0], &decodedSize, 4);
  memcpy(&s[4], &stored, 4);
  s[8] = static_cast<char>(escape);
  return s + codes;
}

}  // namespace

TEST(ArchiveKey, FiveCharacterStringRepeatsThenTransforms) {
  ArchiveKey key = BuildArchiveKey("abcde");
  const uint8_t expected[12] = {0x9E, 0x26, 0xE9, 0xB9, 0x9A, 0xCD, 0x9D, 0x93, 0x23, 0x1A, 0xC0, 0xAE};
  EXPECT_EQ(0, memcmp(key.bytes, expected, 12));
  // Only the first 12 bytes of a longer string count.
  EXPECT_EQ(0, memcmp(BuildArchiveKey("abcdeabcdeabXYZ").bytes, expected, 12));
  // No string and an empty string both give the no-key fill key.
  EXPECT_EQ(0, memcmp(BuildArchiveKey(nullptr).bytes, BuildArchiveKey("").bytes, 12));
}

TEST(ArchiveKey, XorFollowsFilePositionsAndIsItsOwnInverse) {
  ArchiveKey key = BuildArchiveKey("KeyString12");
  std::string data = RandomBytes(1000, 1);
  for (uint64_t position : {0ull, 5ull, 11ull, 12ull, 4000000007ull}) {
    for (size_t length : {0u, 1u, 47u, 48u, 49u, 1000u}) {
      std::string work = data.substr(0, length);
      XorArchiveBytes(length, work.data(), position, key);
      for (size_t j = 0; j < length; ++j) {
        ASSERT_EQ(static_cast<uint8_t>(work[j]), static_cast<uint8_t>(data[j] ^ key.bytes[(position + j) % 12]))
            << "position " << position << " byte " << j;
      }
      XorArchiveBytes(length, work.data(), position, key);
      EXPECT_EQ(work, data.substr(0, length));
    }
  }
}

TEST(ArchiveLz, RoundTripsWhateverTheData) {
  std::string all256;
  for (int i = 0; i < 256; ++i) all256 += static_cast<char>(i);
  // clang-format off
  const std::string cases[] = {
      "", "a", std::string(100000, 'x'), RandomBytes(70000, 2), RandomBytes(300000, 3, 4),
      all256 + all256 + all256, RandomBytes(5000, 4) + RandomBytes(5000, 4) + RandomBytes(5000, 4),
  };
  // clang-format on
  for (const std::string& data : cases) {
    EXPECT_EQ(Decode(CompressArchiveLz(data)), data) << "size " << data.size();
  }
}

TEST(ArchiveLz, MatchLongerThanDistanceRepeatsTheLastBytes) {
  // 'A', then a match of length 10 at distance 1: code (10-4)<<3 = 0x30, one
  // distance byte holding 0.
  EXPECT_EQ(Decode(LzStream(11, 0xFF, std::string("A\xFF\x30\x00", 4))), std::string(11, 'A'));
  // Escape, escape is one literal escape byte; a code above the escape byte is
  // taken one lower: with escape 0x10, code 0x11 is code 0x10 (length 6).
  EXPECT_EQ(Decode(LzStream(3, 0x10,
                            std::string("\x10\x10"
                                        "ab",
                                        4))),
            "\x10"
            "ab");
  EXPECT_EQ(Decode(LzStream(8, 0x10, std::string("ab\x10\x11\x01", 5))), "abababab");
}

TEST(ArchiveLz, LongLengthsAndWideDistanceFields) {
  // Length 4 + 63: low five bits 31 in bits 3-7, bit 2 set and one more byte
  // (1) for bits 5-12. Bits 0-1 give the distance field: 1 two bytes, 2
  // three bytes, little-endian, holding distance - 1.
  struct Case {
    size_t distance;
    std::string code;
  };
  // clang-format off
  const Case cases[] = {
      {300, std::string("\xFF\xFD\x01\x2B\x01", 5)},          // 0xF8 | 4 | 1; 299
      {70000, std::string("\xFF\xFE\x01\x6F\x11\x01", 6)},    // 0xF8 | 4 | 2; 69999
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string literals = RandomBytes(c.distance, 9, 200);  // no 0xFF: no escape among them
    std::string expected = literals;
    for (size_t i = 0; i < 67; ++i) expected += expected[expected.size() - c.distance];
    EXPECT_EQ(Decode(LzStream(static_cast<uint32_t>(expected.size()), 0xFF, literals + c.code)), expected)
        << "distance " << c.distance;
  }
}

TEST(ArchiveLz, DamagedStreamsFailWithoutTouchingOutsideTheBuffers) {
  struct Case {
    const char* what;
    std::string stored;
  };
  const Case cases[] = {
      {"header cut", std::string("\x05\x00\x00", 3)},
      {"stored size beyond the data", LzStream(1, 0xFF, "a").substr(0, 9)},
      {"distance before the start", LzStream(10, 0xFF, std::string("A\xFF\x30\x01", 4))},
      {"match past the decoded size", LzStream(5, 0xFF, std::string("A\xFF\x30\x00", 4))},
      {"literals past the decoded size", LzStream(2, 0xFF, "abc")},
      {"escaped escape past the decoded size", LzStream(0, 0xFF, "\xFF\xFF")},
      {"stream ends after the escape", LzStream(1, 0xFF, "a\xFF")},
      {"stream ends inside the distance", LzStream(8, 0xFF, std::string("abcd\xFF\x01\x00", 7))},
      {"stream ends before the long-length byte", LzStream(50, 0xFF, "abcd\xFF\x04")},
      {"distance field of code 3", LzStream(8, 0xFF, std::string("abcd\xFF\x03\x00\x00\x00\x00", 10))},
      {"output shorter than announced", LzStream(10, 0xFF, "abc")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.stored).substr(0, 1), "<") << c.what;
  }
  // A decoded size larger than the caller's buffer is refused before decoding.
  std::string stored = CompressArchiveLz("hello hello hello");
  uint8_t small[4];
  EXPECT_EQ(DecodeArchiveLz(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), small, 4), -1);
}

TEST(ArchiveName, UpperCasesSingleBytesOnlyAndPadsToWords) {
  ArchiveName name = NormalizeArchiveName(
      "ab\x83"
      "a");  // 0x83 0x61: a double-byte character
  EXPECT_EQ(name.wordCount, 2);
  EXPECT_EQ(std::string(name.bytes.begin(), name.bytes.end()), std::string("AB\x83"
                                                                           "a\0\0\0\0",
                                                                           8));
  EXPECT_EQ(name.sum, 'A' + 'B' + 0x83 + 'a');
  EXPECT_EQ(NormalizeArchiveName("ABCD").wordCount, 2);  // always one NUL at least
}

namespace {

struct ParsedArchive {
  bool ok = false;
  ArchiveIndex index;
};

// Parses a plain (deciphered) image as the archive reader does.
ParsedArchive Parse(const std::string& plain) {
  ParsedArchive parsed;
  ArchiveHeader header;
  if (plain.size() < kArchiveHeaderSize ||
      !ParseArchiveHeader(reinterpret_cast<const uint8_t*>(plain.data()), &header) ||
      !IsArchiveHeaderSound(header, plain.size())) {
    return parsed;
  }
  std::vector<uint8_t> block(plain.begin() + header.blockOffset, plain.begin() + header.blockOffset + header.blockSize);
  parsed.ok = parsed.index.Init(header, std::move(block), plain.size());
  return parsed;
}

bool Lookup(const ArchiveIndex& index, const std::vector<std::string>& folders, const std::string& file,
            ArchiveEntry* entry) {
  ArchiveDirectory dir = index.Root();
  for (const auto& f : folders) {
    ArchiveEntry folder;
    if (!index.FindEntry(dir, NormalizeArchiveName(f), true, &folder) ||
        !index.ReadDirectory(folder.dataOffset, &dir)) {
      return false;
    }
  }
  return index.FindEntry(dir, NormalizeArchiveName(file), false, entry);
}

}  // namespace

TEST(ArchiveIndex, FindsNamesInNestedFoldersWhateverTheirCase) {
  for (int version = 0; version <= 3; ++version) {
    ArchiveWriter writer({.version = version});
    writer.AddFile("BasicData\\Game.dat", "game", true);
    writer.AddFile("Map\\Town\\\x83\x5E\x83\x45\x83\x93.mps", "town", false);
    writer.AddFolder("Empty");
    ParsedArchive parsed = Parse(writer.BuildPlain());
    ASSERT_TRUE(parsed.ok) << "version " << version;
    ArchiveEntry entry;
    ASSERT_TRUE(Lookup(parsed.index, {"basicdata"}, "GAME.DAT", &entry));
    EXPECT_EQ(parsed.index.StoredName(entry), "Game.dat");
    EXPECT_EQ(entry.size, 4u);
    EXPECT_EQ(entry.IsCompressed(), version >= 2) << "version " << version;
    EXPECT_TRUE(Lookup(parsed.index, {"MAP", "town"}, "\x83\x5E\x83\x45\x83\x93.MPS", &entry));
    // Double-byte characters must match exactly (0x83 0x5E is not 0x83 0x7E).
    EXPECT_FALSE(Lookup(parsed.index, {"Map", "Town"}, "\x83\x7E\x83\x45\x83\x93.mps", &entry));
    // A folder is not found as a file, nor a file as a folder.
    EXPECT_FALSE(Lookup(parsed.index, {}, "Empty", &entry));
    EXPECT_FALSE(Lookup(parsed.index, {"BasicData", "Game.dat"}, "x", &entry));
  }
}

TEST(ArchiveIndex, DamagedHeadersAndTablesAreRefused) {
  ArchiveWriter writer({.version = 3});
  writer.AddFile("BasicData\\Game.dat", std::string(100, 'g'), true);
  writer.AddFile("Picture\\a.png", "png");
  ArchiveLayout layout;
  const std::string good = writer.BuildPlain(&layout);
  ASSERT_TRUE(Parse(good).ok);
  const size_t block = layout.blockOffset;
  const size_t files = block + layout.fileTableOffset;
  const size_t dirs = block + layout.directoryTableOffset;

  const size_t gameDat = files + 2 * 44;  // after the root's two folder entries
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    int width;
  };
  const Case cases[] = {
      {"version 4", 2, 4, 2},
      {"block beyond the file", 12, 0x7FFFFFF0, 4},
      {"block size beyond the file", 4, 0x10000000, 4},
      {"file table beyond the block", 16, 0xFFFFFF00, 4},
      {"directory table beyond the block", 20, layout.blockSize, 4},
      {"root entry count too large", dirs + 8, 1000000, 4},
      {"root entries beyond the file table", dirs + 12, 0xFFFFFFF0, 4},
      {"name offset beyond the block", files + 0, layout.blockSize + 5, 4},
      {"name record with a huge word count", block + 0, 0xFFFF, 2},
      {"folder record beyond the table", files + 32, 0x7FFFFFF0, 4},
      {"folder record pointing at the root (loop)", files + 32, 0, 4},
      {"data beyond the file", gameDat + 32, 0xFFFFFF00, 4},
      {"stored size beyond the file", gameDat + 40, 0x7FFFFFFF, 4},
  };
  for (const Case& c : cases) {
    std::string damaged = good;
    memcpy(&damaged[c.at], &c.value, c.width);
    EXPECT_FALSE(Parse(damaged).ok) << c.what;
  }
  EXPECT_FALSE(Parse(good.substr(0, good.size() - 1)).ok) << "truncated";
  EXPECT_FALSE(Parse("QY" + good.substr(2)).ok) << "magic";
}

namespace {

// The first entry of the folder, in its order, whose kind is wanted and
// whose name record matches: the lookup rule, by a plain walk.
bool ScanFolder(const ArchiveIndex& index, const ArchiveDirectory& folder, const std::string& name, bool wantDirectory,
                ArchiveEntry* found) {
  const ArchiveName normal = NormalizeArchiveName(name);
  for (uint32_t i = 0; i < folder.entryCount; ++i) {
    const ArchiveEntry entry = index.ReadEntry(folder, i);
    if (entry.IsDirectory() == wantDirectory && index.NameMatches(entry, normal)) {
      *found = entry;
      return true;
    }
  }
  return false;
}

// Single-byte letters of a Shift-JIS name in one case; double-byte
// characters as they are.
std::string InCase(const std::string& name, bool upper) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (IsSjisLeadByte(c) && i + 1 < out.size()) {
      ++i;
    } else if (upper && c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    } else if (!upper && c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    }
  }
  return out;
}

}  // namespace

// The name index answers as a walk of the folder does, in a folder of
// hundreds of entries: every case form of every name, names that differ
// only by case (the first in the folder's order wins), a folder and a file
// of one name, Shift-JIS names whose second byte is a letter or a
// backslash, and names that are not there.
TEST(ArchiveIndex, TheNameIndexFindsWhatAWalkOfTheFolderFinds) {
  // clang-format off
  const std::vector<std::string> special = {
      "a.txt", "A.TXT", "Mixed.Dat", "mixed.dat",         // one name in two cases
      "\x83\x61.txt", "\x83\x41.txt",                      // second bytes 'a' and 'A' stay as they are
      "\x95\x5C\x8E\xA6.dat", "\xB1\xB2.txt", "x",        // a backslash second byte, half-width kana
  };
  // clang-format on
  ArchiveWriter writer({.version = 3});
  for (int i = 0; i < 500; ++i) writer.AddFile("Big\\File" + std::to_string(i) + ".dat", "", false);
  for (const std::string& name : special) writer.AddFile("Big\\" + name, name, false);
  writer.AddFolder("Big\\Same");
  writer.AddFile("Big\\same", "file", false);
  ParsedArchive parsed = Parse(writer.BuildPlain());
  ASSERT_TRUE(parsed.ok);
  const ArchiveIndex& index = parsed.index;
  ArchiveEntry bigEntry;
  ArchiveDirectory big;
  ASSERT_TRUE(index.FindEntry(index.Root(), NormalizeArchiveName("BIG"), true, &bigEntry));
  ASSERT_TRUE(index.ReadDirectory(bigEntry.dataOffset, &big));
  ASSERT_EQ(big.entryCount, 500u + special.size() + 2);

  std::vector<std::string> queries = {"File500.dat", "File1.da", "File1.datx", "", "\x83\x62.txt", "SAME", "same"};
  for (uint32_t i = 0; i < big.entryCount; ++i) {
    const std::string stored(index.StoredName(index.ReadEntry(big, i)));
    queries.insert(queries.end(), {stored, InCase(stored, true), InCase(stored, false)});
  }
  int differences = 0, found = 0;
  for (const std::string& query : queries) {
    for (bool wantDirectory : {false, true}) {
      ArchiveEntry byIndex{}, byWalk{};
      const bool indexed = index.FindEntry(big, NormalizeArchiveName(query), wantDirectory, &byIndex);
      const bool walked = ScanFolder(index, big, query, wantDirectory, &byWalk);
      found += walked;
      if (indexed != walked || (walked && byIndex.nameOffset != byWalk.nameOffset)) {
        ++differences;
        ADD_FAILURE() << "'" << query << "' as a " << (wantDirectory ? "folder" : "file");
      }
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(found, 1500);

  ArchiveEntry entry;
  ASSERT_TRUE(index.FindEntry(big, NormalizeArchiveName("a.TxT"), false, &entry));
  EXPECT_EQ(index.StoredName(entry), "A.TXT") << "the first of the two in the folder's order";
  ASSERT_TRUE(index.FindEntry(big, NormalizeArchiveName("\x83\x61.TXT"), false, &entry));
  EXPECT_EQ(index.StoredName(entry), "\x83\x61.txt");
  ASSERT_TRUE(index.FindEntry(big, NormalizeArchiveName("same"), true, &entry));
  EXPECT_TRUE(entry.IsDirectory());
  ASSERT_TRUE(index.FindEntry(big, NormalizeArchiveName("SAME"), false, &entry));
  EXPECT_FALSE(entry.IsDirectory());
  EXPECT_FALSE(index.FindEntry(big, NormalizeArchiveName("File500.dat"), false, &entry));
}

// A folder record that no entry leads to, reached through a parent link,
// is searched too.
TEST(ArchiveIndex, AFolderReachedOnlyThroughAParentLinkIsSearched) {
  ArchiveWriter writer({.version = 3});
  writer.AddFolder("Sub");
  writer.AddFile("Game.dat", "game");
  ArchiveLayout layout;
  std::string plain = writer.BuildPlain(&layout);
  // A third record listing the root's entries, as the folder's parent.
  const size_t dirs = layout.blockOffset + layout.directoryTableOffset;
  ASSERT_EQ(plain.size(), dirs + 2 * kArchiveDirectoryRecordSize);
  std::string extra = plain.substr(dirs, kArchiveDirectoryRecordSize);
  plain += extra;
  const uint32_t extraRecord = 2 * kArchiveDirectoryRecordSize, blockSize = layout.blockSize + 16;
  memcpy(&plain[dirs + kArchiveDirectoryRecordSize + 4], &extraRecord, 4);
  memcpy(&plain[4], &blockSize, 4);
  ParsedArchive parsed = Parse(plain);
  ASSERT_TRUE(parsed.ok);
  ArchiveEntry entry;
  ArchiveDirectory sub, parent;
  ASSERT_TRUE(parsed.index.FindEntry(parsed.index.Root(), NormalizeArchiveName("sub"), true, &entry));
  ASSERT_TRUE(parsed.index.ReadDirectory(entry.dataOffset, &sub));
  ASSERT_EQ(sub.parent, extraRecord);
  ASSERT_TRUE(parsed.index.ReadDirectory(sub.parent, &parent));
  EXPECT_TRUE(parsed.index.FindEntry(parent, NormalizeArchiveName("GAME.DAT"), false, &entry));
  EXPECT_EQ(parsed.index.StoredName(entry), "Game.dat");
}

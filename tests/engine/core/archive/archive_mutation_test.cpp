// Seeded mutants of archives of every version, stored and compressed: the
// deciphered image parsed, walked and decoded in memory (many mutants, fast),
// and the enciphered file read through the archive-aware file set as the
// game reads it. An archive loads or is refused; an entry reads or fails its
// open; never a crash, sanitizer report, hang or runaway allocation.
#include "engine/core/archive/archive_format.h"
#include "engine/core/archive/archive_lz.h"
#include "tests/engine/core/archive/archive_fixture.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/mutation_run.h"

#include <functional>

namespace {

// A compressed entry may decode to about 2049 bytes per stored byte.
constexpr size_t kLzExpansion = 2100;

const char* const kPaths[] = {"BasicData\\Game.dat", "Map\\Town\\A.mps", "Map\\Empty.txt", "Pictures\\Long.bin"};

ArchiveWriter SampleArchive(int version, bool compress) {
  ArchiveWriter writer({.version = version, .keyString = std::string(kKey)});
  std::string longer;
  for (int i = 0; i < 600; ++i) longer += static_cast<char>(i % 3 == 0 ? 'a' : i * 7);
  writer.AddFile(kPaths[0], "game data", compress);
  writer.AddFile(kPaths[1], std::string(300, 'm') + "tail", compress);
  writer.AddFile(kPaths[2], "", compress);
  writer.AddFile(kPaths[3], longer, compress);
  writer.AddFolder("Sound\\Empty");
  return writer;
}

// Walks every folder and entry of a sound index and decodes every
// compressed entry; the number of entries seen.
int WalkArchive(const ArchiveIndex& index, const ArchiveDirectory& directory, const std::string& image, int depth) {
  EXPECT_LT(depth, 64) << "folders nest deeper than the block can hold";
  if (depth >= 64) return 0;
  int seen = 0;
  for (uint32_t i = 0; i < directory.entryCount; ++i) {
    const ArchiveEntry entry = index.ReadEntry(directory, i);
    ++seen;
    (void)index.StoredName(entry);
    if (entry.IsDirectory()) {
      ArchiveDirectory inner;
      if (index.ReadDirectory(entry.dataOffset, &inner)) seen += WalkArchive(index, inner, image, depth + 1);
      continue;
    }
    const uint64_t at = uint64_t{index.Header().dataStart} + entry.dataOffset;
    EXPECT_LE(at + entry.StoredSize(), image.size()) << "a sound index points outside the file";
    if (!entry.IsCompressed() || at + entry.StoredSize() > image.size()) continue;
    const auto* stored = reinterpret_cast<const uint8_t*>(image.data()) + at;
    // Sized only within what the stored bytes can decode to, as the reader does.
    if (entry.size > ArchiveLzMaxDecodedSize(entry.compressedSize)) continue;
    std::vector<uint8_t> decoded(std::max<size_t>(entry.size, 1));
    (void)DecodeArchiveLz(stored, entry.compressedSize, decoded.data(), entry.size);
  }
  return seen;
}

MutantOutcome ParseInMemory(const std::string& image) {
  ArchiveHeader header{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
  if (image.size() < kArchiveHeaderSize || !ParseArchiveHeader(bytes, &header) ||
      !IsArchiveHeaderSound(header, image.size())) {
    return MutantOutcome::kRefused;
  }
  std::vector<uint8_t> block(bytes + header.blockOffset, bytes + header.blockOffset + header.blockSize);
  ArchiveIndex index;
  if (!index.Init(header, std::move(block), image.size())) return MutantOutcome::kRefused;
  WalkArchive(index, index.Root(), image, 0);
  for (const char* path : kPaths) {
    ArchiveDirectory directory = index.Root();
    std::string rest = path;
    ArchiveEntry entry{};
    for (size_t cut; (cut = rest.find('\\')) != std::string::npos; rest.erase(0, cut + 1)) {
      if (!index.FindEntry(directory, NormalizeArchiveName(rest.substr(0, cut)), true, &entry) ||
          !index.ReadDirectory(entry.dataOffset, &directory)) {
        break;
      }
    }
    (void)index.FindEntry(directory, NormalizeArchiveName(rest), false, &entry);
  }
  return MutantOutcome::kLoaded;
}

}  // namespace

TEST(ArchiveMutation, DecipheredImagesOfEveryVersionParseOrAreRefused) {
  uint32_t seed = 1000;
  for (int version = 0; version <= kArchiveMaxVersion; ++version) {
    for (bool compress : {false, true}) {
      SCOPED_TRACE("version " + std::to_string(version) + (compress ? " compressed" : " stored"));
      MutationLimits limits;
      limits.mutants = 400;
      limits.largestPerInputByte = kLzExpansion;
      const MutationTally tally = RunMutants(
          SampleArchive(version, compress).BuildPlain(), seed++,
          [](const Mutant& mutant) { return ParseInMemory(mutant.bytes); }, limits);
      EXPECT_GT(tally.loaded, 0);
      EXPECT_GT(tally.refused, 0);
    }
  }
}

TEST_F(ArchiveFiles, MutatedArchivesReadThroughTheFileLayerLoadOrAreRefused) {
  uint32_t seed = 2000;
  int loaded = 0, refused = 0;
  for (int version = 0; version <= kArchiveMaxVersion; ++version) {
    for (bool compress : {false, true}) {
      for (bool enciphered : {false, true}) {
        SCOPED_TRACE("version " + std::to_string(version) + (compress ? " compressed" : " stored") +
                     (enciphered ? ", enciphered file" : ", plain image"));
        const ArchiveWriter writer = SampleArchive(version, compress);
        MutationLimits limits;
        limits.mutants = 16;
        limits.largestPerInputByte = kLzExpansion;
        const MutationTally tally =
            RunMutants(enciphered ? writer.Build() : writer.BuildPlain(), seed++,
                       {.prepare =
                            [&](const Mutant& mutant) {
                              TearDown();
                              SetUp();
                              folder_.Write("Data.karu", enciphered ? mutant.bytes : writer.Encipher(mutant.bytes));
                            },
                        .read =
                            [&](const Mutant&) {
                              bool any = false;
                              for (const char* path : kPaths) {
                                const std::string bytes = ReadAll(("Data\\" + std::string(path)).c_str());
                                any = any || bytes[0] != '<';
                              }
                              (void)ReadAll("Data\\Pictures\\Long.bin", 1);
                              (void)ListNames("Data\\*");
                              (void)ListNames("Data\\Map\\*");
                              return any ? MutantOutcome::kLoaded : MutantOutcome::kRefused;
                            }},
                       limits);
        loaded += tally.loaded;
        refused += tally.refused;
      }
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

// Found by the mutants above: a compressed entry whose decoded size was
// damaged to an extreme value allocated that size (2 GB) at its open. The
// open now fails first; the bound it uses holds for the best-compressing
// stream.
TEST(ArchiveLz, NoStreamDecodesToMoreThanItsBound) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{4000}, size_t{1} << 20}) {
    const std::string compressed = CompressArchiveLz(std::string(size, '\0'));
    EXPECT_LE(size, ArchiveLzMaxDecodedSize(compressed.size())) << size;
  }
}

TEST_F(ArchiveFiles, ACompressedEntryClaimingAHugeSizeFailsWithoutAllocatingIt) {
  for (uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFEu, 0x10000000u}) {
    TearDown();
    SetUp();
    ArchiveWriter writer({.version = 3, .keyString = std::string(kKey)});
    writer.AddFile("Big.bin", std::string(1000, 'b'), true);
    ArchiveLayout layout;
    std::string plain = writer.BuildPlain(&layout);
    // The file table's entries: the root folder's own entry, then Big.bin.
    bool patched = false;
    for (size_t at = layout.blockOffset + layout.fileTableOffset; at + 44 <= layout.blockOffset + layout.blockSize;
         at += 44) {
      uint32_t stored = 0;
      for (int b = 0; b < 4; ++b) stored |= uint32_t{static_cast<uint8_t>(plain[at + 36 + b])} << (8 * b);
      if (stored != 1000) continue;
      for (int b = 0; b < 4; ++b) plain[at + 36 + b] = static_cast<char>(size >> (8 * b));
      patched = true;
    }
    ASSERT_TRUE(patched);
    folder_.Write("Data.karu", writer.Encipher(plain));
    AllocationWatch allocations;
    EXPECT_EQ(ReadAll("Data\\Big.bin"), "<open failed>") << size;
    EXPECT_LT(allocations.Largest(), size_t{1} << 24) << size;
  }
}

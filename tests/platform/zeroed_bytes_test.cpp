#include "platform/zeroed_bytes.h"

#include "platform/kept_dense_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct BlockCase {
  size_t bytes;
  PageUse use;
};

// Small, mapped and huge-page blocks: each starts as zeros, holds what is
// written at both of its ends, and keeps it (and gives its memory back the
// way it came) through a move and a swap with a block of the other kind.
TEST(ZeroedBytes, StartsAsZerosAndKeepsItsBytesThroughMovesAndSwaps) {
  // clang-format off
  const BlockCase cases[] = {
      {100, PageUse::Dense},
      {70 * 1024, PageUse::Sparse},
      {600 * 1024, PageUse::Sparse},
      {600 * 1024, PageUse::Dense},
      {2 * 1024 * 1024, PageUse::Dense},
      {2 * 1024 * 1024 + 1, PageUse::Dense},
  };
  // clang-format on
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    ZeroedBytes block(c.bytes, c.use);
    ASSERT_EQ(block.size(), c.bytes);
    EXPECT_TRUE(std::all_of(block.data(), block.data() + c.bytes, [](uint8_t b) { return b == 0; }));
    block.data()[0] = 1;
    block.data()[c.bytes - 1] = 2;

    ZeroedBytes moved(std::move(block));
    EXPECT_TRUE(block.empty());
    ZeroedBytes other(5000, PageUse::Sparse);
    other.data()[4999] = 3;
    moved.swap(other);
    ASSERT_EQ(other.size(), c.bytes);
    EXPECT_EQ(other.data()[0], 1);
    EXPECT_EQ(other.data()[c.bytes - 1], 2);
    EXPECT_EQ(moved.data()[4999], 3);
  }
}

// A dense block made where one of its size was freed (and may be reused)
// starts as zeros all the same.
TEST(ZeroedBytes, DenseBlockAfterAFreedOneOfItsSizeStartsAsZeros) {
  for (size_t bytes : {size_t{100 * 1024}, size_t{1228800}}) {
    SCOPED_TRACE(bytes);
    {
      ZeroedBytes used(bytes, PageUse::Dense);
      std::memset(used.data(), 0xFF, bytes);
    }
    ZeroedBytes fresh(bytes, PageUse::Dense);
    EXPECT_TRUE(std::all_of(fresh.data(), fresh.data() + bytes, [](uint8_t b) { return b == 0; }));
  }
}

// Mapping in pages ahead changes no byte: not those of the range (written
// ones and fresh zeros alike), nor those that share its first and last
// pages, whether the range is page-aligned or not.
TEST(ZeroedBytes, MappingInForWritingKeepsEveryByte) {
  struct Range {
    size_t offset, bytes;
  };
  // clang-format off
  const Range ranges[] = {{0, 600 * 1024}, {4096, 64 * 1024}, {3, 100 * 1024 + 5}, {70001, 8 * 4096 - 1}, {5, 100}};
  // clang-format on
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.offset);
    ZeroedBytes block(600 * 1024, PageUse::Sparse);
    std::vector<uint8_t> expected(block.size(), 0);
    for (size_t i = 0; i < block.size(); i += 4096 * 3 + 7) expected[i] = block.data()[i] = static_cast<uint8_t>(i | 1);
    MapInForWriting(block.data() + r.offset, r.bytes);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.data()));
  }
}

// A kept block goes to one taker of its exact size; a block larger than all
// the room there is is not kept. The sizes are ones no surface has.
TEST(KeptDenseBlocks, AKeptBlockIsTakenOnceByItsOwnSizeOnly) {
  constexpr size_t kOdd = 1234 * 4096 + 7;
  static uint8_t block[1];
  ASSERT_TRUE(KeepDenseBlock(block, kOdd));
  EXPECT_EQ(TakeKeptDenseBlock(kOdd + 4096), nullptr);
  EXPECT_EQ(TakeKeptDenseBlock(kOdd), block);
  EXPECT_EQ(TakeKeptDenseBlock(kOdd), nullptr);
  EXPECT_FALSE(KeepDenseBlock(block, size_t{33} * 1024 * 1024));
}

}  // namespace

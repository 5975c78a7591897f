#include "platform/dense_block_warm_up.h"

#include "platform/kept_dense_blocks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Sizes no surface or sound buffer has, so that no block of the program's
// own is taken in their place.
constexpr size_t kBlock = 3 * 64 * 1024 + 4096;
constexpr size_t kSmall = 16 * 4096 + 4096;

bool AllZeros(const uint8_t* block, size_t bytes) {
  return std::all_of(block, block + bytes, [](uint8_t b) { return b == 0; });
}

uint8_t* FreshMapped(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

// Every block handed out as zeroed reads as zeros in the bytes asked for:
// a used one kept again, whatever it held, and a known-zero one from the
// warm-up, before and after it has been used and kept again. The bytes past
// those asked for are left as they were.
TEST(DenseBlockWarmUp, ATakenBlockReadsAsZerosWhateverItHeld) {
  EndDenseBlockWarmUp();
  StartDenseBlockWarmUp(kBlock, 2);
  FinishDenseBlockWarmUp();

  uint8_t* warm = TakeZeroedDenseBlock(kBlock, kBlock);
  ASSERT_NE(warm, nullptr);
  EXPECT_TRUE(AllZeros(warm, kBlock));
  std::memset(warm, 0xA5, kBlock);
  ASSERT_TRUE(KeepDenseBlock(warm, kBlock));

  uint8_t* used = FreshMapped(kBlock);
  ASSERT_NE(used, nullptr);
  std::memset(used, 0x5A, kBlock);
  ASSERT_TRUE(KeepDenseBlock(used, kBlock));

  // The other warm block and the two used ones, in any order.
  std::vector<uint8_t*> taken;
  for (size_t bytes : {kBlock, kBlock - 5000, size_t{1}}) {
    SCOPED_TRACE(bytes);
    uint8_t* block = TakeZeroedDenseBlock(kBlock, bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZeros(block, bytes));
    EXPECT_TRUE(bytes == kBlock || block[bytes] == 0 || block[bytes] == 0xA5 || block[bytes] == 0x5A);
    taken.push_back(block);
  }
  EXPECT_EQ(TakeZeroedDenseBlock(kBlock, kBlock), nullptr);
  for (uint8_t* block : taken) munmap(block, kBlock);
}

// The worker makes the blocks asked for, and no more than the kept blocks'
// room (16 blocks); the end gives back every block not taken.
TEST(DenseBlockWarmUp, MakesTheBlocksAskedForWithinTheRoomAndTheEndFreesTheRest) {
  struct Case {
    size_t mapped;
    int asked, made;
  };
  // clang-format off
  const Case cases[] = {{kBlock, 3, 3}, {kSmall, 20, 16}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EndDenseBlockWarmUp();
    StartDenseBlockWarmUp(c.mapped, c.asked);
    FinishDenseBlockWarmUp();
    std::vector<uint8_t*> taken;
    while (uint8_t* block = TakeZeroedDenseBlock(c.mapped, c.mapped)) {
      EXPECT_TRUE(AllZeros(block, c.mapped));
      taken.push_back(block);
    }
    EXPECT_EQ(static_cast<int>(taken.size()), c.made);
    for (uint8_t* block : taken) ASSERT_TRUE(KeepDenseBlock(block, c.mapped));
    EndDenseBlockWarmUp();
    EXPECT_EQ(TakeKeptDenseBlock(c.mapped), nullptr);
  }
}

}  // namespace

#include "platform/zeroed_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace {

// Every element reads as zero before it is written, small blocks and blocks
// large enough to be mapped alike, and holds what is written to it; a move
// hands the elements over and leaves the source empty.
TEST(ZeroedArray, ElementsStartAtZeroAndMoveWithTheBlock) {
  for (const size_t count : {size_t{1}, size_t{3}, size_t{40000}}) {
    SCOPED_TRACE(count);
    ZeroedArray<int32_t> numbers(count);
    ASSERT_EQ(numbers.size(), count);
    EXPECT_TRUE(std::all_of(numbers.begin(), numbers.end(), [](int32_t n) { return n == 0; }));
    numbers[count - 1] = -7;
    EXPECT_EQ(numbers.bytes() + (count - 1) * sizeof(int32_t), reinterpret_cast<uint8_t*>(&numbers[count - 1]));

    ZeroedArray<int32_t> taken(std::move(numbers));
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(numbers.size(), 0u);
    ASSERT_EQ(taken.size(), count);
    EXPECT_EQ(taken[count - 1], -7);

    ZeroedArray<void*> pointers(count);
    EXPECT_TRUE(std::all_of(pointers.begin(), pointers.end(), [](void* p) { return p == nullptr; }));
  }
}

// A count whose bytes do not fit in size_t is refused, not wrapped to a
// small block (this one's bytes wrap to 8).
TEST(ZeroedArray, ACountWhoseBytesOverflowThrows) {
  EXPECT_THROW(ZeroedArray<int64_t>(SIZE_MAX / sizeof(int64_t) + 2), std::bad_alloc);
}

}  // namespace

#include "engine/core/input/typed_char_ring.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedCharRing, HoldsTenTwentyFourBytesInOrderAcrossTheWrap) {
  ClearTypedChars();
  unsigned char byte = 0;
  // Move the positions near the end first, so the full ring wraps.
  for (int i = 0; i < 1000; ++i) PushTypedChar(1);
  for (int i = 0; i < 1000; ++i) TakeTypedByte(&byte);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(PushTypedChar(static_cast<unsigned char>(i)), 0) << i;
  EXPECT_FALSE(TypedCharRingHasRoom());
  EXPECT_EQ(PushTypedChar(0xFF), -1);  // dropped
  for (int i = 0; i < 1024; ++i) {
    ASSERT_TRUE(TakeTypedByte(&byte));
    EXPECT_EQ(byte, static_cast<unsigned char>(i));
  }
  EXPECT_FALSE(TakeTypedByte(&byte));
  ClearTypedChars();
}

}  // namespace

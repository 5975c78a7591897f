#include "platform/sjis.h"

#include <gtest/gtest.h>

TEST(Sjis, LeadBytesAreTheDoubleByteRanges) {
  for (int b = 0; b < 256; ++b) {
    bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(IsSjisLeadByte(static_cast<unsigned char>(b)), expected) << b;
  }
}

TEST(Sjis, ConvertsBothWays) {
  // "表示" has 0x5C ('\') as the trail byte of its first character.
  const std::string sjis = "\x95\x5C\x8E\xA6 ABC \xB1";  // and a half-width katakana
  const std::string utf8 = "表示 ABC ｱ";
  EXPECT_EQ(SjisToUtf8(sjis), utf8);
  EXPECT_EQ(Utf8ToSjis(utf8), sjis);
}

TEST(Sjis, BadBytesBecomeQuestionMarksOrFailStrictly) {
  std::string out;
  EXPECT_FALSE(TrySjisToUtf8("A\x81", out));  // lone lead byte at the end
  EXPECT_EQ(SjisToUtf8("A\x81"), "A?");
  EXPECT_TRUE(TrySjisToUtf8("plain", out));
  EXPECT_EQ(out, "plain");
}

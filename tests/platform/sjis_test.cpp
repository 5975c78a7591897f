#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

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

// Descriptors are reused: a conversion that stopped inside a character
// leaves nothing behind for the next one, on this thread or on others that
// convert at the same time.
TEST(Sjis, ConversionsFromManyThreadsAtOnce) {
  struct Pair {
    std::string sjis, utf8;
  };
  const Pair pairs[] = {
      {"\x95\x5C\x8E\xA6 ABC \xB1", "表示 ABC ｱ"},
      {"\x83\x51\x81\x5B\x83\x80", "ゲーム"},
      {"plain text", "plain text"},
      {"", ""},
  };
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      std::string out;
      for (int i = 0; i < 400; ++i) {
        const Pair& p = pairs[(t + i) % std::size(pairs)];
        if (TrySjisToUtf8("A\x81", out)) ++wrong;      // stops inside a character
        if (TryUtf8ToSjis("A\xE3\x81", out)) ++wrong;  // likewise
        if (SjisToUtf8(p.sjis) != p.utf8) ++wrong;
        if (Utf8ToSjis(p.utf8) != p.sjis) ++wrong;
        if (!TrySjisToUtf8(p.sjis, out) || out != p.utf8) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// The network layer's ring buffers: growth moves the data to the start of a
// larger block, appends and reads wrap at the end, and a failed growth frees
// the ring with its log lines.
#include "engine/core/network/ring_buffer.h"
#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/network/network_texts.h"
#include "engine/core/routines/text_routines.h"
#include "tests/support/environment/log_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

class RingBufferTest : public testing::Test {
protected:
  void SetUp() override {
    GetSystemRecord().log.noTimeStamp = 1;
    CreateLogFile();
  }
  void TearDown() override {
    FailMemoryAllocationAfter(-1);
    FreeRingBuffer(&ring_);
  }

  // A ring over a fresh block of capacity bytes, its fields as given.
  void MakeRing(int capacity, int readPosition, int writePosition, int dataLength) {
    ring_ = RingBuffer{static_cast<char*>(AllocMemory(static_cast<size_t>(capacity), "ring", 1)), readPosition,
                       writePosition, dataLength, capacity};
  }
  std::string Read(int size, bool peek) {
    std::string out(static_cast<size_t>(size), '\0');
    EXPECT_EQ(ReadRingBuffer(&ring_, out.data(), size, peek), 0);
    return out;
  }
  static std::string Line(const char* format, int value) {
    char text[256];
    FormatString(text, sizeof text, format, value);
    return text;
  }

  LogFolder log_;
  RingBuffer ring_{};
};

TEST_F(RingBufferTest, GrowthMovesWrappedDataToTheStartOfTheNewBlock) {
  // Ten bytes of a ring of 16, wrapped: six at the end, four at the start.
  MakeRing(16, 10, 4, 10);
  std::memcpy(ring_.data + 10, "012345", 6);
  std::memcpy(ring_.data, "6789", 4);
  char* const before = ring_.data;
  EXPECT_EQ(GrowRingBuffer(&ring_, 6), 0);  // room enough: nothing changes
  EXPECT_EQ(ring_.data, before);
  EXPECT_EQ(ring_.capacity, 16);

  EXPECT_EQ(GrowRingBuffer(&ring_, 10), 0);
  EXPECT_EQ(ring_.capacity, 1020);
  EXPECT_EQ(ring_.readPosition, 0);
  EXPECT_EQ(ring_.writePosition, 10);
  EXPECT_EQ(ring_.dataLength, 10);
  EXPECT_EQ(std::string(ring_.data, 10), "0123456789");
}

TEST_F(RingBufferTest, AppendsAndReadsWrapAtTheEnd) {
  MakeRing(8, 6, 6, 0);
  EXPECT_EQ(AppendRingBuffer(&ring_, "abcd", 4), 0);  // 6, 7, then 0, 1
  EXPECT_EQ(ring_.capacity, 8);
  EXPECT_EQ(ring_.writePosition, 2);
  EXPECT_EQ(Read(4, true), "abcd");  // a peek leaves the bytes
  EXPECT_EQ(ring_.dataLength, 4);
  EXPECT_EQ(ring_.readPosition, 6);
  EXPECT_EQ(Read(3, false), "abc");
  EXPECT_EQ(ring_.readPosition, 1);
  EXPECT_EQ(ring_.dataLength, 1);

  char out[8] = "-------";
  EXPECT_EQ(ReadRingBuffer(&ring_, out, 2, false), -1);  // fewer held
  EXPECT_EQ(ReadRingBuffer(&ring_, out, -1, false), -1);
  EXPECT_STREQ(out, "-------");
  EXPECT_EQ(ring_.dataLength, 1);

  // Filling up to the end takes the write position round to 0.
  EXPECT_EQ(AppendRingBuffer(&ring_, "efghij", 6), 0);
  EXPECT_EQ(ring_.writePosition, 0);
  EXPECT_EQ(ring_.capacity, 8);
  EXPECT_EQ(Read(7, false), "defghij");
  EXPECT_EQ(ring_.readPosition, 0);
  EXPECT_EQ(ring_.dataLength, 0);

  // A ring past its capacity grows and keeps its order.
  EXPECT_EQ(AppendRingBuffer(&ring_, "12345", 5), 0);
  EXPECT_EQ(AppendRingBuffer(&ring_, "6789", 4), 0);
  EXPECT_EQ(ring_.capacity, 1009);
  EXPECT_EQ(Read(9, false), "123456789");

  // Positions left at the capacity count as 0.
  ring_.readPosition = ring_.writePosition = ring_.capacity;
  NormaliseRingBuffer(&ring_);
  EXPECT_EQ(ring_.readPosition, 0);
  EXPECT_EQ(ring_.writePosition, 0);
}

TEST_F(RingBufferTest, AFailedGrowthFreesTheRingAndLogsTheSize) {
  MakeRing(16, 0, 10, 10);
  FailMemoryAllocationAfter(0);
  EXPECT_EQ(AppendRingBuffer(&ring_, "0123456789", 10), -1);
  EXPECT_EQ(ring_.data, nullptr);
  EXPECT_EQ(ring_.capacity | ring_.dataLength | ring_.readPosition | ring_.writePosition, 0);
  std::string log = log_.Read();
  const std::string regrow = Line(kLogRingRegrowFailed, 1020), append = Line(kLogRingAppendFailed, 10);
  ASSERT_NE(log.find(regrow), std::string::npos) << log;
  EXPECT_NE(log.find(append, log.find(regrow)), std::string::npos) << log;

  // A size whose block would pass the int range is refused, not wrapped.
  MakeRing(16, 0, 10, 10);
  EXPECT_EQ(GrowRingBuffer(&ring_, INT_MAX - 500), -1);
  EXPECT_EQ(ring_.data, nullptr);
  EXPECT_NE(log_.Read().find(Line(kLogRingRegrowFailed, INT_MAX)), std::string::npos);
  EXPECT_EQ(AppendRingBuffer(&ring_, "x", -1), -1);
}

}  // namespace

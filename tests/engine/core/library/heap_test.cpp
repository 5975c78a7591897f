/*
 * Tests the heap that puts a header with name, line, size and serial in front of each block and
 * links the live blocks from newest to oldest. The headers are linked by numbers that index
 * heap_.links, and each carries a guard copy of its first 32 bytes, which CheckMemoryGuards uses
 * to find damage. Reports and traces go to the log, which the tests read back as exact text. Heap
 * and log live in the one shared system record, so a test has to free its blocks and put its
 * settings back before the next one runs.
 */
#include "engine/core/library/heap.h"

#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/network/ring_buffer.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/environment/recording_hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

class HeapTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A leftover block would shift the counts, totals and dumps that the tests compare exactly, so
    // the test stops here instead of failing later in a confusing place.
    ASSERT_EQ(heap_.blockCount, 0) << "an earlier test left blocks behind";
    log_.noTimeStamp = 1;  // lines are compared without the stamp
    CreateLogFile();
  }
  // The switches sit in the shared record and outlive the fixture. Left on, they would add lines
  // to the logs of later tests.
  void TearDown() override { heap_.traceAll = heap_.printTotals = heap_.checkGuards = heap_.traceSize = 0; }

  // The live blocks from the newest to the oldest, following the links.
  std::vector<const MemoryBlockHeader*> LiveBlocks() const {
    std::vector<const MemoryBlockHeader*> blocks;
    for (uint32_t link = heap_.head; link != kSentinelMemoryLink && link != kNoMemoryLink;) {
      const MemoryBlockHeader* header = heap_.links.at(link);
      blocks.push_back(header);
      link = header->older;
    }
    return blocks;
  }
  // Every live header and the sentinel have intact guards, and each newer
  // link names the block before it on the walk from the head.
  void ExpectSoundList() const {
    uint32_t newerLink = kNoMemoryLink;
    for (uint32_t link = heap_.head; link != kSentinelMemoryLink && link != kNoMemoryLink;) {
      const MemoryBlockHeader* header = heap_.links.at(link);
      // The guard has to match the first 32 bytes of its header, so a free that relinks the
      // neighbours must leave their guards matching too.
      EXPECT_EQ(std::memcmp(header->guard, header, 32), 0);
      EXPECT_EQ(header->newer, newerLink);
      newerLink = link;
      link = header->older;
    }
    // The sentinel closes the list at the old end: its newer link names the oldest block, or is
    // kNoMemoryLink when no block is live.
    EXPECT_EQ(heap_.sentinel.newer, newerLink);
    EXPECT_EQ(std::memcmp(heap_.sentinel.guard, &heap_.sentinel, 32), 0);
    EXPECT_EQ(CheckMemoryGuards(), 0);
  }

  FakeClock clock_;
  RecordingHooks hooks_;
  LogFolder folder_;
  LogRecord& log_ = GetSystemRecord().log;
  HeapState& heap_ = GetSystemRecord().heap;
};

TEST_F(HeapTest, HeaderKeepsTheLastFifteenCharactersOfTheName) {
  struct Case {
    const char* name;
    const char* stored;
  };
  // A long name loses its front, not its end: the 15 characters of "raph_loader.cpp" are what is
  // left of the path. A null name is stored as an empty one.
  const Case cases[] = {
      {"engine/core/graph_loader.cpp", "raph_loader.cpp"},
      {"123456789012345", "123456789012345"},
      {"short.cpp", "short.cpp"},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    void* block = AllocMemory(4, c.name, 321);
    ASSERT_NE(block, nullptr);
    const MemoryBlockHeader* header = MemoryBlockHeaderOf(block);
    EXPECT_STREQ(header->name, c.stored);
    EXPECT_EQ(header->line, 321);
    EXPECT_EQ(header->size, 4u);
    FreeMemory(block);
  }
}

TEST_F(HeapTest, SerialNumbersCountAllocationsAndWrap) {
  // A block takes the counter's value before it is advanced, so a gets 0xFFFF and b gets 0 after
  // the 16-bit wrap.
  heap_.serialCounter = 0xFFFF;
  void* a = AllocMemory(1, "a", 1);
  void* b = AllocMemory(1, "b", 2);
  EXPECT_EQ(MemoryBlockHeaderOf(a)->serial, 0xFFFF);
  EXPECT_EQ(MemoryBlockHeaderOf(b)->serial, 0);
  FreeMemory(b);
  FreeMemory(a);
}

TEST_F(HeapTest, FreeingNullDoesNothing) {
  EXPECT_EQ(FreeMemory(nullptr), 0);
  EXPECT_EQ(heap_.blockCount, 0);
}

TEST_F(HeapTest, FreeingAnyBlockKeepsTheListSound) {
  // Freed in turn: a middle block, the head, the oldest, the last one.
  void* blocks[4];
  for (int i = 0; i < 4; ++i) {
    blocks[i] = AllocMemory(16, "list.cpp", i);
    std::memset(blocks[i], 0xAB, 16);  // the whole block written: no overrun into the next header
  }
  EXPECT_EQ(heap_.blockCount, 4);
  // Four blocks of 16 bytes make 64: the total counts the requested sizes and leaves the headers
  // out.
  EXPECT_EQ(heap_.totalSize, 64u);
  ExpectSoundList();

  // With the list at 3, 2, 1, 0, freeing 1 joins 2 and 0, freeing 3 moves the head to 2, freeing 0
  // puts 2 next to the sentinel, and freeing 2 empties the list.
  const int order[] = {1, 3, 0, 2};
  std::vector<const MemoryBlockHeader*> expected = {MemoryBlockHeaderOf(blocks[3]), MemoryBlockHeaderOf(blocks[2]),
                                                    MemoryBlockHeaderOf(blocks[1]), MemoryBlockHeaderOf(blocks[0])};
  EXPECT_EQ(LiveBlocks(), expected);
  for (int index : order) {
    std::erase(expected, MemoryBlockHeaderOf(blocks[index]));
    EXPECT_EQ(FreeMemory(blocks[index]), 1);
    EXPECT_EQ(LiveBlocks(), expected) << "after freeing block " << index;
    ExpectSoundList();
  }
  EXPECT_EQ(heap_.blockCount, 0);
  EXPECT_EQ(heap_.totalSize, 0u);
}

TEST_F(HeapTest, LinkNumbersAreReused) {
  void* kept = AllocMemory(8, "kept", 0);
  const size_t tableSize = heap_.links.size();
  for (int i = 0; i < 1000; ++i) FreeMemory(AllocMemory(8, "cycle", i));
  // Each cycle returns its link number before the next allocation, so the 1000 rounds need at most
  // one number beyond those already in the table.
  EXPECT_LE(heap_.links.size(), tableSize + 1);
  FreeMemory(kept);
}

// Many live blocks: the room kept for returned link numbers grows by
// doubling (not once per block) and always covers every number, so freeing
// never allocates; blocks freed in a scattered order leave a sound list.
TEST_F(HeapTest, ManyLiveBlocksGrowTheFreeRoomGeometrically) {
  constexpr int kBlocks = 20000;
  std::vector<void*> blocks;
  int roomChanges = 0;
  for (int i = 0; i < kBlocks; ++i) {
    const size_t roomBefore = heap_.freeLinks.capacity();
    blocks.push_back(AllocMemory(8, "many", i));
    ASSERT_NE(blocks.back(), nullptr);
    roomChanges += heap_.freeLinks.capacity() != roomBefore;
    // The room is checked after each allocation, because a free has to store its link number
    // without growing the vector.
    ASSERT_GE(heap_.freeLinks.capacity(), heap_.links.size());
  }
  // Doubling from 1 passes 20000 after 15 steps (2 to the 15th is 32768), so 20 leaves some slack,
  // while growth by one block at a time would give thousands of changes.
  EXPECT_LE(roomChanges, 20);
  EXPECT_EQ(heap_.blockCount, kBlocks);
  // The first pass frees indexes 0, 7, 14 and so on, the second the multiples of 3 still live, the
  // third the rest. Freed entries are set to null so that later passes skip them; index 21, for
  // example, is met again in the second.
  for (int step : {7, 3, 1}) {
    for (int i = 0; i < kBlocks; i += step) {
      if (!blocks[i]) continue;
      const size_t roomBefore = heap_.freeLinks.capacity();
      ASSERT_EQ(FreeMemory(blocks[i]), 1);
      ASSERT_EQ(heap_.freeLinks.capacity(), roomBefore);
      blocks[i] = nullptr;
    }
    ExpectSoundList();
  }
  EXPECT_EQ(heap_.blockCount, 0);
  EXPECT_EQ(heap_.totalSize, 0u);
}

TEST_F(HeapTest, EndReportAfterEverythingWasFreed) {
  FreeMemory(AllocMemory(100, "gone", 1));
  DumpMemoryList();
  EXPECT_EQ(folder_.Read(),
            "\r\n"
            "Alloc memory dump\r\n"
            "\tTotal size:0(0.000kb)  Alloc num:0\r\n"
            "\r\n");
}

TEST_F(HeapTest, EndReportListsLiveBlocksNewestFirst) {
  char* older = static_cast<char*>(AllocMemory(2, "older.cpp", 10));
  char* newer = static_cast<char*>(AllocMemory(20, "newer.cpp", 20));
  std::memcpy(older, "hi", 2);
  std::memcpy(newer, "0123456789abcdefghij", 20);  // only 16 bytes are shown
  // The serial counter runs on from test to test, so the expected IDs are read from the headers
  // instead of being fixed numbers.
  const int olderId = MemoryBlockHeaderOf(older)->serial, newerId = MemoryBlockHeaderOf(newer)->serial;
  DumpMemoryList();
  EXPECT_EQ(folder_.Read(),
            "\r\n"
            "Alloc memory dump\r\n"
            "\tsize:20(0.020kb)  file:newer.cpp  line:20  ID:" +
                std::to_string(newerId) +
                "  data:<0123456789abcdef> [30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66]\r\n"
                "\tsize:2(0.002kb)  file:older.cpp  line:10  ID:" +
                std::to_string(olderId) +
                "  data:<hi> [68 69]\r\n"
                "\tTotal size:22(0.021kb)  Alloc num:2\r\n"
                "\r\n");
  FreeMemory(newer);
  FreeMemory(older);
}

TEST_F(HeapTest, BlockLineShowsTextAndHex) {
  unsigned char* block = static_cast<unsigned char*>(AllocMemory(3, "heap_test.cpp", 77));
  // Of these bytes only 0x41 is printable; the line feed and 0xE0 show as dots in the text part
  // but keep their values in the hex part.
  block[0] = 0x41;
  block[1] = 0x0A;
  block[2] = 0xE0;
  const MemoryBlockHeader* header = MemoryBlockHeaderOf(block);
  FormatMemoryBlockLine(header);
  EXPECT_EQ(folder_.Read(), "\tsize:3(0.003kb)  file:heap_test.cpp  line:77  ID:" + std::to_string(header->serial) +
                                "  data:<A..> [41 0a e0]\r\n");
  FreeMemory(block);
}

TEST_F(HeapTest, TraceSizeZeroTracesOnlyEmptyBlocks) {
  void* empty = AllocMemory(0, "t.cpp", 5);
  void* eight = AllocMemory(8, "t.cpp", 6);
  // The ID has to be read while the block is live, since its header goes away with it.
  const int id = MemoryBlockHeaderOf(empty)->serial;
  FreeMemory(eight);
  FreeMemory(empty);
  const std::string line = "\tsize:0(0.000kb)  file:t.cpp  line:5  ID:" + std::to_string(id) + "  data:<> []\r\n";
  EXPECT_EQ(folder_.Read(), "mem alloc  " + line + "mem free  " + line);
}

TEST_F(HeapTest, TraceSettingsChooseWhatIsLogged) {
  // A positive traceSize selects blocks of exactly that size, so 7 bytes stay silent and 8 are
  // logged. Further down, -1 traces a block of 3 bytes, and traceAll logs one of 5 although
  // traceSize is 0.
  heap_.traceSize = 8;
  FreeMemory(AllocMemory(7, "t", 1));
  EXPECT_EQ(folder_.Read(), "");
  void* eight = AllocMemory(8, "t", 2);
  FreeMemory(eight);
  const std::string traced = folder_.Read();
  EXPECT_EQ(traced.find("mem alloc  \tsize:8(0.008kb)  file:t  line:2"), 0u);
  EXPECT_NE(traced.find("mem free  \tsize:8(0.008kb)"), std::string::npos);

  CreateLogFile();
  heap_.traceSize = -1;
  FreeMemory(AllocMemory(3, "t", 3));
  EXPECT_NE(folder_.Read().find("mem free  \tsize:3"), std::string::npos);

  CreateLogFile();
  heap_.traceSize = 0;
  heap_.traceAll = 1;
  FreeMemory(AllocMemory(5, "t", 4));
  EXPECT_NE(folder_.Read().find("mem free  \tsize:5"), std::string::npos);
}

TEST_F(HeapTest, TotalsAfterEachAllocationAndFree) {
  heap_.printTotals = 1;
  void* block = AllocMemory(100, "t", 1);
  FreeMemory(block);
  // The size is divided by 1024 and rounded to three places: 100 bytes give 0.098kb.
  EXPECT_EQ(folder_.Read(),
            "\tTotal size:100(0.098kb)  Alloc num:1\r\n"
            "\tTotal size:0(0.000kb)  Alloc num:0\r\n");
}

TEST_F(HeapTest, DamagedHeaderIsFoundAndReported) {
  void* oldest = AllocMemory(4, "a", 1);
  char* before = static_cast<char*>(AllocMemory(8, "b", 2));
  void* damaged = AllocMemory(4, "victim.cpp", 3);
  void* newest = AllocMemory(4, "d", 4);
  // The report quotes the block's data, so the bytes are set to a known value first.
  std::memset(damaged, 'v', 4);
  // The block before overruns into the next header's name.
  MemoryBlockHeader* header = MemoryBlockHeaderOf(damaged);
  // Only the header changes, not its guard copy, and the mismatch is what the check finds. The
  // report prints the name as it now stands, so "victim.cpp" appears as "XYctim.cpp".
  std::memcpy(header->name, "XY", 2);

  EXPECT_EQ(CheckMemoryGuards(), -1);
  const std::string report =
      "\x88\xc8\x89\xba\x82\xcc\x83\x81\x83\x82\x83\x8a\x8a\x6d\x95\xdb\x8f\xee\x95\xf1"
      "\x82\xaa\x94\x6a\x91\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\r\n"
      "\tsize:4(0.004kb)  file:XYctim.cpp  line:3  ID:" +
      std::to_string(header->serial) + "  data:<vvvv> [76 76 76 76]\r\n";
  EXPECT_EQ(folder_.Read(), report);

  // With guard checks on, every allocation and free reports it again.
  CreateLogFile();
  heap_.checkGuards = 1;
  void* extra = AllocMemory(1, "e", 5);
  EXPECT_EQ(folder_.Read(), report);
  FreeMemory(extra);
  heap_.checkGuards = 0;

  // The damaged block can still be freed; the list is sound again after.
  FreeMemory(damaged);
  FreeMemory(newest);
  ExpectSoundList();
  FreeMemory(before);
  FreeMemory(oldest);
}

TEST_F(HeapTest, SizesBeyondTheHeaderFieldFailLikeAnExhaustedHeap) {
  EXPECT_EQ(AllocMemory(SIZE_MAX, "huge", 1), nullptr);
  // This size, 0xFFFFFFC0, still fits in 32 bits, but 64 bytes more would reach 2 to the 32nd.
  // Like SIZE_MAX it has to give null, count no block and write the memory dump to the log.
  EXPECT_EQ(AllocMemory(size_t{UINT32_MAX} - 63, "huge", 2), nullptr);
  EXPECT_EQ(heap_.blockCount, 0);
  EXPECT_NE(folder_.Read().find("Alloc memory dump\r\n"), std::string::npos);
}

TEST_F(HeapTest, ZeroedBlocksAndRingBuffers) {
  unsigned char* zeroed = static_cast<unsigned char*>(AllocZeroedMemory(32, "z", 1));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(zeroed[i], 0);
  FreeMemory(zeroed);
  // Large zeroed blocks too, again after a written one was freed, beside a
  // large block that is not zeroed.
  constexpr size_t kLarge = 3 << 20;
  // The second round may be handed memory that the first filled with 0xA5, so it shows that
  // zeroing does not rely on fresh pages.
  for (int round = 0; round < 2; ++round) {
    auto* large = static_cast<unsigned char*>(AllocZeroedMemory(kLarge, "large", 3));
    auto* plain = static_cast<unsigned char*>(AllocMemory(kLarge, "plain", 4));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(plain, nullptr);
    // A step of 4093 reads at least one byte in each stretch of 4096 without visiting all 3145728.
    // It stops short of the final byte, which is therefore checked on its own.
    for (size_t i = 0; i < kLarge; i += 4093) EXPECT_EQ(large[i], 0) << i;
    EXPECT_EQ(large[kLarge - 1], 0);
    std::memset(large, 0xA5, kLarge);
    std::memset(plain, 0x5A, kLarge);
    EXPECT_EQ(heap_.totalSize, 2 * kLarge);
    EXPECT_EQ(FreeMemory(large), 1);
    EXPECT_EQ(FreeMemory(plain), 1);
  }
  EXPECT_EQ(heap_.blockCount, 0);

  // The positions and the length start out nonzero, so the zeros checked below can only come from
  // FreeRingBuffer. The data has to be a heap block, because the count must fall back to 0.
  RingBuffer ring{static_cast<char*>(AllocMemory(64, "ring", 2)), 3, 9, 6, 64};
  FreeRingBuffer(&ring);
  EXPECT_EQ(ring.data, nullptr);
  // The OR of the four fields is 0 only when each of them is 0.
  EXPECT_EQ(ring.readPosition | ring.writePosition | ring.dataLength | ring.capacity, 0);
  EXPECT_EQ(heap_.blockCount, 0);
  FreeRingBuffer(&ring);  // an empty ring is left as it is
}

TEST(SystemRecord, ResetKeepsLogAndHeap) {
  SystemRecord& record = GetSystemRecord();
  record.log.datedName = 1;
  record.log.indentLevel = 2;
  record.heap.traceSize = 7;
  record.timer.performanceCounterFlag = 1;
  // The block stays live across the reset: if the heap record were cleared, the count would be
  // lost and the block could no longer be freed through the list.
  void* block = AllocMemory(4, "kept", 1);
  ResetSystemRecord();
  EXPECT_EQ(record.log.datedName, 1);
  EXPECT_EQ(record.log.indentLevel, 2);
  EXPECT_EQ(record.heap.traceSize, 7);
  EXPECT_EQ(record.timer.performanceCounterFlag, 0);
  EXPECT_EQ(record.heap.blockCount, 1);
  EXPECT_EQ(FreeMemory(block), 1);
  EXPECT_EQ(CheckMemoryGuards(), 0);
  // This test has no fixture to clean up after it, so it restores the shared log and trace
  // settings itself.
  record.log = LogRecord{};
  record.heap.traceSize = 0;
}

}  // namespace

/*
 * Checks a read stream over a block of memory, and that the file and memory versions of one
 * function table behave alike. The first test opens a new stream for each case, the second keeps
 * one stream and moves it to a known position before each case. The last puts both kinds of stream
 * through the same calls, reached only through the table and a context pointer.
 */
#include "engine/core/files/streams.h"
#include "engine/core/files/file_table.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The array has an eleventh byte, its NUL; the streams are opened with 10, so the NUL is not part
// of their data.
constexpr char kData[] = "ABCDEFGHIJ";  // 10 bytes

TEST(MemoryStream, ReadsWholeElementsOnly) {
  struct Case {
    int start;
    size_t elementSize, count, elements;
    const char* copied;
    // Expected to be 1 only when elements of a real size were asked for and not one fitted. A
    // short read that still copies something, such as 3 of 5 bytes from position 7, leaves it 0.
    int endFlag;
  };
  // clang-format off
  const Case cases[] = {
      {0, 4, 3, 2, "ABCDEFGH", 0},  // two whole elements of three
      {7, 1, 5, 3, "HIJ", 0},       // what remains, byte by byte
      {7, 5, 1, 0, "", 1},          // less than one element left: nothing copied
      {10, 1, 1, 0, "", 1},         // at the end
      {0, 10, 1, 1, "ABCDEFGHIJ", 0},
      {3, 0, 4, 0, "", 0},          // element size 0
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " size " << c.elementSize << " count " << c.count);
    MemoryStream* stream = OpenMemoryStream(kData, 10);
    ASSERT_NE(stream, nullptr);
    SeekMemoryStream(stream, c.start, kSeekFromStart);
    // Zeroed and longer than the longest read of 10 bytes, so it stays NUL-terminated for the
    // string comparison, and an empty string shows that nothing was copied.
    char buffer[16] = {};
    EXPECT_EQ(ReadMemoryStream(buffer, c.elementSize, c.count, stream), c.elements);
    EXPECT_STREQ(buffer, c.copied);
    // The position moves by whole elements alone: two of 4 bytes from 0 end at 8, and the 2 bytes
    // left over are not consumed.
    EXPECT_EQ(GetMemoryStreamPosition(stream), c.start + static_cast<int>(std::string(c.copied).size()));
    EXPECT_EQ(QueryMemoryStreamEof(stream), c.endFlag);
    CloseMemoryStream(stream);
  }
}

TEST(MemoryStream, SeeksClampToTheBlockAndClearTheEndFlag) {
  MemoryStream* stream = OpenMemoryStream(kData, 10);
  ASSERT_NE(stream, nullptr);
  struct Case {
    int offset, origin, position;
  };
  // clang-format off
  const Case cases[] = {
      {-5, kSeekFromStart, 0}, {15, kSeekFromStart, 10}, {5, kSeekFromEnd, 10},
      {-3, kSeekFromEnd, 7},   {-2, kSeekFromCurrent, 5}, {-9, kSeekFromCurrent, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    char byte;
    SeekMemoryStream(stream, 0, kSeekFromEnd);
    ReadMemoryStream(&byte, 1, 1, stream);  // sets the end flag
    // Position 7 is the base of the kSeekFromCurrent cases: -2 gives 5, and -9 would give -2, so
    // it stops at 0.
    SeekMemoryStream(stream, 7, kSeekFromStart);
    EXPECT_EQ(SeekMemoryStream(stream, c.offset, c.origin), 0);
    EXPECT_EQ(GetMemoryStreamPosition(stream), c.position) << c.offset << " " << c.origin;
    EXPECT_EQ(QueryMemoryStreamEof(stream), 0);
  }
  CloseMemoryStream(stream);
}

TEST(StreamOps, BothInstancesReadTheSameBytes) {
  TempFolder folder;
  const int file = OpenLibraryFile(folder.Write("data.bin", kData).c_str(), 0, 1, 0);
  ASSERT_GT(file, 0);
  MemoryStream* memory = OpenMemoryStream(kData, 10);
  ASSERT_NE(memory, nullptr);
  struct Instance {
    const StreamOps* ops;
    void* context;
  };
  for (const Instance& s :
       {Instance{GetFileStreamOps(), FileStreamContext(file)}, Instance{GetMemoryStreamOps(), memory}}) {
    char buffer[8] = {};
    EXPECT_EQ(s.ops->seek(s.context, -4, kSeekFromEnd), 0);
    EXPECT_EQ(s.ops->tell(s.context), 6);
    // Two elements of 2 bytes from position 6 end exactly at 10. Reaching the end does not set the
    // flag; the next read, which finds nothing, does.
    EXPECT_EQ(s.ops->read(buffer, 2, 2, s.context), 2u);
    EXPECT_STREQ(buffer, "GHIJ");
    EXPECT_EQ(s.ops->eof(s.context), 0);
    EXPECT_EQ(s.ops->read(buffer, 1, 1, s.context), 0u);
    // Compared with 0 and not with 1, so each stream may use its own nonzero value.
    EXPECT_NE(s.ops->eof(s.context), 0);
    EXPECT_EQ(s.ops->idle(s.context), 1);
    EXPECT_EQ(s.ops->close(s.context), 0);
  }
}

}  // namespace

/*
 * Opens files of pseudo-random bytes with the read cache, with asynchronous reads or with both,
 * and compares what arrives with the bytes written. With the read cache alone, a buffer is
 * compared as soon as the read returns. With asynchronous reads, a buffer may be looked at only
 * once the file is idle or closed.
 */
#include "engine/core/file_table.h"
#include "engine/core/plain_files.h"
#include "platform/kernel.h"
#include "tests/engine/core/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The fixed seed gives the same bytes on each run. The bytes follow no simple pattern, so a read
// served from a wrong offset shows up as a mismatch.
std::string PatternBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Writes the bytes to a file of the folder and opens it with the given flags.
int OpenBytes(const ScratchFolder& folder, const std::string& bytes, int readCache,
              int asynchronous) {
  return OpenPlainFile(folder.Write("big.bin", bytes).c_str(), readCache, 1, asynchronous);
}

// Polls until earlier asynchronous reads have finished, yielding with Sleep(0) between polls.
// Buffers handed to those reads may be examined only after this returns.
void WaitUntilIdle(int file) {
  while (!IsPlainFileIdle(file)) Sleep(0);
}

TEST(FileAccessThread, SeekFollowedAtOnceByReadReadsFromTheNewPosition) {
  ScratchFolder folder;
  const std::string bytes = PatternBytes(400000, 1);
  const int file = OpenBytes(folder, bytes, 1, 0);
  ASSERT_GT(file, 0);
  std::vector<char> buffer(1000);
  ASSERT_EQ(ReadPlainFile(buffer.data(), 1, 100, file), 100u);
  // The jumps go far forward, back near the start, close to the end and back again, so data cached
  // for one position must not be served for the next.
  for (int target : {300000, 50, 399990, 131072}) {
    ASSERT_EQ(SeekPlainFile(file, target, kSeekFromStart), 0);
    // A read near the end is cut short: target 399990 of 400000 bytes leaves 10, so 10 is expected
    // instead of 100.
    const size_t want = std::min<size_t>(100, bytes.size() - target);
    ASSERT_EQ(ReadPlainFile(buffer.data(), 1, 100, file), want);
    EXPECT_EQ(std::string(buffer.data(), want), bytes.substr(target, want)) << target;
  }
  EXPECT_EQ(ClosePlainFile(file), 0);
}

// Reads and seeks of every size, with pauses that let the thread read ahead,
// must give exactly the file's bytes.
TEST(FileAccessThread, ReadCacheServesMixedReadsAndSeeksFaithfully) {
  ScratchFolder folder;
  const std::string bytes = PatternBytes(700000, 2);
  const int file = OpenBytes(folder, bytes, 1, 0);
  ASSERT_GT(file, 0);
  std::mt19937 random(3);
  std::vector<char> buffer(200000);
  int position = 0;
  for (int step = 0; step < 300; ++step) {
    // About one step in ten jumps; the others read on from where the last read ended.
    if (random() % 10 == 0) {
      position = static_cast<int>(random() % bytes.size());
      ASSERT_EQ(SeekPlainFile(file, position, kSeekFromStart), 0);
    }
    if (step % 30 == 15) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // A quarter of the reads may ask for up to 199999 bytes, which still fits the buffer; the rest
    // stay below 3000.
    const size_t size = (random() % 4 == 0) ? random() % 200000 : random() % 3000;
    // The position never passes the file size, so the subtraction cannot wrap. At the end it gives
    // 0, and reads return nothing until the next seek.
    const size_t want = std::min(size, bytes.size() - position);
    ASSERT_EQ(ReadPlainFile(buffer.data(), 1, size, file), want);
    ASSERT_EQ(std::string(buffer.data(), want), bytes.substr(position, want))
        << "step " << step << " at " << position;
    position += static_cast<int>(want);
    ASSERT_EQ(TellPlainFile(file), position);
  }
  EXPECT_EQ(ClosePlainFile(file), 0);
}

// The reads of 4 MiB and 2 MiB together cover the 6 MiB file exactly. The position is checked
// before waiting, because it counts the bytes requested, not those that have arrived.
TEST(FileAccessThread, AsynchronousReadsArriveOnceTheFileIsIdle) {
  ScratchFolder folder;
  const std::string bytes = PatternBytes(6 << 20, 4);
  const int file = OpenBytes(folder, bytes, 0, 1);
  ASSERT_GT(file, 0);
  std::vector<char> first(4 << 20), second(2 << 20);
  // Both reads return at once as if complete; the second is handed over only
  // after the first is done.
  EXPECT_EQ(ReadPlainFile(first.data(), 1, first.size(), file), first.size());
  EXPECT_EQ(ReadPlainFile(second.data(), 1, second.size(), file), second.size());
  EXPECT_EQ(TellPlainFile(file), static_cast<int>(bytes.size()));
  WaitUntilIdle(file);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), bytes.begin()));
  EXPECT_TRUE(std::equal(second.begin(), second.end(), bytes.begin() + first.size()));
  EXPECT_EQ(ClosePlainFile(file), 0);
}

TEST(FileAccessThread, CloseWaitsForAPendingRead) {
  ScratchFolder folder;
  const std::string bytes = PatternBytes(8 << 20, 5);
  const int file = OpenBytes(folder, bytes, 1, 1);
  ASSERT_GT(file, 0);
  std::vector<char> buffer(bytes.size());
  ASSERT_EQ(ReadPlainFile(buffer.data(), 1, buffer.size(), file), buffer.size());
  // Nothing waits for idle before this close. The comparison after it holds only if closing blocks
  // until the pending read has filled the buffer.
  EXPECT_EQ(ClosePlainFile(file), 0);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin()));
}

}  // namespace

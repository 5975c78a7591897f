// What one StartFileWriteBack call waits for and what it starts: the rule
// alone, apart from the calls to the system, so that it can be checked.
#pragma once

#include <cstdint>

// How far the disk may fall behind a file's writer before StartFileWriteBack
// makes the writer wait for it. A slow disk (an SD card, a USB stick) that
// keeps up on average still writes unevenly; within this much it never
// blocks a call, so a writer that calls every MiB or so (a download's steps)
// waits only when the disk falls behind for good, not once a call. Kept to a
// few MiB, because what is still on its way is what a flush at the end waits
// for.
constexpr int64_t kWriteBackSlackBytes = int64_t{4} << 20;

struct WriteBackPlan {
  // First wait until the write-back of bytes [0, waitEnd) is done; none when 0.
  int64_t waitEnd = 0;
  // Then start the write-back of bytes [startBegin, startEnd); none when empty.
  int64_t startBegin = 0;
  int64_t startEnd = 0;
};

// The call on a file of `size` bytes whose earlier calls started the
// write-back of bytes [0, started): it starts what the file gained since,
// having waited for what lies more than kWriteBackSlackBytes before that.
// Nothing at all when the file gained nothing.
constexpr WriteBackPlan PlanWriteBack(int64_t started, int64_t size) {
  if (size <= started) return {0, started, started};
  return {started > kWriteBackSlackBytes ? started - kWriteBackSlackBytes : 0, started, size};
}

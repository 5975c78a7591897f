// The library's microsecond counter and local date.
#pragma once

#include <cstdint>

// Microseconds from the performance counter, when library start-up chose it
// (SystemRecord::timer), else from timeGetTime() x 1000. This platform has no
// processor time-stamp counter for the engine to read, so the argument that
// allows one is accepted and has no effect.
uint64_t ReadMicrosecondCounter(int allowProcessorCounter);

struct LocalDateTime {
  int year, month, day, hour, minute, second;
};
void ReadLocalDateTime(LocalDateTime* out);

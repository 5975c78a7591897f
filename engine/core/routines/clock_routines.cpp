/*
 * Reads time from the system, preferring the performance counter and falling back to the
 * millisecond timer when the counter is off, has no frequency or fails.
 */
#include "engine/core/routines/clock_routines.h"

#include "engine/core/library/system_record.h"
#include "engine/core/routines/wide_arithmetic.h"
#include "platform/kernel/kernel.h"

uint64_t ReadMicrosecondCounter(int /*allowProcessorCounter*/) {
  const TimerState& timer = GetSystemRecord().timer;
  int64_t count = 0;
  if (timer.performanceCounterFlag && timer.performanceFrequency > 0 && QueryPerformanceCounter(&count)) {
    uint32_t product[4];
    uint64_t microseconds = 0;
    // Multiplying before dividing keeps fractions of a second, and the 128-bit product cannot
    // overflow: 15000000 counts at 10000000 per second give 1500000.
    Multiply64To128(static_cast<uint64_t>(count), 1000000u, product);
    Divide128By64(product, static_cast<uint64_t>(timer.performanceFrequency), &microseconds);
    return microseconds;
  }
  return uint64_t{timeGetTime()} * 1000u;
}

void ReadLocalDateTime(LocalDateTime* out) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  *out = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

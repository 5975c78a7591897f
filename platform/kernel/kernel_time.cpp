// Clocks, sleeping and local time.
#include "platform/kernel/clock.h"
#include "platform/kernel/kernel.h"

#include <chrono>
#include <ctime>
#include <thread>

// Gives the time as counters and as local calendar dates. The counters share one microsecond
// clock, while GetLocalTime reads the system clock and FileTimeToLocalSystemTime converts a given
// moment; both of these reduce to seconds since 1970 plus milliseconds and end in ToSystemTime.
// The millisecond counter is cut to 32 bits, so it wraps after about 49.7 days.
DWORD timeGetTime() { return static_cast<DWORD>(ReadClockMicroseconds() / 1000); }

BOOL QueryPerformanceCounter(int64_t* count) {
  if (!count) return FALSE;
  *count = static_cast<int64_t>(ReadClockMicroseconds());
  return TRUE;
}

BOOL QueryPerformanceFrequency(int64_t* frequency) {
  if (!frequency) return FALSE;
  *frequency = 1'000'000;  // the counter counts microseconds
  return TRUE;
}

DWORD timeBeginPeriod(DWORD) { return 0; }
DWORD timeEndPeriod(DWORD) { return 0; }

DWORD timeGetDevCaps(TIMECAPS* caps, uint32_t size) {
  if (!caps || size < sizeof(TIMECAPS)) return 97;  // TIMERR_STRUCT
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1'000'000;
  return 0;
}

void Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
  } else {
    SleepOnClock(ms);
  }
}

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kFileTimeEpochOffsetSeconds = 11'644'473'600;

// Writes to out only after both checks have passed; on false the caller's record is unchanged.
bool ToSystemTime(time_t seconds, unsigned milliseconds, SYSTEMTIME* out) {
  tm local{};
  if (!localtime_r(&seconds, &local)) return false;
  const int year = local.tm_year + 1900;
  if (year < 1601 || year > 30827) return false;
  out->wYear = static_cast<WORD>(year);
  out->wMonth = static_cast<WORD>(local.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out->wDay = static_cast<WORD>(local.tm_mday);
  out->wHour = static_cast<WORD>(local.tm_hour);
  out->wMinute = static_cast<WORD>(local.tm_min);
  out->wSecond = static_cast<WORD>(local.tm_sec);
  out->wMilliseconds = static_cast<WORD>(milliseconds);
  return true;
}

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  using namespace std::chrono;
  const auto since = system_clock::now().time_since_epoch();
  const auto ms = duration_cast<milliseconds>(since).count();
  // floor division keeps the milliseconds in 0..999 for any clock value
  int64_t seconds = ms / 1000;
  int64_t rest = ms % 1000;
  // Division truncates towards zero, so a clock at -1 ms gives 0 and -1, corrected here to second
  // -1 and 999 ms.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  // A moment that cannot be converted still fills the record, with a fixed date.
  if (!ToSystemTime(static_cast<time_t>(seconds), static_cast<unsigned>(rest), time)) {
    *time = SYSTEMTIME{1601, 1, 1, 1, 0, 0, 0, 0};
  }
}

BOOL FileTimeToLocalSystemTime(const FILETIME* fileTime, SYSTEMTIME* local) {
  if (!fileTime || !local) return FALSE;
  const uint64_t ticks = (uint64_t{fileTime->dwHighDateTime} << 32) | fileTime->dwLowDateTime;
  if (ticks > 0x7FFF'FFFF'FFFF'FFFFull) return FALSE;  // not a valid file time
  // Ticks are 100 ns long: 116444736012345678 holds 11644473601 whole seconds, which leaves second
  // 1 after 1970, and the next line takes 234 ms from it.
  const int64_t seconds = static_cast<int64_t>(ticks / 10'000'000) - kFileTimeEpochOffsetSeconds;
  const unsigned milliseconds = static_cast<unsigned>((ticks / 10'000) % 1000);
  return ToSystemTime(static_cast<time_t>(seconds), milliseconds, local) ? TRUE : FALSE;
}

#include "platform/kernel/kernel.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/scoped_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace {

TEST(KernelClock, ReadsTheReplaceableClock) {
  FakeClock clock(5'000'123'456);
  EXPECT_EQ(timeGetTime(), 5'000'123u);
  int64_t count = 0, frequency = 0;
  ASSERT_TRUE(QueryPerformanceCounter(&count));
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(count, 5'000'123'456);
  EXPECT_EQ(frequency, 1'000'000);

  Sleep(250);  // advances the fake clock instead of waiting
  EXPECT_EQ(timeGetTime(), 5'000'373u);
  Sleep(0);  // only yields
  EXPECT_EQ(timeGetTime(), 5'000'373u);
}

TEST(KernelClock, MillisecondsWrapAtTwoToThe32) {
  FakeClock clock((uint64_t{1} << 32) * 1000 + 7'000);
  EXPECT_EQ(timeGetTime(), 7u);
}

// Runs the body with the time zone set to zone, then restores the old one.
class TimeZone {
public:
  explicit TimeZone(const char* zone) : variable_(std::in_place, "TZ", zone) { tzset(); }
  ~TimeZone() {
    variable_.reset();
    tzset();
  }

private:
  std::optional<ScopedEnvironment> variable_;
};

FILETIME FileTimeOf(uint64_t ticks) { return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}; }

struct FileTimeCase {
  const char* zone;
  uint64_t ticks;  // 100 ns since 1601-01-01 UTC
  SYSTEMTIME expected;
};

TEST(KernelLocalTime, FileTimeToLocalSystemTimeConvertsInTheLocalZone) {
  constexpr uint64_t kUnixEpoch = 116'444'736'000'000'000ull;
  // 2024-02-29 12:34:56.789 UTC
  constexpr uint64_t kLeapDay = kUnixEpoch + (1'709'210'096ull * 1000 + 789) * 10'000;
  // clang-format off
  const FileTimeCase cases[] = {
      {"UTC0", 0, {1601, 1, 1, 1, 0, 0, 0, 0}},          // the first file time, a Monday
      {"UTC0", kUnixEpoch, {1970, 1, 4, 1, 0, 0, 0, 0}}, // a Thursday
      {"UTC0", kLeapDay, {2024, 2, 4, 29, 12, 34, 56, 789}},
      {"JST-9", kLeapDay, {2024, 2, 4, 29, 21, 34, 56, 789}},
      {"JST-9", kLeapDay + 3 * 3600 * 10'000'000ull, {2024, 3, 5, 1, 0, 34, 56, 789}},
  };
  // clang-format on
  for (const FileTimeCase& c : cases) {
    TimeZone zone(c.zone);
    const FILETIME ft = FileTimeOf(c.ticks);
    SYSTEMTIME t{};
    ASSERT_TRUE(FileTimeToLocalSystemTime(&ft, &t)) << c.ticks;
    const SYSTEMTIME& e = c.expected;
    EXPECT_EQ(t.wYear, e.wYear) << c.ticks;
    EXPECT_EQ(t.wMonth, e.wMonth) << c.ticks;
    EXPECT_EQ(t.wDayOfWeek, e.wDayOfWeek) << c.ticks;
    EXPECT_EQ(t.wDay, e.wDay) << c.ticks;
    EXPECT_EQ(t.wHour, e.wHour) << c.ticks;
    EXPECT_EQ(t.wMinute, e.wMinute) << c.ticks;
    EXPECT_EQ(t.wSecond, e.wSecond) << c.ticks;
    EXPECT_EQ(t.wMilliseconds, e.wMilliseconds) << c.ticks;
  }
}

TEST(KernelLocalTime, RefusesWhatIsNoFileTime) {
  const FILETIME negative{0, 0x8000'0000u};
  SYSTEMTIME t{};
  EXPECT_FALSE(FileTimeToLocalSystemTime(&negative, &t));
  EXPECT_FALSE(FileTimeToLocalSystemTime(nullptr, &t));
  EXPECT_FALSE(FileTimeToLocalSystemTime(&negative, nullptr));
}

TEST(KernelLocalTime, GetLocalTimeIsTheWallClock) {
  TimeZone zone("JST-9");
  FakeClock clock;  // the replaceable clock does not drive calendar time
  SYSTEMTIME t{};
  tm expected{};
  time_t before, after;
  // The readings come from the clock GetLocalTime reads: time() may use a
  // coarser clock that lags it by a tick across a second's change.
  const auto now = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
  do {  // retry should the second change between the two readings
    before = now();
    GetLocalTime(&t);
    after = now();
  } while (before != after);
  localtime_r(&before, &expected);
  EXPECT_EQ(t.wYear, expected.tm_year + 1900);
  EXPECT_EQ(t.wMonth, expected.tm_mon + 1);
  EXPECT_EQ(t.wDay, expected.tm_mday);
  EXPECT_EQ(t.wDayOfWeek, expected.tm_wday);
  EXPECT_EQ(t.wHour, expected.tm_hour);
  EXPECT_EQ(t.wMinute, expected.tm_min);
  EXPECT_EQ(t.wSecond, expected.tm_sec);
  EXPECT_LT(t.wMilliseconds, 1000);
}

}  // namespace

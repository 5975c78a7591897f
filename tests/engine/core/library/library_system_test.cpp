// What the library start-up learns of the system, and how long it waits.
#include "engine/core/library/library_system.h"
#include "engine/core/library/library_texts.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The processor's clock is measured over 100 ms of the millisecond clock,
// waited in sleeps: the fake clock moves exactly 100 ms, in a few reads.
TEST(LibrarySystem, TheProcessorClockIsMeasuredAsleepAndTheLinesAreIndented) {
  LogFolder folder;
  GetSystemRecord().log.noTimeStamp = 1;
  CreateLogFile();
  FakeClock clock(1'000'000);
  clock.ResetCounts();
  LogSystemInformation();
  const SystemInformation& info = GetSystemRecord().system;
  if (ReadProcessorIdentity().timeStampCounter) {
    EXPECT_EQ(clock.NowUs(), 1'100'000u);
    EXPECT_GE(clock.Sleeps(), 1);
    EXPECT_LE(clock.Reads(), 10) << "the wait polls the clock instead of sleeping";
    EXPECT_EQ(info.timeStampCounter, 1);
  }
  EXPECT_EQ(info.osCode, 264);
  EXPECT_EQ(info.directXVersion, 0x70000);

  std::string log = folder.Read();
  std::erase(log, '\r');
  ASSERT_EQ(log.rfind(kLogSystemInfo, 0), 0u) << log;
  // Every line after the first is indented one step, and the indent is
  // undone at the end.
  size_t lines = 0;
  for (size_t at = log.find('\n'); at + 1 < log.size(); at = log.find('\n', at + 1)) {
    EXPECT_EQ(log[at + 1], '\t') << log;
    ++lines;
  }
  EXPECT_GE(lines, 3u);  // version, operating system, processor
  EXPECT_NE(log.find(std::string("\t") + kLogOsPrefix + "WindowsVista ( Build 0 "), std::string::npos) << log;
  WriteLogText("next\n");
  EXPECT_NE(folder.Read().find("\r\nnext\r\n"), std::string::npos);
}

}  // namespace

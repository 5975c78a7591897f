/*
 * Checks that the Win32-style calls for message boxes, debug output and process exit go through a
 * replaceable table of hooks. The first test installs a recording table and reads back what it
 * caught; the others reset the table or change one entry and watch standard error or the exit of a
 * child process. The table is shared by the whole process, so each test sets it up before its
 * calls.
 */
#include "platform/hooks.h"
#include "platform/kernel/kernel.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/environment/scoped_environment.h"

#include <gtest/gtest.h>

namespace {

// "テスト" and "確認" in Shift-JIS.
constexpr char kSjisText[] = "\x83\x65\x83\x58\x83\x67";
constexpr char kSjisCaption[] = "\x8a\x6d\x94\x46";

TEST(Hooks, EntriesGoThroughTheInstalledTable) {
  RecordingHooks hooks;
  hooks.AnswerMessageBoxesWith(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, kSjisText, kSjisCaption, MB_YESNO), IDNO);
  ASSERT_EQ(hooks.MessageBoxes().size(), 1u);
  EXPECT_EQ(hooks.MessageBoxes()[0].text, kSjisText);
  EXPECT_EQ(hooks.MessageBoxes()[0].caption, kSjisCaption);
  EXPECT_EQ(hooks.MessageBoxes()[0].type, MB_YESNO);

  OutputDebugStringA("one ");
  OutputDebugStringA(nullptr);
  OutputDebugStringA("two");
  EXPECT_EQ(hooks.DebugOutput(), "one two");

  // Under the recording hooks the exit arrives as an exception, which lets the test run on and
  // read the code.
  try {
    ExitProcess(3);
    FAIL() << "ExitProcess returned";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, 3);
  }
}

TEST(Hooks, HeadlessMessageBoxPrintsUtf8AndAnswersTheFirstButton) {
  PlatformHooksSeam.Reset();
  ScopedEnvironment headless("SDL_VIDEODRIVER", "offscreen");
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, kSjisText, kSjisCaption, MB_OK | MB_ICONERROR), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, kSjisText, kSjisCaption, MB_YESNO), IDYES);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("[確認] テスト\n"), std::string::npos) << printed;
}

TEST(Hooks, RealDebugOutputOnlyWhenAskedFor) {
  PlatformHooksSeam.Reset();
  {
    // A null value stands for the variable being absent; the inner scope ends before it is set to
    // 1.
    ScopedEnvironment unset("KARU_DEBUG_OUTPUT", nullptr);
    testing::internal::CaptureStderr();
    OutputDebugStringA("silent");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  ScopedEnvironment set("KARU_DEBUG_OUTPUT", "1");
  testing::internal::CaptureStderr();
  OutputDebugStringA(kSjisText);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "テスト");
}

TEST(HooksDeathTest, ExitProcessNeverReturns) {
  PlatformHooks returning = PlatformHooksSeam.Get();
  // Even a hook that returns must not let ExitProcess return to its caller. The override is made
  // inside the death statement, so it stays in the child process.
  returning.exitProcess = [](int) {};
  EXPECT_DEATH(
      {
        Seam<PlatformHooks>::Override override(PlatformHooksSeam, returning);
        ExitProcess(0);
      },
      "");
}

TEST(HooksDeathTest, RealExitProcessEndsWithTheCode) {
  PlatformHooksSeam.Reset();
  EXPECT_EXIT(ExitProcess(7), testing::ExitedWithCode(7), "");
}

}  // namespace

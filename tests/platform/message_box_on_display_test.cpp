// A message box shown on a real display (an Xvfb of the test's own) still
// leaves its caption and text on stderr, so a player who started the game
// from a terminal reads there why it stopped; the box answers as before.
// The box runs in a second process, the test binary itself, and is closed
// as the desktop's close button closes it.
#include "platform/hooks.h"

#include "tests/support/environment/child_process.h"
#include "tests/support/servers/xvfb_server.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

namespace {

// "テスト" and "確認" in Shift-JIS.
constexpr char kSjisText[] = "\x83\x65\x83\x58\x83\x67";
constexpr char kSjisCaption[] = "\x8a\x6d\x94\x46";
constexpr char kHelperSetting[] = "KARU_BOX_HELPER";

// The first top-level window the server maps after input was selected, or
// 0 when none is mapped within the limit.
Window NextMappedWindow(Display* x, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(x)) return event.xmap.window;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return 0;
    pollfd connection{ConnectionNumber(x), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

// What the desktop sends when the window's close button is pressed.
void AskToClose(Display* x, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", 0);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", 0));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, 0, NoEventMask, &event);
  XFlush(x);
}

TEST(MessageBoxOnDisplay, ABoxShownLeavesItsCaptionAndTextOnStderrToo) {
  XvfbServer server;
  if (!server.Running()) GTEST_SKIP() << "Xvfb is not available";
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(server.Display().c_str()), XCloseDisplay);
  Display* x = connection.get();
  ASSERT_NE(x, nullptr);
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, 0);

  TempFolder output;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  ChildProcess box({self, "--gtest_filter=MessageBoxHelper.DISABLED_ShowsAYesNoBox", "--gtest_also_run_disabled_tests"},
                   {{"DISPLAY", server.Display()},
                    {"SDL_VIDEODRIVER", "x11"},
                    {"XDG_RUNTIME_DIR", output.Path()},
                    {kHelperSetting, "1"}},
                   output.Path());
  ASSERT_TRUE(box.Started());
  const Window shown = NextMappedWindow(x, std::chrono::seconds(30));
  ASSERT_NE(shown, 0u) << "no box appeared; stderr: " << box.Errors();
  AskToClose(x, shown);
  EXPECT_EQ(box.Wait(), 0) << box.Output();
  // Closed without a button, a yes/no box answers no, as before.
  EXPECT_NE(box.Output().find("answer " + std::to_string(IDNO) + "\n"), std::string::npos) << box.Output();
  EXPECT_NE(box.Errors().find("[確認] テスト\n"), std::string::npos) << box.Errors();
}

// Run only by the test above, in its own process: one real box, its answer
// on stdout.
TEST(MessageBoxHelper, DISABLED_ShowsAYesNoBox) {
  if (!std::getenv(kHelperSetting)) GTEST_SKIP() << "run by MessageBoxOnDisplay";
  PlatformHooksSeam.Reset();
  ASSERT_TRUE(MessageBoxesOnDisplay());
  const int answer = MessageBoxA(nullptr, kSjisText, kSjisCaption, MB_YESNO);
  std::printf("answer %d\n", answer);
  std::fflush(stdout);
}

}  // namespace

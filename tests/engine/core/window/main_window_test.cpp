/*
 * Opens the main window, feeds it injected input, window messages and Api calls, and checks the
 * settings, the client area, the log and the queues that input ends in. An injected event takes
 * effect when Pump runs ProcessMessage, which hands it to the window procedure; the checks then
 * read the result back through the public queries. The fixture resets the shared record around
 * each test, so a setting written before OpenWindow is what the window is created from. The aspect
 * rule for dragged edges is tested on plain rectangles, without a window.
 */
#include "engine/core/window/main_window.h"
#include "engine/core/api.h"
#include "engine/core/files/dropped_files.h"
#include "engine/core/input/typed_char_ring.h"
#include "engine/core/window/window_procedure.h"
#include "engine/core/window/window_texts.h"
#include "platform/sjis.h"
#include "platform/window/window.h"
#include "platform/window/window_injection.h"
#include "tests/engine/core/window/window_fixture.h"
#include "tests/support/wait_until.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Empties the ring, so each call returns just the bytes typed since the one before; the input rows
// depend on that.
std::string TypedBytes() {
  std::string bytes;
  unsigned char byte;
  while (TakeTypedByte(&byte)) bytes += static_cast<char>(byte);
  return bytes;
}

// A client rectangle starts at 0, 0, so right and bottom are the width and height.
RECT ClientRect() {
  RECT rect{};
  GetClientRect(QueryMainWindowHandle(), &rect);
  return rect;
}

using MainWindow = MainWindowTest;

TEST_F(MainWindow, OpensHeadlessCentredInWindowMode) {
  OpenWindow();
  EXPECT_EQ(Log(), std::string(kLogRegisteringClass) + kLogClassRegistered + kLogCreatingWindowed);
  EXPECT_STREQ(Settings().className, "D123987X");
  EXPECT_STREQ(Settings().windowText, "QzLib");
  EXPECT_EQ(ClientRect().right, 640);
  EXPECT_EQ(ClientRect().bottom, 480);
  int desktopWidth, desktopHeight;
  GetDesktopMetrics(&desktopWidth, &desktopHeight, nullptr);
  RECT onScreen{};
  GetClientRectOnScreen(&onScreen);
  // The client area is centred, not the outer frame, so caption and borders do not enter the sum.
  EXPECT_EQ(onScreen.left, (desktopWidth - 640) / 2);
  EXPECT_EQ(onScreen.top, (desktopHeight - 480) / 2);
  EXPECT_EQ(GetCursorShownState(), 1);
  EXPECT_EQ(ApiGetWindowActiveState(), 1);
}

TEST_F(MainWindow, OpensFullScreenWithTheCursorHidden) {
  // One letter in the reset settings is a whole caption, and the window class takes its name from
  // it.
  Settings().windowText[0] = 'T';
  OpenWindow(false);
  EXPECT_NE(Log().find(kLogCreatingFullScreen), std::string::npos);
  EXPECT_STREQ(Settings().className, "T");
  EXPECT_EQ(ClientRect().right, 640);
  EXPECT_EQ(ClientRect().bottom, 480);
  EXPECT_EQ(GetCursorShownState(), 0);
  EXPECT_EQ(ApiGetWindowScaleRate(), 1.0);
}

TEST_F(MainWindow, ExtendRateScalesTheClientAreaAndTheMouseReadsInScreenPixels) {
  OpenWindow(true, 2.0);
  FitWindowToScreen();  // as start-up does: restyles once, keeping the client origin on the desktop
  EXPECT_EQ(ClientRect().right, 1280);
  EXPECT_EQ(ClientRect().bottom, 960);
  RECT onScreen{};
  GetClientRectOnScreen(&onScreen);
  EXPECT_GE(onScreen.left, 0);
  EXPECT_GE(onScreen.top, 0);
  ASSERT_TRUE(InjectMouseMotion(Window(), 200, 101));
  Pump();
  int x = -1, y = -1;
  ApiReadMousePosition(&x, &y);
  // Window pixels are divided by the rate and the fraction is dropped: 200 / 2.0 = 100, 101 / 2.0
  // = 50.5, read as 50.
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);

  // Moving the cursor clamps to the screen and lands in client pixels.
  ApiMoveMouseCursor(-5, 999);
  POINT at{};
  GetCursorPos(&at);
  // -5 is raised to 0 and 999 cut to the screen height 480; both are added to the client origin
  // without the factor 2.0.
  EXPECT_EQ(at.x, onScreen.left);
  EXPECT_EQ(at.y, onScreen.top + 480);

  ApiSetWindowScaleRate(0.0);  // not above 0: 1.0
  EXPECT_EQ(ApiGetWindowScaleRate(), 1.0);
  EXPECT_EQ(ClientRect().right, 640);
}

// One row per kind of input: injected as SDL events, taken by ProcessMessage,
// handled by the window procedure.
TEST_F(MainWindow, SdlInputReachesTheWindowProcedure) {
  int activations = 0, deactivations = 0;
  // The link lambdas capture nothing, so they reach this run's counters through static pointers.
  static int* activated;
  static int* deactivated;
  activated = &activations;
  deactivated = &deactivations;
  struct Case {
    const char* name;
    std::function<void()> inject;
    std::function<void()> expect;
  };
  // clang-format off
  const Case cases[] = {
      {"focus lost",
       [] { InjectFocus(Window(), false); },
       [&] {
         EXPECT_EQ(State().active, 0);
         EXPECT_EQ(deactivations, 2);  // application and window both lost it
       }},
      {"focus gained",
       [] { InjectFocus(Window(), true); },
       [&] {
         EXPECT_EQ(State().active, 1);
         EXPECT_EQ(activations, 1);
       }},
      {"editing keys",
       [] {
         // Seven keys give five bytes: Home adds none, nor does the letter, whose character comes
         // with a text event instead.
         for (WPARAM key : {VK_DELETE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, WPARAM{'A'}}) InjectKeyDown(Window(), key);
       },
       [] { EXPECT_EQ(TypedBytes(), "\x10\x1D\x1C\x1E\x1F"); }},
      {"control characters",
       [] {
         InjectKeyDown(Window(), VK_BACK);
         InjectKeyDown(Window(), VK_TAB);
         InjectKeyDown(Window(), VK_RETURN);
         InjectKeyDown(Window(), VK_RETURN, MK_CONTROL);  // LF
         InjectKeyDown(Window(), VK_ESCAPE);
         // Control with a letter gives its place in the alphabet. P is the 16th, so it yields
         // 0x10, the same byte as Delete.
         for (char letter : std::string("ABGKLNOPQZ")) InjectKeyDown(Window(), static_cast<WPARAM>(letter), MK_CONTROL);
       },
       // Kept: 8, 9, 13, LF as 13, 27 and 16 (Control-P); 1, 2, 7, 11, 12, 14, 15, 17, 26 dropped.
       [] { EXPECT_EQ(TypedBytes(), "\x08\x09\x0D\x0D\x1B\x10"); }},
      {"typed text",
       [] { InjectText(Window(), "a\xE3\x81\x82 "); },  // "aあ "
       [] { EXPECT_EQ(TypedBytes(), "a\x82\xA0 "); }},
      {"wheel",
       [] {
         InjectWheel(Window(), 3);
         InjectWheel(Window(), -1);
       },
       [] {
         // Notches add up between reads, 3 - 1 = 2, and reading clears the total.
         EXPECT_EQ(ApiTakeMouseWheelDelta(), 2);
         EXPECT_EQ(ApiTakeMouseWheelDelta(), 0);
       }},
      {"dropped files",
       [] { InjectDroppedFiles(Window(), {"/g/a.png", "/g/\xE8\xA1\xA8.dat"}); },  // "表"
       [] {
         ASSERT_EQ(CountDroppedFiles(), 2);
         EXPECT_STREQ(GetDroppedFileName(0), "/g/a.png");
         // The UTF-8 name is stored as Shift JIS, where this character's second byte is 0x5C, the
         // code of a backslash; it must not be taken for a path separator.
         EXPECT_STREQ(GetDroppedFileName(1), "/g/\x95\x5C.dat");
       }},
      {"frame dragged at a corner",
       [] { InjectUserResize(Window(), 800, 500); },
       [] {
         // The width grew by 160 and the height by 20, so the width leads: 800 / 640 = 1.25, and
         // 480 * 1.25 = 600.
         EXPECT_EQ(ClientRect().right, 800);
         EXPECT_EQ(ClientRect().bottom, 600);
         EXPECT_DOUBLE_EQ(ApiGetWindowScaleRate(), 1.25);
       }},
      {"frame dragged at the bottom",
       [] { InjectUserResize(Window(), 800, 300); },
       [] {
         // Starts from the 800 x 600 of the row before. Just the height changed, so it leads: 300
         // / 480 = 0.625, and 640 * 0.625 = 400.
         EXPECT_EQ(ClientRect().right, 400);
         EXPECT_EQ(ClientRect().bottom, 300);
         EXPECT_DOUBLE_EQ(ApiGetWindowScaleRate(), 0.625);
       }},
      {"close box",
       [] { InjectCloseClick(Window()); },
       [] {
         // This row has to stay last: the window is gone afterwards and later pumps return -1.
         EXPECT_EQ(GetQuitRequest(), 1);
         EXPECT_FALSE(IsWindow(Window()));
         EXPECT_EQ(Record().run.ending, 4);
         EXPECT_EQ(ApiProcessMessage(), -1);
       }},
  };
  // clang-format on
  ChangeLinks([](WindowPumpParts& links) {
    links.activated = [](int) { ++*activated; };
    links.deactivated = [] { ++*deactivated; };
  });
  Settings().runWhileInactive = 1;
  OpenWindow();
  // OpenWindow leaves this at 0, and then the pump after "focus lost" would wait for an activation
  // that no one injects.
  Settings().runWhileInactive = 1;
  // Opening the window already activated it once; the rows count from zero.
  activations = deactivations = 0;
  // The rows share one window and run in order, each starting from the state the last one left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.inject();
    const int result = Pump();
    EXPECT_EQ(result, std::string(c.name) == "close box" ? -1 : 0);
    c.expect();
  }
  const std::string log = Log();
  EXPECT_NE(log.find(std::string(kLogWindowClosing) + kLogWindowDestroying + kLogReadyToEnd), std::string::npos);
}

TEST_F(MainWindow, KeepsTheFirstThousandDroppedFiles) {
  OpenWindow();
  std::vector<std::string> names;
  for (int i = 0; i < 1001; ++i) names.push_back("/f" + std::to_string(i));
  ASSERT_TRUE(InjectDroppedFiles(Window(), names));
  // Pumps until names arrive; a nonzero result also ends the wait, so a closed window does not use
  // up the timeout.
  ASSERT_TRUE(WaitUntil([&] { return Pump() != 0 || CountDroppedFiles() != 0; }));
  EXPECT_EQ(CountDroppedFiles(), 1000);
  EXPECT_STREQ(GetDroppedFileName(999), "/f999");
  EXPECT_EQ(GetDroppedFileName(1000), nullptr);
  FreeDroppedFiles();
  EXPECT_EQ(CountDroppedFiles(), 0);
}

// On a single edge, the right or bottom edge follows; at a corner, the side that changed more
// leads. Top-left row: 740 x 490 is 100 wider and 10 higher, so the height becomes 740 * 480 / 640
// = 555 and the top 580 - 555 = 25.
TEST(WindowSizing, DraggedEdgesKeepTheScreenAspect) {
  struct Case {
    WPARAM edge;
    RECT dragged;
    RECT expected;
  };
  // Old client 640 x 480 at (100, 100); screen 640 x 480.
  // clang-format off
  const Case cases[] = {
      {WMSZ_RIGHT, {100, 100, 900, 580}, {100, 100, 900, 700}},
      {WMSZ_LEFT, {-60, 100, 740, 580}, {-60, 100, 740, 700}},
      {WMSZ_BOTTOM, {100, 100, 740, 700}, {100, 100, 900, 700}},
      {WMSZ_TOP, {100, -20, 740, 580}, {100, -20, 900, 580}},
      {WMSZ_TOPLEFT, {0, 90, 740, 580}, {0, 25, 740, 580}},            // width grew more: top follows
      {WMSZ_BOTTOMRIGHT, {100, 100, 750, 700}, {100, 100, 900, 700}},  // height grew more: right follows
      {WMSZ_BOTTOMLEFT, {200, 100, 740, 400}, {340, 100, 740, 400}},  // height shrank more: left follows
  };
  // clang-format on
  for (const Case& c : cases) {
    RECT rect = c.dragged;
    const int width = KeepAspectWhileSizing(&rect, c.edge, 640, 480, 640, 480);
    EXPECT_EQ(rect.left, c.expected.left) << c.edge;
    EXPECT_EQ(rect.top, c.expected.top) << c.edge;
    EXPECT_EQ(rect.right, c.expected.right) << c.edge;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << c.edge;
    EXPECT_EQ(width, c.expected.right - c.expected.left) << c.edge;
  }
}

TEST_F(MainWindow, RefusesTheScreenSaverAndMonitorPowerOff) {
  OpenWindow();
  EXPECT_EQ(SendMessageA(Window(), WM_SYSCOMMAND, SC_SCREENSAVE, 0), 1);
  // The system uses the low four bits of the command itself, so they must be masked off before
  // comparing; the 2 checks that.
  EXPECT_EQ(SendMessageA(Window(), WM_SYSCOMMAND, SC_MONITORPOWER | 2, 0), 1);
  EXPECT_EQ(SendMessageA(Window(), WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
}

TEST_F(MainWindow, CursorFollowsTheWantedState) {
  OpenWindow();
  ApiShowMouseCursor(0);
  EXPECT_EQ(ApiGetCursorShownState(), 0);
  // ShowCursor returns the count after its change, so -2 means it stood at -1. Each probe is
  // undone by the opposite call.
  EXPECT_EQ(ShowCursor(FALSE), -2);  // the display count went just below 0
  ShowCursor(TRUE);
  Pump();  // WM_SETCURSOR keeps it hidden
  EXPECT_EQ(ShowCursor(FALSE), -2);
  ShowCursor(TRUE);
  ApiShowMouseCursor(1);
  EXPECT_EQ(ApiGetCursorShownState(), 1);
  EXPECT_EQ(ShowCursor(FALSE), -1);
  ShowCursor(TRUE);
}

TEST_F(MainWindow, ChangingTheModeRestylesAndWaitsForTheDisplayChange) {
  OpenWindow();
  static int applied;
  applied = 0;
  // The link's return value comes back from ApiChangeWindowMode, so 1 and then 2 below prove that
  // the unchanged request between them never called it.
  ChangeLinks([](WindowPumpParts& links) { links.applyScreenMode = [] { return ++applied; }; });
  EXPECT_EQ(ApiChangeWindowMode(0), 1);
  EXPECT_EQ(IsWindowModeSet(), 0);
  EXPECT_EQ(State().displayChanged, 1);
  EXPECT_EQ(State().modeChangeInProgress, 0);
  EXPECT_EQ(GetCursorShownState(), 0);
  EXPECT_EQ(ApiChangeWindowMode(0), 0);  // no change
  EXPECT_EQ(ApiChangeWindowMode(1), 2);
  EXPECT_EQ(ClientRect().right, 640);
  EXPECT_EQ(GetCursorShownState(), 1);
  const std::string log = Log();
  EXPECT_NE(log.find(std::string(kLogWindowModeCleared) + kLogRestyleFullScreen + kLogDone), std::string::npos);
  EXPECT_NE(log.find(std::string(kLogWindowModeSet) + kLogRestyleWindowed + kLogDone), std::string::npos);
}

TEST_F(MainWindow, CaptionAndIconOnlyStoreBeforeTheWindowExists) {
  EXPECT_EQ(ApiSetWindowCaption("\x8B\x4E\x93\xAE"), 0);
  EXPECT_EQ(ApiSetWindowIconResource(101), 0);
  EXPECT_STREQ(Settings().windowText, "\x8B\x4E\x93\xAE");
  EXPECT_EQ(Settings().iconResourceId, 101);
  OpenWindow();
  EXPECT_STREQ(Settings().className, "\x8B\x4E\x93\xAE");  // the class is named after the caption
  // The cut keeps 255 bytes, so index 254 is the last; a lead byte there would lose its second
  // half, which leaves 254 letters.
  std::string longCaption(300, 'x');
  longCaption[254] = '\x82';  // a lead byte at the cut: dropped whole
  EXPECT_EQ(ApiSetWindowCaption(longCaption.c_str()), 0);
  EXPECT_EQ(std::string(Settings().windowText), std::string(254, 'x'));
}

}  // namespace

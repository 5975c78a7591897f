/*
 * Creates the main window and later restyles it, converting between screen and desktop coordinates
 * on the way. Settings chosen before creation sit in the system record until CreateMainWindow
 * reads them; with a window up, a change of mode or scale goes through RestyleWindow. Both build
 * the style first and derive the outer rectangle from it, because the frame's size depends on the
 * style. The client rectangle recorded after a move or restyle is what the mouse functions use as
 * their origin in window mode.
 */
#include "engine/core/window/main_window.h"

#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/routines/number_routines.h"
#include "engine/core/routines/text_routines.h"
#include "engine/core/routines/twister.h"
#include "engine/core/window/message_pump.h"
#include "engine/core/window/window_links.h"
#include "engine/core/window/window_procedure.h"
#include "engine/core/window/window_texts.h"
#include "platform/display/gdi_blit.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"

#include <atomic>

namespace {

// One row is picked by the style index; each has a style pair for window mode and one for full
// screen.
struct WindowStyleRow {
  DWORD windowStyle, windowExStyle, fullScreenStyle, fullScreenExStyle;
};

// clang-format off
constexpr WindowStyleRow kWindowStyles[] = {
    {0x80CA0000u, 0x300, 0x80000000u, 0x8}, {0x80080000u, 0x300, 0x80000000u, 0x8},
    {0x80080000u, 0, 0x80000000u, 0x8},     {0x80CA0000u, 0x80, 0x80000000u, 0x8},
    {0x80080000u, 0x80, 0x80000000u, 0x8},  {0x80C80000u, 0x100, 0, 0},
    {0x80CA0000u, 0, 0, 0},
};
// clang-format on

WindowSettings& Settings() { return GetSystemRecord().windowSettings; }
WindowState& State() { return GetSystemRecord().window; }
bool HostWindowMode() { return GetSystemRecord().log.hostWindowMode != 0; }

// An index outside 0 to 6 falls back to row 0. The literal 7 has to follow the number of rows in
// the table.
const WindowStyleRow& StyleRow() {
  const int index = Settings().styleIndex;
  return kWindowStyles[index >= 0 && index < 7 ? index : 0];
}

// Adds the optional bits to the row's window style; full screen takes its style unchanged. Row 0
// with the mode toggle permitted gives 0x80CA0000 | 0x00010000 = 0x80CB0000. WS_VISIBLE joins once
// restyledOnce is set, since writing GWL_STYLE replaces the whole style and would otherwise drop
// the visible bit of a window already shown.
DWORD StyleFor(bool windowMode) {
  if (!windowMode) return StyleRow().fullScreenStyle;
  DWORD style = StyleRow().windowStyle;
  if (State().modeTogglePermitted) style |= WS_MAXIMIZEBOX;
  if (Settings().sizingFrame) style |= WS_THICKFRAME;
  if (State().restyledOnce) style |= WS_VISIBLE;
  return style;
}

DWORD ExStyleFor(bool windowMode) {
  DWORD exStyle = windowMode ? StyleRow().windowExStyle : StyleRow().fullScreenExStyle;
  if (Settings().hiddenWindow) exStyle |= WS_EX_TRANSPARENT;
  return exStyle;
}

// Client size of window mode: the screen scaled by the extend rate.
void ScaledClientSize(int* width, int* height) {
  // A 640 x 480 screen at rate 1.5 gives 960 x 720. In full screen the rate is 1.0, so the screen
  // size comes back unscaled.
  int screenWidth, screenHeight;
  GetScreenSizeForWindow(&screenWidth, &screenHeight);
  const double rate = GetWindowScaleRate();
  *width = DoubleToInt(screenWidth * rate);
  *height = DoubleToInt(screenHeight * rate);
}

// The window rectangle of a client size, centred on the desktop unless the
// position option places it.
RECT PlacedWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle) {
  // AdjustWindowRectEx grows the rectangle outwards, so left and top can turn negative; only the
  // differences are used. An outer size of 656 x 519 on a 1920 x 1080 desktop is centred at x =
  // 632, y = 280.
  RECT rect{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  int x = Settings().x, y = Settings().y;
  if (!Settings().positionSet) {
    x = (State().desktopWidth - width) / 2;
    y = (State().desktopHeight - height) / 2;
  }
  return RECT{x, y, x + width, y + height};
}

// GetClientRect reports a rectangle starting at 0, 0, so its right and bottom are the client size;
// ClientToScreen supplies the desktop origin to add.
void RecordClientArea() {
  POINT origin{0, 0};
  ClientToScreen(Settings().handle, &origin);
  RECT client{};
  GetClientRect(Settings().handle, &client);
  State().clientRect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Shows or hides the system cursor until its display count agrees.
void ApplyCursorShown(bool shown) {
  // ShowCursor returns the new display count, and the cursor is visible from 0 upwards. A count of
  // -3 therefore takes three calls.
  if (shown) {
    while (ShowCursor(TRUE) < 0) {
    }
  } else {
    HideSystemCursor();
  }
  State().cursorShown = shown ? 1 : 0;
}

}  // namespace

int ReadDesktopColorBits() { return GetDeviceCaps(nullptr, PLANES) * GetDeviceCaps(nullptr, BITSPIXEL); }

void RecordDesktopMetrics() {
  State().desktopWidth = GetSystemMetrics(SM_CXSCREEN);
  State().desktopHeight = GetSystemMetrics(SM_CYSCREEN);
  State().desktopBits = ReadDesktopColorBits();
}

// From a count of 1 the calls give 0, then -1. From -1 the first call gives -2, and the step back
// restores -1.
void HideSystemCursor() {
  int count = ShowCursor(FALSE);
  while (count >= 0) count = ShowCursor(FALSE);
  // Hidden already: put the extra step back, so that repeated hiding (every
  // mouse message) does not drive the count ever lower.
  if (count < -1) ShowCursor(TRUE);
}

// The pump thread tests this plain int without holding the lock, so access to it goes through
// atomic_ref.
int GetQuitRequest() { return std::atomic_ref<int>(State().endRequest).load(); }
int GetWindowActiveState() { return State().active; }
HWND QueryMainWindowHandle() { return Settings().handle; }
int IsWindowModeSet() { return Settings().windowMode; }
int GetCursorShownState() { return State().cursorShown; }
int HasMmxSupport() { return CpuHasMmx(); }

void GetDesktopMetrics(int* width, int* height, int* colourBits) {
  if (width) *width = State().desktopWidth;
  if (height) *height = State().desktopHeight;
  if (colourBits) *colourBits = State().desktopBits;
}

// The negated comparison also catches NaN. The repaired rate is stored, and ReadMousePosition can
// divide by the result because it is always above 0.
double GetWindowScaleRate() {
  if (!(Settings().extendRate > 0.0)) Settings().extendRate = 1.0;
  return Settings().windowMode ? Settings().extendRate : 1.0;
}

// Null counts as an empty text. Without a window the text is only stored; CreateMainWindow puts a
// default in place of an empty one.
int SetWindowCaption(const char* text) {
  FormatString(Settings().windowText, sizeof Settings().windowText, "%s", text ? text : "");
  if (Settings().handle) SetWindowTextA(Settings().handle, Settings().windowText);
  return 0;
}

int SetWindowIconResource(int id) {
  Settings().iconResourceId = id;
  if (Settings().handle) {
    const HICON icon = LoadIconA(State().module, id ? static_cast<uintptr_t>(id) : IDI_APPLICATION);
    SetClassLongA(Settings().handle, GCL_HICON, reinterpret_cast<intptr_t>(icon));
  }
  return 0;
}

// NaN, like 0 and negative rates, is stored as 1.0. In full screen the rate is only kept, and
// takes effect with the next restyle in window mode.
int SetWindowScaleRate(double rate) {
  Settings().extendRate = rate > 0.0 ? rate : 1.0;
  if (Settings().windowMode && Settings().handle && !HostWindowMode()) RestyleWindow();
  return 0;
}

// Only records and logs the mode. A window that is already up keeps its look until RestyleWindow
// runs, which ChangeWindowMode takes care of.
int SetWindowModeFlag(int windowMode) {
  Settings().windowMode = windowMode ? 1 : 0;
  WriteLogText(Settings().windowMode ? kLogWindowModeSet : kLogWindowModeCleared);
  return 0;
}

int ChangeWindowMode(int windowMode) {
  WriteLogText(kLogChangeWindowMode);
  // Any nonzero argument counts as 1, so passing 5 while in window mode changes nothing.
  if ((windowMode ? 1 : 0) == Settings().windowMode) return 0;
  SetWindowModeFlag(windowMode);
  if (!Settings().handle || HostWindowMode()) return 0;
  WindowState& state = State();
  state.modeChangeInProgress = 1;
  // Cleared before the switch starts: a display change arriving during the restyle or the screen
  // mode call must still be seen by the wait below.
  state.displayChanged = 0;
  state.restyledOnce = 1;
  RestyleWindow();
  const WindowPumpParts& links = WindowPumpLinks.Get();
  const int result = links.applyScreenMode ? links.applyScreenMode() : 0;
  // The display change of the switch (WM_DISPLAYCHANGE) ends the wait.
  while (ProcessMessage() == 0 && !state.displayChanged) {
  }
  state.modeChangeInProgress = 0;
  return result;
}

// Only the value 1 shows the cursor; 2 hides it just as 0 does. The display count is touched only
// when the shown state differs from the recorded one.
int ShowMouseCursor(int show) {
  State().cursorWanted = show;
  const bool shown = show == 1;
  if (shown != (State().cursorShown != 0)) {
    ApplyCursorShown(shown);
    if (Settings().handle) PostMessageA(Settings().handle, WM_SETCURSOR, 0, 0);
  }
  return 0;
}

int ReadMousePosition(int* x, int* y) {
  POINT at{0, 0};
  GetCursorPos(&at);
  // With the client area's left edge at 100 and a rate of 2.0, a desktop x of 740 becomes 320.
  // Full screen needs no conversion.
  if (Settings().windowMode) {
    const double rate = GetWindowScaleRate();
    at.x = DoubleToInt((at.x - State().clientRect.left) / rate);
    at.y = DoubleToInt((at.y - State().clientRect.top) / rate);
  }
  if (x) *x = at.x;
  if (y) *y = at.y;
  return 0;
}

// Both ends of the range are kept: on a screen 640 wide, 640 stays and 700 becomes 640.
int MoveMouseCursor(int x, int y) {
  int width, height;
  GetScreenSizeForWindow(&width, &height);
  x = x < 0 ? 0 : (x > width ? width : x);
  y = y < 0 ? 0 : (y > height ? height : y);
  if (Settings().windowMode) {
    x += State().clientRect.left;
    y += State().clientRect.top;
  }
  SetCursorPos(x, y);
  return 0;
}

// Reading empties the total, so each notch is reported to one caller only.
int TakeMouseWheelDelta() {
  const int total = State().wheelTotal;
  State().wheelTotal = 0;
  return total;
}

int CreateMainWindow() {
  WindowSettings& settings = Settings();
  WindowState& state = State();
  // Must be the thread that creates the window: the message pump compares against this id to
  // decide whose queue holds the window's messages.
  state.mainThreadId = GetCurrentThreadId();
  RecordDesktopMetrics();
  // The class name is fixed here, before the default caption is filled in below. With neither set,
  // the class becomes "D123987X" and the caption "QzLib".
  if (!settings.className[0]) {
    FormatString(settings.className, sizeof settings.className, "%s",
                 settings.windowText[0] ? settings.windowText : "D123987X");
  }
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = 48;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = state.module;
  windowClass.hIcon = LoadIconA(state.module, settings.iconResourceId ? settings.iconResourceId : IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = settings.className;
  WriteLogText(kLogRegisteringClass);
  // Passes on WriteLogText's return value, so the -1 promised in the header depends on that
  // function.
  if (!RegisterClassExA(&windowClass)) return WriteLogText(kLogClassFailed);
  WriteLogText(kLogClassRegistered);
  if (!settings.windowText[0]) CopyString(settings.windowText, "QzLib");

  const bool windowMode = settings.windowMode != 0;
  const DWORD style = StyleFor(windowMode), exStyle = ExStyleFor(windowMode);
  RECT rect;
  if (windowMode) {
    WriteLogText(kLogCreatingWindowed);
    int width, height;
    ScaledClientSize(&width, &height);
    rect = PlacedWindowRect(width, height, style, exStyle);
    state.cursorShown = 1;
  } else {
    WriteLogText(kLogCreatingFullScreen);
    int width, height;
    GetScreenSizeForWindow(&width, &height);
    rect = RECT{0, 0, width, height};
    state.cursorShown = 0;
  }
  // CreateWindowExA sends messages to MainWindowProc before it returns, while the new handle is
  // not stored yet. The flag covers that time and the first showing, and is cleared on the failure
  // path too.
  state.creatingWindow = 1;
  settings.handle =
      CreateWindowExA(exStyle, settings.className, settings.windowText, style, rect.left, rect.top,
                      rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, state.module, nullptr);
  if (!settings.handle) {
    state.creatingWindow = 0;
    // A class name left registered would make RegisterClassExA fail on another attempt.
    UnregisterClassA(settings.className, state.module);
    return WriteLogText(kLogWindowFailed);
  }
  if (settings.hiddenWindow) {
    ShowWindow(settings.handle, SW_HIDE);
  } else {
    ShowWindow(settings.handle, SW_SHOW);
    UpdateWindow(settings.handle);
  }
  if (windowMode) RecordClientArea();
  state.creatingWindow = 0;
  return 0;
}

int RestyleWindow() {
  HWND window = Settings().handle;
  if (!window || HostWindowMode()) return 0;
  int screenWidth, screenHeight;
  GetScreenSizeForWindow(&screenWidth, &screenHeight);
  const bool windowMode = Settings().windowMode != 0;
  const DWORD style = StyleFor(windowMode), exStyle = ExStyleFor(windowMode);
  WriteLogText(windowMode ? kLogRestyleWindowed : kLogRestyleFullScreen);
  SetWindowLongA(window, GWL_EXSTYLE, static_cast<long>(exStyle));
  SetWindowLongA(window, GWL_STYLE, static_cast<long>(style));
  if (windowMode) {
    int width, height;
    ScaledClientSize(&width, &height);
    RECT rect = PlacedWindowRect(width, height, style, exStyle);
    // Without SWP_NOZORDER, the null handle would mean HWND_TOP and raise the window.
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
    RecordClientArea();
    // Keep the client area's origin on the desktop.
    const RECT& client = State().clientRect;
    // The shift comes from the client origin, not the frame: a client area at (-10, 5) moves the
    // window 10 right and 0 down. The frame itself may still reach past the desktop's edge.
    if (client.left < 0 || client.top < 0) {
      const int dx = client.left < 0 ? -client.left : 0, dy = client.top < 0 ? -client.top : 0;
      SetWindowPos(window, nullptr, rect.left + dx, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      RecordClientArea();
    }
    ApplyCursorShown(true);
  } else {
    State().clientRect = RECT{0, 0, screenWidth, screenHeight};
    // The full-screen styles carry no WS_VISIBLE, so the style written above cleared that bit;
    // ShowWindow sets it again.
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, screenWidth, screenHeight, 0);
    ApplyCursorShown(false);
  }
  WriteLogText(kLogDone);
  SetForegroundWindow(window);
  PostMessageA(window, WM_SETCURSOR, 0, 0);
  return 0;
}

int FitWindowToScreen() {
  HWND window = Settings().handle;
  if (!window || HostWindowMode()) return 0;
  if (Settings().windowMode && !State().restyledOnce) {
    // Set before the call, so that StyleFor already includes WS_VISIBLE in this restyle.
    State().restyledOnce = 1;
    RestyleWindow();
  }
  int width, height;
  ScaledClientSize(&width, &height);
  RECT rect{0, 0, width, height};
  // Measures with the styles the window really has, then changes only its size: the top-left
  // corner stays where the user or an earlier restyle put it.
  AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
  RECT placed{};
  GetWindowRect(window, &placed);
  MoveWindow(window, placed.left, placed.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
  return 0;
}

int UpdateClientArea(LPARAM position) {
  RECT client{};
  GetClientRect(Settings().handle, &client);
  // The words are signed because a window can lie left of or above the primary screen: 0x0064FFF6
  // means x = -10, y = 100.
  const int x = SignedLowWord(static_cast<uintptr_t>(position)), y = SignedHighWord(static_cast<uintptr_t>(position));
  State().clientRect = RECT{x, y, x + client.right, y + client.bottom};
  if (const auto moved = WindowPumpLinks->clientAreaMoved) moved();
  return 0;
}

int GetClientRectOnScreen(RECT* rect) {
  if (rect) *rect = State().clientRect;
  return 0;
}

// The foreground request goes to the given window, but topmost applies to the library's main
// window, and only for the value 1.
int ForceForegroundWindow(HWND window, int topmost) {
  SetForegroundWindow(window);
  if (topmost == 1 && Settings().handle) {
    SetWindowPos(Settings().handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
  }
  return 0;
}

void PostWindowCloseOnce() {
  // Without a window the flag stays clear, so a call made after creation can still post the
  // message.
  if (State().closeRequested || !Settings().handle) return;
  State().closeRequested = 1;
  PostMessageA(Settings().handle, WM_CLOSE, 0, 0);
}

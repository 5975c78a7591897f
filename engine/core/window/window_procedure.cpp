/*
 * Turns the main window's messages into flags in the shared system record, calls to the hooks
 * other parts have registered, and typed characters. MainWindowProc settles cursor and mouse
 * messages first and dispatches the rest; a case that breaks still reaches DefWindowProcA, one
 * that returns ends there. Closing takes two steps: WM_CLOSE destroys the window, and the
 * WM_DESTROY this causes posts the quit message and requests the library's end. Each hook is
 * tested for null before its call.
 */
#include "engine/core/window/window_procedure.h"

#include "engine/core/files/dropped_files.h"
#include "engine/core/input/typed_char_ring.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/network/network_layer.h"
#include "engine/core/routines/number_routines.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/message_pump.h"
#include "engine/core/window/window_links.h"
#include "engine/core/window/window_texts.h"
#include "platform/window/window.h"

namespace {

SystemRecord& Record() { return GetSystemRecord(); }
bool WindowMode() { return Record().windowSettings.windowMode != 0; }
bool HostWindowMode() { return Record().log.hostWindowMode != 0; }

// Control codes that typed text never carries: everything below 0x20 except
// Backspace (8), Tab (9), LF (10), Return (13), Delete's code (16) and Escape (27).
bool IsDroppedControlCode(WPARAM code) {
  return code <= 7 || code == 11 || code == 12 || code == 14 || code == 15 || (code >= 17 && code <= 26) ||
         (code >= 28 && code <= 31);
}

// These keys produce no WM_CHAR, so they enter the ring from WM_KEYDOWN under codes of their own;
// 0 means not an editing key.
unsigned char EditingKeyCode(WPARAM key) {
  switch (key) {
    case VK_DELETE: return kTypedDelete;
    case VK_LEFT: return kTypedLeft;
    case VK_RIGHT: return kTypedRight;
    case VK_UP: return kTypedUp;
    case VK_DOWN: return kTypedDown;
    default: return 0;
  }
}

void OnActivated(bool minimized) {
  WindowState& state = Record().window;
  const WindowPumpParts& links = WindowPumpLinks.Get();
  if (links.reopenIme) links.reopenIme();
  // Only a full-screen window that is really visible again clears the note here; a minimized
  // activation keeps it.
  if (!WindowMode() && Record().run.running && !minimized) state.inactiveNoted = 0;
  if (links.activated) links.activated(minimized ? 1 : 0);
  if (links.reacquireInput) links.reacquireInput();
}

// The display mode never changes here (full screen fills the desktop), so a
// deactivation never loses surfaces: movies pause and input is reacquired.
void OnDeactivated() {
  const WindowPumpParts& links = WindowPumpLinks.Get();
  if (links.deactivated) links.deactivated();
  if (links.reacquireInput) links.reacquireInput();
}

void OnDisplayChange(WPARAM bits, LPARAM size) {
  WindowState& state = Record().window;
  if (WindowMode() && !state.modeChangeInProgress) {
    const auto follow = WindowPumpLinks->followDisplayChange;
    // A missing hook counts as having followed the change: only a negative result closes the
    // window.
    if (follow && follow(static_cast<int>(bits), LOWORD(static_cast<uintptr_t>(size)),
                         HIWORD(static_cast<uintptr_t>(size))) < 0) {
      WriteLogText(kLogDisplayChangeEnds1);
      WriteLogText(kLogDisplayChangeEnds2);
      PostWindowCloseOnce();
    }
  }
  // Set for every display change, also during a mode switch or when the window is about to close.
  state.displayChanged = 1;
}

void OnSizing(WPARAM edge, RECT* rect) {
  if (!WindowMode() || HostWindowMode() || !rect) return;
  int screenWidth, screenHeight;
  GetScreenSizeForWindow(&screenWidth, &screenHeight);
  const double rate = GetWindowScaleRate();
  // The old client size comes from the stored rate: a 640 x 480 screen at 1.5 gives 960 x 720.
  // Dragged to a width of 800, the new rate is 800 / 640 = 1.25.
  const int width = KeepAspectWhileSizing(rect, edge, screenWidth, screenHeight, DoubleToInt(screenWidth * rate),
                                          DoubleToInt(screenHeight * rate));
  Record().windowSettings.extendRate = static_cast<double>(width) / screenWidth;
}

void OnPaint() {
  WindowState& state = Record().window;
  // Set before the mode test, so a full-screen paint counts too.
  state.paintedOnce = 1;
  if (!WindowMode()) return;
  // Raised only around the present call, so code reached from it can tell that it runs inside a
  // paint.
  state.painting = 1;
  // Before the library runs the presentation is not there yet; the window
  // shows what the platform shows (black).
  const auto present = WindowPumpLinks->presentOnPaint;
  if (Record().run.running && present) present();
  state.painting = 0;
}

}  // namespace

LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowState& state = Record().window;
  // WM_MOUSEWHEEL lies just past this range and so still reaches its own case below.
  if (message == WM_SETCURSOR || (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)) {
    if (!state.cursorShown) {
      SetCursor(nullptr);
      HideSystemCursor();
      // Returning 1 keeps DefWindowProcA from putting the class cursor back.
      if (message == WM_SETCURSOR) return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_DESTROY:
      // A host window's end is left to the default handling and does not end the library.
      if (HostWindowMode()) break;
      WriteLogText(kLogWindowDestroying);
      state.destroyed = 1;
      WriteLogText(kLogReadyToEnd);
      PostQuitMessage(0);
      RequestLibraryEnd();
      return 0;
    case WM_MOVE:
      if (WindowMode() && !state.modeChangeInProgress) UpdateClientArea(lParam);
      break;
    case WM_SIZE:
      // Maximizing in window mode is taken as a request to toggle the mode; it is only noted here,
      // and not while the window is being created or switched.
      if (wParam != SIZE_MAXIMIZED) {
        FitWindowToScreen();
      } else if (state.modeTogglePermitted && !state.modeChangeInProgress && !state.creatingWindow && WindowMode()) {
        state.pendingModeToggle = 1;
      }
      break;
    case WM_PAINT: OnPaint(); return 0;
    case WM_CLOSE:
      if (HostWindowMode()) break;
      WriteLogText(kLogWindowClosing);
      DestroyWindow(window);
      // DestroyWindow has already run the WM_DESTROY case by now; an ending value set earlier is
      // kept.
      if (Record().run.ending == 0) Record().run.ending = 4;
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam == 0) OnDeactivated();
      return 0;
    case WM_ACTIVATE:
      // The low word is the activation state, the high word is nonzero when minimized. The state
      // is recorded even during creation, but the hooks are not called then.
      state.active = LOWORD(wParam) != 0 ? 1 : 0;
      if (state.creatingWindow) break;
      if (state.active) {
        OnActivated(HIWORD(wParam) != 0);
      } else {
        OnDeactivated();
      }
      break;
    case WM_DISPLAYCHANGE: OnDisplayChange(wParam, lParam); break;
    case WM_KEYDOWN:
      if (const unsigned char code = EditingKeyCode(wParam); code && TypedCharRingHasRoom()) PushTypedChar(code);
      break;
    case WM_CHAR:
      // LF is stored as Return, so readers of the ring see one code for both.
      if (!IsDroppedControlCode(wParam)) PushTypedChar(static_cast<unsigned char>(wParam == 10 ? 13 : wParam));
      break;
    case WM_SYSCHAR:
      // Alt+Enter; returning 0 keeps the default handler from beeping at it.
      if (wParam == 13 && state.modeTogglePermitted) {
        state.pendingModeToggle = 1;
        return 0;
      }
      break;
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
      if (const auto ime = WindowPumpLinks->imeMessage) return ime(window, message, wParam, lParam);
      break;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam itself, so they are masked off first. Returning 1
      // holds back the screen saver and monitor power-off.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 1;
      break;
    case WM_MOUSEWHEEL: {
      // Each message counts as one step whatever its size: a delta of 240 adds 1, not 2.
      const int delta = SignedHighWord(wParam);
      if (delta > 0) ++state.wheelTotal;
      if (delta < 0) --state.wheelTotal;
      break;
    }
    case WM_SIZING: OnSizing(wParam, reinterpret_cast<RECT*>(lParam)); return 1;
    case WM_MOVING:
      // In full screen the current position is written back over the proposed one, so a drag moves
      // nothing.
      if (!WindowMode() && lParam) GetWindowRect(window, reinterpret_cast<RECT*>(lParam));
      return 1;
    case kSocketEventMessage: return OnSocketEvent(wParam, lParam);
    case WM_DROPFILES: AddDroppedFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

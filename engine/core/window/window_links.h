// Work of other parts of the library that the window procedure and the
// message pump run. An entry left null is a part not present (yet); the
// parts fill in their own entries of WindowPumpLinks when they start.
#pragma once

#include "platform/seam.h"
#include "platform/window/window_types.h"

struct WindowPumpParts {
  // Background work of every ProcessMessage call.
  void (*stepStreamSounds)() = nullptr;  // refill stream sounds
  void (*stepMusicHandles)() = nullptr;
  void (*stepJoypads)() = nullptr;
  void (*stepTextEntry)() = nullptr;         // runs with the pump's re-entry guard set
  void (*stepFrontScreenTimer)() = nullptr;  // the emulated front screen's 17 ms refresh

  // Window procedure and window operations.
  void (*screenSize)(int* width, int* height) = nullptr;  // the screen mode; null: 640 x 480
  int (*applyScreenMode)() = nullptr;                     // after a window-mode change; its result is returned
  void (*activated)(int minimized) = nullptr;             // surfaces, graphics, movies
  void (*deactivated)() = nullptr;                        // movies paused
  void (*reopenIme)() = nullptr;                          // on activation, before the activated entry
  void (*reacquireInput)() = nullptr;                     // after every activation change
  void (*presentOnPaint)() = nullptr;                     // the back screen shown once, without waiting for the blank
  void (*clientAreaMoved)() = nullptr;                    // the window moved: the graphics take the new screen area
  // The text entry's IME messages; null passes them to DefWindowProcA.
  LRESULT (*imeMessage)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
  void (*restoreAfterInactive)() = nullptr;  // end of WaitWhileInactive: graphs restored
  int (*screenVisibleToGdi)() = nullptr;     // 1: full screen stays visible while inactive
  // A display change outside a mode switch (window mode): 0 when the graphics
  // followed it, -1 when they cannot (the window is then closed).
  int (*followDisplayChange)(int colourBits, int width, int height) = nullptr;
};

extern constinit Seam<WindowPumpParts> WindowPumpLinks;

// The screen size the window is fitted to.
void GetScreenSizeForWindow(int* width, int* height);

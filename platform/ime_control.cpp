// The IME's controls: SDL's text input started and stopped, the composition
// cancelled, the candidate window placed.
#include "platform/ime.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cstdint>

namespace {

// Switches SDL's text input on and off for a window, cancels its composition and tells SDL which
// area the candidate window should keep clear of. Each entry point first passes its window through
// Usable, which demands the video thread and a live window. Both ways of opening or closing the
// IME end in SetTextInput. Whether it is open is asked of SDL, not kept per window.
bool Usable(HIMC context) { return OnVideoThread() && IsLiveWindow(context); }

void SetTextInput(PlatformWindow& window, bool on) {
  // Asking for the state SDL is already in posts no notification.
  if (on == (SDL_IsTextInputActive() == SDL_TRUE)) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    // Ended first, so a pending composition's WM_IME_ENDCOMPOSITION is posted ahead of the
    // IMN_SETOPENSTATUS below.
    EndComposition(window);
    SDL_StopTextInput();
  }
  PostMessageA(&window, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
}

}  // namespace

BOOL WINNLSEnableIME(HWND window, BOOL enable) {
  if (!Usable(window)) return FALSE;
  // Read before the switch, because the caller gets the previous state.
  const BOOL was = SDL_IsTextInputActive() ? TRUE : FALSE;
  SetTextInput(*window, enable != FALSE);
  return was;
}

BOOL ImmGetOpenStatus(HIMC context) { return Usable(context) && SDL_IsTextInputActive() ? TRUE : FALSE; }

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  if (!Usable(context)) return FALSE;
  SetTextInput(*context, open != FALSE);
  return TRUE;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD) {
  if (!Usable(context) || action != NI_COMPOSITIONSTR || index != CPS_CANCEL) return FALSE;
  SDL_ClearComposition();
  EndComposition(*context);
  return TRUE;
}

BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form) {
  if (!Usable(context) || !form || form->dwStyle != CFS_EXCLUDE) return FALSE;
  const RECT& area = form->rcArea;
  const bool same = area.left == context->candidateArea.left && area.top == context->candidateArea.top &&
                    area.right == context->candidateArea.right && area.bottom == context->candidateArea.bottom;
  context->candidateArea = area;
  if (same) return TRUE;
  const POINT topLeft = LogicalToWindowPixels(*context, POINT{area.left, area.top});
  const POINT bottomRight = LogicalToWindowPixels(*context, POINT{area.right, area.bottom});
  // A reversed or overlong area (game values) gives a size held in 0-INT_MAX.
  const auto extent = [](LONG from, LONG to) {
    // The 64-bit subtraction cannot overflow: from 300 to 100 gives -200, which is held at 0.
    return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, 0, INT32_MAX));
  };
  SDL_Rect rect{topLeft.x, topLeft.y, extent(topLeft.x, bottomRight.x), extent(topLeft.y, bottomRight.y)};
  SDL_SetTextInputRect(&rect);
  return TRUE;
}

BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form) {
  if (!Usable(context) || !form) return FALSE;
  *form = CANDIDATEFORM{index, CFS_EXCLUDE, POINT{context->candidateArea.left, context->candidateArea.top},
                        context->candidateArea};
  return TRUE;
}

// The IME's controls: the window's IME switched on and off, the composition
// cancelled, the candidate window placed. The IME is an input context on
// an IBus bus where the adapter has one ready when it is switched on
// (ime_bus.h), else SDL's text input.
#include "platform/input/ime.h"
#include "platform/input/ime_bus.h"
#include "platform/input/ime_composition.h"
#include "platform/window/platform_window.h"

#include <algorithm>
#include <cstdint>

namespace {

bool Usable(HIMC context) { return OnVideoThread() && IsLiveWindow(context); }

bool ImeOn(const PlatformWindow& window) {
  return window.imeOnBus ? window.imeOpen : SDL_IsTextInputActive() == SDL_TRUE;
}

// Over the bus SDL's own text input (and its input method) stays off.
void SetImeOn(PlatformWindow& window, bool on) {
  if (on == ImeOn(window)) return;
  if (on && ImeBusReady()) {
    if (SDL_IsTextInputActive()) SDL_StopTextInput();
    window.imeOnBus = true;
    window.imeOpen = true;
    SetImeBusFocus(&window);
  } else if (on) {
    SDL_StartTextInput();
  } else {
    EndComposition(window);
    if (window.imeOnBus) {
      ResetImeBus();
      SetImeBusFocus(nullptr);
      window.imeOnBus = false;
      window.imeOpen = false;
    } else {
      SDL_StopTextInput();
    }
  }
  PostMessageA(&window, WM_IME_NOTIFY, IMN_SETOPENSTATUS, 0);
}

}  // namespace

BOOL WINNLSEnableIME(HWND window, BOOL enable) {
  if (!Usable(window)) return FALSE;
  const BOOL was = ImeOn(*window) ? TRUE : FALSE;
  SetImeOn(*window, enable != FALSE);
  return was;
}

BOOL ImmGetOpenStatus(HIMC context) { return Usable(context) && ImeOn(*context) ? TRUE : FALSE; }

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  if (!Usable(context)) return FALSE;
  SetImeOn(*context, open != FALSE);
  return TRUE;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD value) {
  if (!Usable(context)) return FALSE;
  ImeCandidates& candidates = context->imeCandidates;
  switch (action) {
    case NI_COMPOSITIONSTR:
      if (index != CPS_CANCEL) return FALSE;
      if (context->imeOnBus)
        ResetImeBus();
      else
        SDL_ClearComposition();
      EndComposition(*context);
      return TRUE;
    case NI_SETCANDIDATE_PAGESTART: candidates.pageStart = value; return candidates.open ? TRUE : FALSE;
    case NI_SETCANDIDATE_PAGESIZE:
      candidates.pageSize = std::max<DWORD>(value, 1);
      return candidates.open ? TRUE : FALSE;
    default: return FALSE;
  }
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
    return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, 0, INT32_MAX));
  };
  SDL_Rect rect{topLeft.x, topLeft.y, extent(topLeft.x, bottomRight.x), extent(topLeft.y, bottomRight.y)};
  if (context->imeOnBus)
    SetImeBusCursorArea(rect);
  else
    SDL_SetTextInputRect(&rect);
  return TRUE;
}

BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form) {
  if (!Usable(context) || !form) return FALSE;
  *form = CANDIDATEFORM{index, CFS_EXCLUDE, POINT{context->candidateArea.left, context->candidateArea.top},
                        context->candidateArea};
  return TRUE;
}

// The IME composition of a window, as SDL's text editing reports it.
#include "platform/window_internal.h"

#include <cstring>

HIMC ImmGetContext(HWND window) { return IsLiveWindow(window) ? window : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

long ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD size) {
  if (!IsLiveWindow(context)) return -1;
  if (index == GCS_CURSORPOS) return context->compositionCursor;
  if (index != GCS_COMPSTR) return -1;
  const std::string& text = context->composition;
  if (buffer && size >= text.size()) std::memcpy(buffer, text.data(), text.size());
  return static_cast<long>(text.size());
}

void EndComposition(PlatformWindow& window) {
  if (window.composition.empty()) return;
  window.composition.clear();
  window.compositionCursor = 0;
  PostMessageA(&window, WM_IME_ENDCOMPOSITION, 0, 0);
}

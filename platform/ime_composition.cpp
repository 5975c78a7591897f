// The IME composition of a window, as SDL's text editing reports it.
#include "platform/window_internal.h"

#include <cstring>

namespace {

// Copies when the buffer is large enough; the size in bytes either way.
long CopyOut(const void* data, size_t size, void* buffer, DWORD bufferSize) {
  if (buffer && bufferSize >= size && size > 0) std::memcpy(buffer, data, size);
  return static_cast<long>(size);
}

}  // namespace

HIMC ImmGetContext(HWND window) { return IsLiveWindow(window) ? window : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

long ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD size) {
  if (!IsLiveWindow(context)) return -1;
  switch (index) {
    case GCS_CURSORPOS: return context->compositionCursor;
    case GCS_COMPSTR: return CopyOut(context->composition.data(), context->composition.size(), buffer, size);
    case GCS_COMPCLAUSE: {
      const std::vector<DWORD>& clauses = context->compositionClauses;
      return CopyOut(clauses.data(), clauses.size() * sizeof(DWORD), buffer, size);
    }
    default: return -1;
  }
}

void EndComposition(PlatformWindow& window) {
  if (window.composition.empty()) return;
  window.composition.clear();
  window.compositionCursor = 0;
  window.compositionClauses.clear();
  PostMessageA(&window, WM_IME_ENDCOMPOSITION, 0, 0);
}

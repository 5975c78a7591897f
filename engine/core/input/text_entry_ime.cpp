// The IME of the main window for text entry: switched on while entries
// exist, its composition, clauses and candidate list kept for drawing, its
// result queued as typed characters, reopened after an activation.
#include "engine/core/input/text_entry.h"

#include "engine/core/input/text_entry_texts.h"
#include "engine/core/input/typed_char_ring.h"
#include "engine/core/library/library_start.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/routines/text_routines.h"
#include "platform/input/ime.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <cstdint>
#include <new>

namespace {

ImeState& Ime() { return GetTextEntrySettings().ime; }
HWND MainWindow() { return GetSystemRecord().windowSettings.handle; }
bool OnMainThread() { return GetCurrentThreadId() == GetSystemRecord().window.mainThreadId; }

void ClearComposition() {
  Ime().composition.clear();
  Ime().compositionStarted = 0;
  Ime().compositionCursor = 0;
  Ime().clauses.clear();
}

// The composition, cut to kCompositionLimit bytes at a character's start.
std::string ReadComposition(HIMC context) {
  const long size = ImmGetCompositionStringA(context, GCS_COMPSTR, nullptr, 0);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  ImmGetCompositionStringA(context, GCS_COMPSTR, text.data(), static_cast<DWORD>(size));
  text.resize(WholeCharactersWithin(text, kCompositionLimit));
  return text;
}

// The characters that cover the first bytes of the composition.
int CharactersOfBytes(const std::string& text, long bytes) {
  int characters = 0;
  for (size_t at = 0; at < text.size() && static_cast<long>(at) < bytes; ++characters) {
    at += IsSjisLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
  }
  return characters;
}

std::vector<DWORD> ReadClauses(HIMC context) {
  const long size = ImmGetCompositionStringA(context, GCS_COMPCLAUSE, nullptr, 0);
  if (size <= 0) return {};
  std::vector<DWORD> clauses(static_cast<size_t>(size) / sizeof(DWORD));
  ImmGetCompositionStringA(context, GCS_COMPCLAUSE, clauses.data(), static_cast<DWORD>(clauses.size() * sizeof(DWORD)));
  return clauses;
}

// The result goes into the typed-character ring byte by byte.
void QueueResult(HIMC context) {
  const long size = ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0);
  if (size <= 0) return;
  std::string result(static_cast<size_t>(size), '\0');
  const long read = ImmGetCompositionStringA(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(size));
  if (read != size) return;
  for (unsigned char byte : result) PushTypedChar(byte);
}

void OnComposition(HWND window, LPARAM parts) {
  HIMC context = ImmGetContext(window);
  if (!context) return;
  ImeState& ime = Ime();
  if (parts & GCS_RESULTSTR) QueueResult(context);
  if (parts & (GCS_COMPSTR | GCS_RESULTSTR)) ime.composition = ReadComposition(context);
  if (parts & GCS_CURSORPOS) {
    ime.compositionCursor =
        CharactersOfBytes(ime.composition, ImmGetCompositionStringA(context, GCS_CURSORPOS, nullptr, 0));
  }
  if (parts & GCS_COMPCLAUSE) ime.clauses = ReadClauses(context);
  ImmReleaseContext(window, context);
}

// Handles and contexts are logged by their low 32 bits.
unsigned LogValue(const void* pointer) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer)); }

void ReadCandidateList(HWND window) {
  HIMC context = ImmGetContext(window);
  if (!context) return;
  ImeState& ime = Ime();
  const DWORD size = ImmGetCandidateListA(context, 0, nullptr, 0);
  if (size == 0) {
    WriteLogFormat(kLogCandidateSizeZero, LogValue(window), LogValue(context));
    ImmReleaseContext(window, context);
    return;
  }
  std::vector<unsigned char> block;
  try {
    block.resize(size);
  } catch (const std::bad_alloc&) {
    EndWithErrorFormat(kErrorCandidateMemory, static_cast<int>(size));
  }
  if (ImmGetCandidateListA(context, 0, reinterpret_cast<CANDIDATELIST*>(block.data()), size) == 0) {
    ime.candidateList.clear();
    WriteLogFormat(kLogCandidateReadFailed, static_cast<int>(size));
  } else {
    ime.candidateList = std::move(block);
  }
  ImmReleaseContext(window, context);
}

LRESULT OnNotify(HWND window, WPARAM notice, LPARAM lParam) {
  ImeState& ime = Ime();
  switch (notice) {
    case IMN_OPENCANDIDATE:
    case IMN_CHANGECANDIDATE:
    case IMN_SETCANDIDATEPOS: ReadCandidateList(window); return 0;
    case IMN_CLOSECANDIDATE: ime.candidateList.clear(); return 0;
    default: break;
  }
  if (notice != IMN_SETOPENSTATUS || ime.notifyGuard) return DefWindowProcA(window, WM_IME_NOTIFY, notice, lParam);
  ime.notifyGuard = 1;
  const LRESULT result = DefWindowProcA(window, WM_IME_NOTIFY, notice, lParam);
  HIMC context = ImmGetContext(window);
  ime.open = ImmGetOpenStatus(context) ? 1 : 0;
  ImmReleaseContext(window, context);
  ime.notifyGuard = 0;
  return result;
}

}  // namespace

LRESULT HandleImeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TextEntrySettings& settings = GetTextEntrySettings();
  settings.blinkTime = timeGetTime();
  settings.cursorShown = 1;
  switch (message) {
    case WM_IME_STARTCOMPOSITION:
      Ime().compositionStarted = 1;
      Ime().compositionCursor = 0;
      return 0;
    case WM_IME_ENDCOMPOSITION: ClearComposition(); return 0;
    case WM_IME_COMPOSITION: OnComposition(window, lParam); return 0;
    case WM_IME_SETCONTEXT:
      // The system's own composition window stays hidden.
      return DefWindowProcA(window, message, wParam, 0);
    case WM_IME_NOTIFY: return OnNotify(window, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

int SetImeEnabled(int flag) {
  ImeState& ime = Ime();
  const int enabled = flag ? 1 : 0;
  if (ime.enabled == enabled) return 0;
  WINNLSEnableIME(MainWindow(), enabled);
  ime.enabled = enabled;
  // SDL's text input is open as soon as it runs.
  HIMC context = ImmGetContext(MainWindow());
  ime.open = ImmGetOpenStatus(context) ? 1 : 0;
  ImmReleaseContext(MainWindow(), context);
  if (!enabled) {
    ClearComposition();
    ime.candidateList.clear();
  }
  return 0;
}

void RequestImeReopen() {
  if (Ime().enabled && Ime().open) Ime().reopenStep = 1;
}

// The composition is dropped and the IME closed and opened again. SDL's
// text input lives on the main thread, so the pump thread leaves the steps
// for the main thread's next round. A composition cannot be set through
// SDL: the one dropped is not put back.
void RunImeReopen() {
  if (!OnMainThread()) return;
  HWND window = MainWindow();
  HIMC context = ImmGetContext(window);
  if (context) {
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    ImmSetOpenStatus(context, FALSE);
    ImmSetOpenStatus(context, TRUE);
    ImmReleaseContext(window, context);
  }
  Ime().reopenStep = 0;
}

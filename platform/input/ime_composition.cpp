// The composition source: what the input method reports for a window (the
// composition with its cursor and clauses, the candidate list, the result),
// kept in Shift-JIS and told to the window as WM_IME_* messages. SDL's text
// editing and the IBus adapter fill it; tests script it (window_injection.h).
#include "platform/input/ime_composition.h"

#include "platform/input/ime.h"
#include "platform/input/typed_text.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies when the buffer is large enough; the size in bytes either way.
long CopyOut(const void* data, size_t size, void* buffer, DWORD bufferSize) {
  // A buffer that is too small is left untouched, and the caller sees this from the returned size.
  // The size check keeps memcpy away from the null pointer an empty vector may hand out.
  if (buffer && bufferSize >= size && size > 0) std::memcpy(buffer, data, size);
  return static_cast<long>(size);
}

// A copying read takes the result: results committed before the window read
// them are read together, none twice.
long TakeResult(PlatformWindow& window, void* buffer, DWORD size) {
  // The length is taken before the clear, so the copying read still reports what it copied. For a
  // 3-byte result, a null buffer returns 3 and keeps it, a 3-byte buffer returns 3 and empties it,
  // and the next read returns 0.
  const long length = CopyOut(window.imeResult.data(), window.imeResult.size(), buffer, size);
  if (buffer && size >= window.imeResult.size()) window.imeResult.clear();
  return length;
}

// The CANDIDATELIST block: the header, one offset per candidate, then the
// candidates, each NUL-terminated.
std::vector<unsigned char> CandidateBlock(const PlatformWindow& window) {
  const ImeCandidates& candidates = window.imeCandidates;
  const size_t count = candidates.texts.size();
  // The struct itself declares one offset, so room for one is kept even with no candidates. With
  // 4-byte DWORDs, two candidates of 4 and 2 bytes give a header of 24 + 8 = 32, offsets 32 and
  // 37, and a size of 40.
  const size_t header = offsetof(CANDIDATELIST, dwOffset) + std::max<size_t>(count, 1) * sizeof(DWORD);
  size_t size = header;
  for (const std::string& text : candidates.texts) size += text.size() + 1;
  std::vector<unsigned char> block(size, 0);
  CANDIDATELIST head{static_cast<DWORD>(size),
                     IME_CAND_READ,
                     static_cast<DWORD>(count),
                     candidates.selection,
                     candidates.pageStart,
                     candidates.pageSize,
                     {0}};
  // Stops short of dwOffset, whose entries are written one by one in the loop.
  std::memcpy(block.data(), &head, offsetof(CANDIDATELIST, dwOffset));
  size_t at = header;
  for (size_t i = 0; i < count; ++i) {
    const DWORD offset = static_cast<DWORD>(at);
    std::memcpy(block.data() + offsetof(CANDIDATELIST, dwOffset) + i * sizeof(DWORD), &offset, sizeof(offset));
    std::memcpy(block.data() + at, candidates.texts[i].data(), candidates.texts[i].size());
    // The skipped byte is the terminator, already zero from the block's construction.
    at += candidates.texts[i].size() + 1;
  }
  return block;
}

}  // namespace

// A window serves as its own input context, so there is nothing to allocate here or to free in
// ImmReleaseContext.
HIMC ImmGetContext(HWND window) { return IsLiveWindow(window) ? window : nullptr; }

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

// Reads the window's state as it is now, not as it was when the message was posted; several
// updates may have been merged by then. The cursor comes back as the return value, the others
// through the buffer with their size in bytes.
long ImmGetCompositionStringA(HIMC context, DWORD index, void* buffer, DWORD size) {
  if (!IsLiveWindow(context)) return -1;
  switch (index) {
    case GCS_CURSORPOS: return context->compositionCursor;
    case GCS_COMPSTR: return CopyOut(context->composition.data(), context->composition.size(), buffer, size);
    case GCS_COMPCLAUSE: {
      const std::vector<DWORD>& clauses = context->compositionClauses;
      return CopyOut(clauses.data(), clauses.size() * sizeof(DWORD), buffer, size);
    }
    case GCS_RESULTSTR: return TakeResult(*context, buffer, size);
    default: return -1;
  }
}

// There is one list, index 0. A size of 0 asks for the bytes needed; a buffer that is too small
// gets 0 and no partial copy.
DWORD ImmGetCandidateListA(HIMC context, DWORD index, CANDIDATELIST* list, DWORD size) {
  if (!IsLiveWindow(context) || index != 0 || !context->imeCandidates.open) return 0;
  const std::vector<unsigned char> block = CandidateBlock(*context);
  if (size == 0) return static_cast<DWORD>(block.size());
  if (!list || size < block.size()) return 0;
  std::memcpy(list, block.data(), block.size());
  return static_cast<DWORD>(block.size());
}

// offsets maps a character index to its byte in the Shift-JIS text, with a last entry for the end.
// Three two-byte characters give {0, 2, 4, 6}: cursor 2 lands on byte 4, and clause starts 1 and 3
// give the boundaries {0, 2, 6}.
void SetComposition(PlatformWindow& window, std::string_view utf8, int cursorCharacters,
                    const std::vector<int>& clauseStartCharacters) {
  std::vector<int> offsets;
  std::string composition = TypedTextToSjis(utf8, &offsets);
  if (composition.empty()) {
    EndComposition(window);
    return;
  }
  const int characters = static_cast<int>(offsets.size()) - 1;
  const int size = static_cast<int>(composition.size());
  // Must come before the new text is stored, since an empty old text is the sign that a
  // composition is starting.
  if (window.composition.empty()) PostMessageA(&window, WM_IME_STARTCOMPOSITION, 0, 0);
  window.composition = std::move(composition);
  window.compositionCursor = offsets[static_cast<size_t>(std::clamp(cursorCharacters, 0, characters))];
  std::vector<DWORD>& clauses = window.compositionClauses;
  clauses = {0};
  for (const int start : clauseStartCharacters) {
    const int offset = offsets[static_cast<size_t>(std::clamp(start, 0, characters))];
    // Both ends of the text are added separately, so only inner boundaries are kept here.
    if (offset > 0 && offset < size) clauses.push_back(static_cast<DWORD>(offset));
  }
  clauses.push_back(static_cast<DWORD>(size));
  // Starts arrive unsorted and repeated, for instance when one preedit attribute ends where the
  // next begins.
  std::sort(clauses.begin(), clauses.end());
  clauses.erase(std::unique(clauses.begin(), clauses.end()), clauses.end());
  PostMessageA(&window, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS | GCS_COMPCLAUSE);
}

// The list is closed even when no composition is running. A repeated call posts nothing, so
// callers need not check first.
void EndComposition(PlatformWindow& window) {
  CloseCandidates(window);
  if (window.composition.empty()) return;
  window.composition.clear();
  window.compositionCursor = 0;
  window.compositionClauses.clear();
  PostMessageA(&window, WM_IME_ENDCOMPOSITION, 0, 0);
}

void CommitComposition(PlatformWindow& window, std::string_view utf8) {
  const std::string result = TypedTextToSjis(utf8);
  if (result.empty()) return;
  // Appended, as an earlier result may still be unread. EndComposition leaves imeResult alone, so
  // a result outlives the composition it came from.
  window.imeResult += result;
  PostMessageA(&window, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
}

void SetCandidates(PlatformWindow& window, const std::vector<std::string>& utf8Candidates, int selection,
                   int pageSize) {
  if (utf8Candidates.empty()) {
    CloseCandidates(window);
    return;
  }
  ImeCandidates& candidates = window.imeCandidates;
  // Chosen before open is set below, or a first list would be announced as a change.
  const WPARAM notice = candidates.open ? IMN_CHANGECANDIDATE : IMN_OPENCANDIDATE;
  candidates.texts.clear();
  for (const std::string& text : utf8Candidates) candidates.texts.push_back(TypedTextToSjis(text));
  const int last = static_cast<int>(candidates.texts.size()) - 1;
  candidates.selection = static_cast<DWORD>(std::clamp(selection, 0, last));
  candidates.pageSize = static_cast<DWORD>(std::max(pageSize, 1));
  // Rounds down to the page holding the selection: selection 7 with 5 per page starts at 5. This
  // replaces a page start set through ImmNotifyIME. The page size is at least 1, so the division
  // holds.
  candidates.pageStart = candidates.selection / candidates.pageSize * candidates.pageSize;
  candidates.open = true;
  PostMessageA(&window, WM_IME_NOTIFY, notice, 1);
}

void CloseCandidates(PlatformWindow& window) {
  // Keeps the close notice to one per opened list, though EndComposition calls this each time.
  if (!window.imeCandidates.open) return;
  window.imeCandidates = ImeCandidates{};
  PostMessageA(&window, WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1);
}

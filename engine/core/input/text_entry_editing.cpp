// The active entry takes typed characters and edits its string. Character
// boundaries are found by scanning from the string's start: a byte's meaning
// (lead, trail or single) depends on what comes before it.
#include "engine/core/input/text_entry.h"

#include "engine/core/input/typed_char_ring.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <cstdint>

namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kTab = 9;
constexpr unsigned char kReturn = 13;
constexpr unsigned char kEscape = 27;

// A lead byte that is the last byte of the string counts as a single, so a step or an erase by
// this size never passes the end.
int CharacterSizeAt(const std::string& text, int at) {
  const bool pair = IsSjisLeadByte(static_cast<unsigned char>(text[static_cast<size_t>(at)])) &&
                    at + 1 < static_cast<int>(text.size());
  return pair ? 2 : 1;
}

// The start of the character that ends at (or contains) position end.
int PreviousBoundary(const std::string& text, int end) {
  int at = 0, previous = 0;
  // For a single followed by a pair and end 3, at runs 0, 1, 3 and previous stops at 1. With end 0
  // the loop is skipped and the result is 0.
  while (at < end) {
    previous = at;
    at += CharacterSizeAt(text, at);
  }
  return previous;
}

int Length(const TextEntry& entry) { return static_cast<int>(entry.text.size()); }

bool Refused(const TextEntry& entry, const unsigned char* character, int size) {
  if (entry.digitsOnly) {
    const bool digit = character[0] >= '0' && character[0] <= '9';
    const bool leadingMinus = character[0] == '-' && entry.cursor == 0;
    if (size != 1 || !(digit || leadingMinus)) return true;
  }
  if (entry.singleByteOnly && size == 2) return true;
  // A character that cannot fit even an empty entry.
  return size > entry.maxLength;
}

void Insert(TextEntry& entry, const unsigned char* character, int size) {
  // This check also lets the loop below finish: size is at most maxLength here, so an emptied
  // string always has room.
  if (Refused(entry, character, size)) return;
  // A full entry drops its last characters first.
  while (int64_t{Length(entry)} + size > entry.maxLength) {
    // Whole characters go, so more bytes than needed may be freed: with maxLength 4 and two pairs
    // stored, a single byte drops the second pair and leaves 3 bytes.
    const int last = PreviousBoundary(entry.text, Length(entry));
    entry.text.erase(static_cast<size_t>(last));
    // The cursor may have stood behind the dropped character; insert needs a position inside the
    // string.
    if (entry.cursor > last) entry.cursor = last;
  }
  entry.text.insert(static_cast<size_t>(entry.cursor), reinterpret_cast<const char*>(character),
                    static_cast<size_t>(size));
  entry.cursor += size;
}

void Apply(TextEntry& entry, const unsigned char* character, int size) {
  const int length = Length(entry);
  // Pairs are switched on as 0, which matches no key code, so they go to Insert.
  switch (size == 1 ? character[0] : 0) {
    case kBackspace:
      if (entry.cursor > 0) {
        const int start = PreviousBoundary(entry.text, entry.cursor);
        entry.text.erase(static_cast<size_t>(start), static_cast<size_t>(entry.cursor - start));
        entry.cursor = start;
      }
      return;
    case kTypedDelete:
      if (entry.cursor < length)
        entry.text.erase(static_cast<size_t>(entry.cursor), CharacterSizeAt(entry.text, entry.cursor));
      return;
    case kTypedRight:
      if (entry.cursor < length) entry.cursor += CharacterSizeAt(entry.text, entry.cursor);
      return;
    case kTypedLeft:
      if (entry.cursor > 0) entry.cursor = PreviousBoundary(entry.text, entry.cursor);
      return;
    // These keys are swallowed here, otherwise the default case would insert their codes as text.
    case kTab:
    case kTypedUp:
    case kTypedDown: return;
    case kEscape:
      if (entry.escapeCancels) entry.cancelled = entry.ended = 1;
      return;
    case kReturn: entry.ended = 1; return;
    default: Insert(entry, character, size);
  }
}

}  // namespace

void ProcessTextEntryInput() {
  TextEntrySettings& settings = GetTextEntrySettings();
  // This runs before the lookup, so a requested reopen does not wait for an active entry.
  if (settings.ime.reopenStep) RunImeReopen();
  TextEntry* entry = FindTextEntry(settings.active);
  if (!entry) return;
  unsigned char character[2];
  // Return or a cancelling Escape stops the loop at once, and characters queued behind it stay in
  // the ring.
  while (!entry->ended) {
    const int size = TakeTypedChar(character);
    if (size == 0) return;
    settings.blinkTime = timeGetTime();
    Apply(*entry, character, size);
  }
}

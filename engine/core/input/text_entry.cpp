// Text entries: their handles, creation, state and string; the shared
// settings.
#include "engine/core/input/text_entry.h"

#include "engine/core/input/text_entry_draw.h"
#include "engine/core/input/text_entry_texts.h"
#include "engine/core/input/typed_char_ring.h"
#include "engine/core/library/library_handle.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/routines/text_routines.h"
#include "engine/core/window/message_pump.h"
#include "engine/core/window/window_links.h"
#include "platform/input/ime.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Owns the text entries and the settings they share, and lets callers reach an entry only through
// its handle. Each used slot pairs an owning pointer in g_entries with a registration in
// g_handles, and the two are filled and emptied together. InitTextEntry resets all of this and
// hooks the input step and IME handling into the window pump. Creating an entry does not make it
// active; g_settings.active names the one entry that is.
TextEntrySettings g_settings;
LibraryHandleTable<TextEntry> g_handles(kHandleTypeTextEntry, kTextEntrySlots);
std::unique_ptr<TextEntry> g_entries[kTextEntrySlots];

struct Rgb {
  int red, green, blue;
};
// Kept as plain components because PackTextEntryColor may go through a graphics link that chooses
// the packed format, so packing waits until InitTextEntry runs.
constexpr Rgb kDefaultColors[kTextEntryColors] = {
    {255, 255, 255}, {255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {255, 255, 255}, {255, 0, 0},
    {255, 255, 20},  {0, 0, 0},       {0, 0, 0},     {0, 0, 0},     {255, 255, 0},   {0, 0, 0},
};

void RestartBlink() { g_settings.blinkTime = timeGetTime(); }

// Takes what the ring holds before the entry exists, so that an entry starts
// empty.
void DrainTypedChars() {
  unsigned char byte;
  // Pumping in each round lets waiting window messages reach the ring before it is judged empty. A
  // zero byte or a nonzero ProcessMessage ends the loop early, and ClearTypedChars then drops what
  // is left.
  while (ProcessMessage() == 0 && TakeTypedByte(&byte)) {
    if (byte == 0xFF) WriteLogText(kLogTypedCharError);
    if (byte == 0) break;
  }
  ClearTypedChars();
}

void FreeEntry(int slot) {
  // The handle goes first, so the table never refers to a destroyed entry.
  g_handles.Vacate(slot);
  g_entries[slot].reset();
}

}  // namespace

TextEntrySettings& GetTextEntrySettings() { return g_settings; }

TextEntry* FindTextEntry(int handle) { return g_handles.Find(handle); }

int InitTextEntry() {
  WriteLogText(kLogTextEntryStart);
  ClearTypedChars();
  for (int slot = 0; slot < kTextEntrySlots; ++slot) g_entries[slot].reset();
  g_handles.Clear();
  g_settings = TextEntrySettings{};
  // The window starts with its IME off, as the settings say.
  WINNLSEnableIME(GetSystemRecord().windowSettings.handle, FALSE);
  for (int i = 0; i < kTextEntryColors; ++i) {
    g_settings.colors[i] = PackTextEntryColor(kDefaultColors[i].red, kDefaultColors[i].green, kDefaultColors[i].blue);
  }
  RestartBlink();
  // Read, changed and written back, so that the pump's other links survive.
  WindowPumpParts links = WindowPumpLinks.Get();
  links.stepTextEntry = ProcessTextEntryInput;
  links.imeMessage = HandleImeMessage;
  links.reopenIme = RequestImeReopen;
  WindowPumpLinks.Set(links);
  WriteLogText(kLogTextEntryReady);
  return 0;
}

int CreateTextEntry(int maxLength, int escapeCancels, int singleByteOnly, int digitsOnly) {
  int slot = 0;
  while (slot < kTextEntrySlots && g_entries[slot]) ++slot;
  if (slot == kTextEntrySlots) return -1;
  auto entry = std::make_unique<TextEntry>();
  entry->maxLength = std::max(maxLength, 0);
  entry->escapeCancels = escapeCancels;
  entry->singleByteOnly = singleByteOnly;
  entry->digitsOnly = digitsOnly;
  // The raw pointer is registered before the move empties entry; moving the unique_ptr leaves the
  // object at the same address.
  const int handle = g_handles.Occupy(slot, entry.get(), nullptr);
  g_entries[slot] = std::move(entry);
  if (!g_settings.ime.enabled) SetImeEnabled(1);
  DrainTypedChars();
  return handle;
}

int DeleteTextEntry(int handle) {
  if (!FindTextEntry(handle)) return -1;
  FreeEntry(LibraryHandleSlot(handle));
  // Compares handle values only, so it still works after the entry is gone.
  if (g_settings.active == handle) g_settings.active = kNoTextEntry;
  // Counted after the entry is freed, so deleting the last one reaches zero.
  if (g_handles.Count() == 0) SetImeEnabled(0);
  return 0;
}

// The text and cursor are kept, so activating an ended entry resumes editing where it stopped.
int ActivateTextEntry(int handle) {
  TextEntry* entry = FindTextEntry(handle);
  if (!entry) return -1;
  g_settings.active = handle;
  entry->ended = 0;
  entry->cancelled = 0;
  RestartBlink();
  return 0;
}

int GetTextEntryState(int handle) {
  const TextEntry* entry = FindTextEntry(handle);
  if (!entry) return -1;
  // Tested before ended, so an entry with both flags set reports 2.
  if (entry->cancelled) return 2;
  return entry->ended ? 1 : 0;
}

int CopyTextEntryString(char* destination, int handle) {
  const TextEntry* entry = FindTextEntry(handle);
  if (!entry || !destination) return -1;
  // Whole characters that fit the caller's buffer with its NUL.
  const size_t length = WholeCharactersWithin(entry->text, kTextEntryCopySize - 1);
  std::memcpy(destination, entry->text.data(), length);
  destination[length] = '\0';
  return 0;
}

int SetTextEntryColors(int64_t color1, int64_t color2, int64_t color3, int64_t color4, int64_t color5, int64_t color6,
                       int64_t color7, int64_t color8, int64_t color9, int64_t color10, int64_t color11,
                       int64_t color12) {
  const int64_t given[kTextEntryColors] = {color1, color2, color3, color4,  color5,  color6,
                                           color7, color8, color9, color10, color11, color12};
  int64_t* colors = g_settings.colors;
  for (int i = 0; i < kTextEntryColors; ++i) {
    if (given[i] != -1) colors[i] = given[i];
  }
  // Runs after the loop, so colors[2] already holds the new colour 3. If both colours are -1,
  // colour 11 stays as it was.
  if (color11 == -1 && color3 != -1) colors[10] = colors[2];
  // Here -1 does not mean keep: a call that leaves colour 12 out resets an earlier choice to
  // black.
  if (color12 == -1) colors[11] = PackTextEntryColor(0, 0, 0);
  return 0;
}

void DeleteAllTextEntries() {
  for (int slot = 0; slot < kTextEntrySlots; ++slot) {
    if (g_entries[slot]) FreeEntry(slot);
  }
  g_settings.active = kNoTextEntry;
}

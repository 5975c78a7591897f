// The default font and its settings, the reset of every font and their
// re-creation after a device loss.
#include "engine/graphics/text/default_font.h"

#include "engine/core/library/log.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/text/font_texts.h"

#include <cstring>
#include <string>

DefaultFontSettingsRecord DefaultFontSettings = {{}, 16, 6, 0, 1, 1, 0, 0, -1};

namespace {

// Applies only when DirectDraw is in use; without it, fonts can be made with no device.
bool NoDevice() { return IsDirectDrawUsed() && !ScreenDevice.objectCreated; }

// What a font is made from, taken from a living font.
struct FontMaking {
  // Held by value, because the record it comes from is freed before the new font is made.
  char face[kFontFaceBytes];
  int size, thickness, type, charSet, edgeSize, italic, spacing;
  int32_t* lostFlag;
};

FontMaking MakingOf(const FontRecord& font) {
  FontMaking m{};
  std::memcpy(m.face, font.face, kFontFaceBytes);
  m.size = font.size;
  m.thickness = font.thickness;
  m.type = font.type;
  m.charSet = font.charSet;
  m.edgeSize = font.edgeSize;
  m.italic = font.italic;
  m.spacing = font.spacing;
  m.lostFlag = font.lostFlag;
  return m;
}

// Spacing and lost flag are not creation arguments: a new font starts with spacing 0 and no flag,
// and a caller that wants them kept sets them afterwards.
int CreateFontLike(const FontMaking& m, int slot, int check) {
  return CreateFontToHandle(m.face, m.size, m.thickness, m.type, m.charSet, m.edgeSize, m.italic, slot, check);
}

// The edge size the default font is made with: its setting only when the
// type asks for an edge.
int DefaultEdgeSizeArgument() {
  // Creation turns the edge on for any size above 1. With type 0 and an edge setting of 4, passing
  // 4 would give an edged font, so -1 is passed instead.
  const DefaultFontSettingsRecord& s = DefaultFontSettings;
  return (s.type & kFontEdgeBit) ? s.edgeSize : -1;
}

// The default font exists as its settings would make it now: the settings
// are compared in the form a font keeps them.
bool DefaultFontMatchesSettings() {
  const FontRecord* font = LookupFontRecord(DefaultFontSettings.handle);
  const DefaultFontSettingsRecord& s = DefaultFontSettings;
  // On an 8-bit screen a type setting of 2 is kept as 0. Comparing the raw setting would never
  // match there, and every refresh would remake the font.
  return font != nullptr && std::strncmp(font->face, s.face, kFontFaceBytes) == 0 && font->size == s.size &&
         font->thickness == s.thickness && font->italic == s.italic &&
         (FontKind{font->type, font->charSet, font->edgeSize} ==
          FontKindAsMade(s.type, s.charSet, DefaultEdgeSizeArgument()));
}

// An empty slot yields handle -1, which FreeFontHandle rejects without effect. Freeing a font also
// raises its lost flag.
void FreeEveryFont() {
  for (int slot = 0; slot < kFontTableSize; ++slot) FreeFontHandle(FontHandleAtSlot(slot));
}

int CharSetOfCodePage() { return GetOEMCP() == 949 ? 2 : 1; }

}  // namespace

void ResetDefaultFontSettings() {
  // Saved before the record is overwritten; without it the next refresh could not find the living
  // font to free it.
  const int handle = DefaultFontSettings.handle;
  DefaultFontSettings = DefaultFontSettingsRecord{{}, 16, 6, 0, 1, 1, 0, 0, handle};
}

int RefreshDefaultFont() {
  if (DefaultFontMatchesSettings()) return 0;
  DefaultFontSettingsRecord& s = DefaultFontSettings;
  // The old font goes first, so its slot is available again, but the new font normally gets a new
  // check value and thus another handle. If creation fails the handle becomes -1, the spacing call
  // does nothing, and the next refresh tries again.
  FreeFontHandle(s.handle);
  s.handle =
      CreateFontToHandle(s.face, s.size, s.thickness, s.type, s.charSet, DefaultEdgeSizeArgument(), s.italic, -1, -1);
  SetFontCharSpacing(s.spacing, s.handle);
  return 0;
}

int QueryDefaultFontHandle() { return DefaultFontSettings.handle; }

int ChangeDefaultFontSize(int size) {
  DefaultFontSettings.size = size == -1 ? 16 : size;
  return RefreshDefaultFont();
}

int ChangeDefaultFontThickness(int thickness) {
  DefaultFontSettings.thickness = thickness == -1 ? 6 : thickness;
  return RefreshDefaultFont();
}

int ChangeDefaultFontFace(const char* face, int charSet) {
  std::memset(DefaultFontSettings.face, 0, kFontFaceBytes);
  // At most 255 bytes are copied into the cleared array, so the name stays terminated.
  if (face != nullptr) std::strncpy(DefaultFontSettings.face, face, kFontFaceBytes - 1);
  DefaultFontSettings.charSet = charSet == -1 ? CharSetOfCodePage() : charSet;
  return RefreshDefaultFont();
}

int ChangeDefaultFontType(int type) {
  DefaultFontSettings.type = type == -1 ? 0 : type;
  return RefreshDefaultFont();
}

// Both settings are stored before a single refresh, so the font is remade at most once. Without a
// device nothing is stored.
int SetDefaultFontSizeThickness(const char*, int size, int thickness) {
  if (NoDevice()) return -1;
  DefaultFontSettings.size = size == -1 ? 16 : size;
  DefaultFontSettings.thickness = thickness == -1 ? 6 : thickness;
  return RefreshDefaultFont();
}

int ResetFontSystem() {
  if (NoDevice()) return -1;
  WriteLogText(kMsgFontResetStart);
  IncreaseLogIndent();
  const FontRecord* old = LookupFontRecord(DefaultFontSettings.handle);
  const bool hadDefault = old != nullptr;
  // Copied now because old dangles once every font is freed.
  const FontMaking kept = hadDefault ? MakingOf(*old) : FontMaking{};
  FreeEveryFont();
  DefaultFontSettings.handle =
      hadDefault ? CreateFontLike(kept, -1, -1) : CreateFontToHandle("", 16, 6, -1, -1, -1, 0, -1, -1);
  DecreaseLogIndent();
  WriteLogText(kMsgFontResetDone);
  return 0;
}

// Slot and check value together form the handle, so reusing both reproduces it: slot 3 with check
// 5 gives 3 + (5 << 16) + (4 << 27) = 537198595 before and after.
int RecreateAllFonts() {
  for (int slot = 0; slot < kFontTableSize; ++slot) {
    const FontRecord* font = FontAtSlot(slot);
    if (font == nullptr) continue;
    const FontMaking kept = MakingOf(*font);
    const int check = font->check;
    FreeFontHandle(FontHandleAtSlot(slot));
    const int handle = CreateFontLike(kept, slot, check);
    // Creation resets the spacing to 0, so it is put back here. If creation failed, handle is -1,
    // both setters do nothing, and the watcher's flag keeps the 1 that freeing wrote.
    SetFontCharSpacing(kept.spacing, handle);
    // The handle stays valid, so whoever watches it has nothing to make.
    if (kept.lostFlag != nullptr) SetFontLostFlagPointer(handle, kept.lostFlag);
  }
  return 0;
}

void FreeAllFonts() {
  FreeEveryFont();
  DefaultFontSettings.handle = -1;
}

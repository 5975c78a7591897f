// The list of installed font names, from the GDI family enumeration.
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_texts.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The state of one listing, passed through the enumeration's LPARAM. The size of names is both the
// result and the index of the next buffer entry.
struct NameListing {
  int mode;
  int maximum;
  char* buffer;  // may be null
  std::vector<std::string> names;
};

bool Keeps(const ENUMLOGFONTEXA& font, DWORD fontType, int mode) {
  if (font.elfFullName[0] == '@') return false;  // the vertical-writing variants
  if (mode == 0) return true;
  return mode == 1 && (fontType & TRUETYPE_FONTTYPE) &&
         std::strncmp(reinterpret_cast<const char*>(font.elfScript), kJapaneseScript, LF_FACESIZE) == 0;
}

// Returning 1 continues the enumeration and 0 ends it, so skipped names return 1.
int TakeName(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD fontType, LPARAM data) {
  auto& listing = *reinterpret_cast<NameListing*>(data);
  // The enumeration hands each family as the larger record it starts.
  const auto& font = *reinterpret_cast<const ENUMLOGFONTEXA*>(logFont);
  if (!Keeps(font, fontType, listing.mode)) return 1;
  const char* full = reinterpret_cast<const char*>(font.elfFullName);
  // Cut to 63 bytes so that a 64-byte entry keeps its terminator; names equal up to there count as
  // one.
  std::string name(full, strnlen(full, kFontNameBytes - 1));
  for (const std::string& listed : listing.names)
    if (listed == name) return 1;
  if (listing.buffer != nullptr) {
    // Computed before the name is added: with two names listed, the third starts at byte 128.
    char* entry = listing.buffer + listing.names.size() * kFontNameBytes;
    std::memset(entry, 0, kFontNameBytes);
    std::memcpy(entry, name.data(), name.size());
  }
  listing.names.push_back(std::move(name));
  return listing.maximum != 0 && static_cast<int>(listing.names.size()) >= listing.maximum ? 0 : 1;
}

}  // namespace

int ListFontNames(char* buffer, int maximum, int mode) {
  NameListing listing{mode, maximum, buffer, {}};
  LOGFONTA wanted{};
  // DEFAULT_CHARSET makes GDI report a family once per character set it supports, which is why
  // TakeName drops repeats.
  wanted.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(nullptr, &wanted, TakeName, reinterpret_cast<LPARAM>(&listing), 0);
  return static_cast<int>(listing.names.size());
}

// Family names out of a face's name table, in Shift-JIS.
#include "platform/fonts/font_system.h"
#include "platform/sjis.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace {

constexpr FT_UShort kFamilyId = 1, kTypographicFamilyId = 16;
// Language IDs have meaning only within their platform, so each is tested together with its
// platform_id.
constexpr FT_UShort kMicrosoftJapanese = 0x0411, kMacJapanese = 11;

// The lead byte holds the top bits and each further byte six more: U+3042 gives E3 81 82.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6), out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12), out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18), out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 big-endian (surrogate pairs joined) to UTF-8; false for a broken pair.
bool Utf16BeToUtf8(const FT_Byte* bytes, FT_UInt length, std::string* out) {
  // An odd last byte is ignored.
  for (FT_UInt i = 0; i + 1 < length; i += 2) {
    uint32_t unit = uint32_t{bytes[i]} << 8 | bytes[i + 1];
    if (unit >= 0xD800 && unit < 0xDC00) {
      if (i + 3 >= length) return false;
      const uint32_t low = uint32_t{bytes[i + 2]} << 8 | bytes[i + 3];
      if (low < 0xDC00 || low >= 0xE000) return false;
      // For example D842 DFB7 gives 0x10000 + 0x10800 + 0x3B7 = 0x20BB7.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      return false;
    }
    AppendUtf8(*out, unit);
  }
  return true;
}

// The record's text in Shift-JIS; false for encodings not read here.
bool NameText(const FT_SfntName& name, std::string* sjis) {
  std::string utf8;
  if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
    if (!Utf16BeToUtf8(name.string, name.string_len, &utf8)) return false;
    return TryUtf8ToSjis(utf8, *sjis);
  }
  if (name.platform_id != TT_PLATFORM_MACINTOSH) return false;
  const std::string raw(reinterpret_cast<const char*>(name.string), name.string_len);
  // The conversion only checks that the bytes are valid Shift-JIS; the raw bytes are what is kept.
  if (name.encoding_id == TT_MAC_ID_JAPANESE) return TrySjisToUtf8(raw, utf8) && (*sjis = raw, true);
  if (name.encoding_id != TT_MAC_ID_ROMAN) return false;
  // Mac Roman agrees with ASCII only below 0x80; a higher byte would be read as Shift-JIS, so such
  // a name is refused.
  for (char c : raw)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  *sjis = raw;
  return true;
}

}  // namespace

// FreeType's own family name goes first, so ListedName falls back to it when no record is
// Japanese. The same text from several records is kept once, and counts as Japanese if any of them
// is.
std::vector<FamilyName> FamilyNamesOf(FT_Face face) {
  std::vector<FamilyName> names;
  auto add = [&](const std::string& sjis, bool japanese) {
    if (sjis.empty()) return;
    for (FamilyName& n : names) {
      if (n.sjis == sjis) {
        n.japanese = n.japanese || japanese;
        return;
      }
    }
    names.push_back({sjis, japanese});
  };
  if (face->family_name != nullptr) add(face->family_name, false);
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName name{};
    std::string sjis;
    if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
    if (name.name_id != kFamilyId && name.name_id != kTypographicFamilyId) continue;
    if (!NameText(name, &sjis)) continue;
    add(sjis, (name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == kMicrosoftJapanese) ||
                  (name.platform_id == TT_PLATFORM_MACINTOSH && name.language_id == kMacJapanese));
  }
  return names;
}

// One missing sample is enough for false: glyph index 0 means the face has no glyph for the
// character.
bool FaceCoversJapanese(FT_Face face) {
  // あ, ア, 日, 漢
  for (FT_ULong code : {0x3042u, 0x30A2u, 0x65E5u, 0x6F22u})
    if (FT_Get_Char_Index(face, code) == 0) return false;
  return true;
}

// The second byte of a double-byte character can look like a letter: 83 41 and 83 61 differ only
// as A and a do, yet are different characters. So a pair is compared whole and stepped over. A
// name ending in a lone lead byte equals nothing, itself included.
bool SameFaceName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (IsSjisLeadByte(x)) {  // a double-byte character compares exactly
      if (x != y || i + 1 == a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (lower(x) != lower(y)) {
      return false;
    }
  }
  return true;
}

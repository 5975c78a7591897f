// Which face file a font of a given name opens.
#include "platform/fonts/font_system.h"
#include "platform/sjis.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

#include <string>

namespace {

// The Windows Japanese faces and the installed faces that stand for them
// (fontconfig alone would map these names to a Latin face).
struct TableRow {
  const char* windowsName;  // Shift-JIS
  const char* family;
};
// clang-format off
constexpr TableRow kFaceTable[] = {
    {"\x82l\x82r \x83S\x83V\x83" "b\x83N", "IPAGothic"},            // "ＭＳ ゴシック"
    {"MS Gothic", "IPAGothic"},
    {"\x82l\x82r \x96\xBE\x92\xA9", "IPAMincho"},                   // "ＭＳ 明朝"
    {"MS Mincho", "IPAMincho"},
    {"\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N", "IPAPGothic"},      // "ＭＳ Ｐゴシック"
    {"MS PGothic", "IPAPGothic"},
    {"\x82l\x82r \x82o\x96\xBE\x92\xA9", "IPAPMincho"},             // "ＭＳ Ｐ明朝"
    {"MS PMincho", "IPAPMincho"},
};
// clang-format on
constexpr char kLastResort[] = "IPAGothic";

const char* LanguageOf(DWORD charSet) {
  if (charSet == HANGEUL_CHARSET) return "ko";
  if (charSet == ANSI_CHARSET) return "en";
  return "ja";  // the default character set of code page 932
}

// fontconfig's best face for the pattern; with exactFamily only a face of
// that family.
bool MatchPattern(FcPattern* pattern, const char* exactFamily, FaceFile* file) {
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  bool found = false;
  if (match != nullptr) {
    FcChar8* path = nullptr;
    int index = 0;
    bool familyOk = exactFamily == nullptr;
    FcChar8* family = nullptr;
    for (int i = 0; !familyOk && FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
      familyOk = strcasecmp(reinterpret_cast<const char*>(family), exactFamily) == 0;
    if (familyOk && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      *file = FaceFile{reinterpret_cast<const char*>(path), index};
      found = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

FcPattern* StylePattern(int weight, bool italic, const char* language) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? FW_NORMAL : weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
  return pattern;
}

// fontconfig's face for a family (none: any) in a style and language;
// with exactFamily only a face of that family. Each question is put to
// fontconfig once: what it reads when it starts does not change while the
// player runs, and every match weighs each installed face.
bool CachedMatch(const std::string& family, int weight, bool italic, const char* language, bool exactFamily,
                 FaceFile* file) {
  std::string key = family;
  key += '\0';
  key += std::to_string(weight) + (italic ? "i" : "r") + language + (exactFamily ? "=" : "~");
  auto [match, asked] = FontSystem::Get().Matches().try_emplace(std::move(key));
  if (asked) {
    FcPattern* pattern = StylePattern(weight, italic, language);
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FaceFile found;
    if (MatchPattern(pattern, exactFamily ? family.c_str() : nullptr, &found)) match->second = std::move(found);
  }
  if (!match->second) return false;
  *file = *match->second;
  return true;
}

bool FamilyFile(const char* family, int weight, bool italic, FaceFile* file) {
  return CachedMatch(family, weight, italic, "ja", true, file);
}

}  // namespace

bool FindFaceFile(const std::string& name, int weight, bool italic, DWORD charSet, FaceFile* file) {
  FontSystem& fonts = FontSystem::Get();
  for (const AddedFontFile& added : fonts.AddedFiles()) {
    if (added.count == 0) continue;
    for (const AddedFace& face : added.faces) {
      for (const FamilyName& n : face.names) {
        if (SameFaceName(n.sjis, name)) {
          *file = face.file;
          return true;
        }
      }
    }
  }
  if (!fonts.Fontconfig()) return false;
  for (const TableRow& row : kFaceTable)
    if (SameFaceName(row.windowsName, name) && FamilyFile(row.family, weight, italic, file)) return true;
  return CachedMatch(SjisToUtf8(name), weight, italic, LanguageOf(charSet), false, file) ||
         FamilyFile(kLastResort, weight, italic, file);
}

bool LastResortFaceFile(FaceFile* file) {
  return FontSystem::Get().Fontconfig() && FamilyFile(kLastResort, FW_NORMAL, false, file);
}

bool TableFaceInstalled(size_t row, std::string* windowsName, bool* past) {
  *past = row >= std::size(kFaceTable);
  if (*past) return false;
  FaceFile file;
  *windowsName = kFaceTable[row].windowsName;
  return FontSystem::Get().Fontconfig() && FamilyFile(kFaceTable[row].family, FW_NORMAL, false, &file);
}

// Family enumeration: added files, installed faces, the table's Windows
// names whose face is installed.
#include "platform/fonts/font_system.h"
#include "platform/sjis.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

struct Family {
  std::string name;  // Shift-JIS
  bool japanese = false;
};

// The first entry for a name wins: a later family with the same name is dropped along with its own
// japanese flag. Empty names, and names that would not fit elfFullName with a terminator, are left
// out.
void AddFamily(std::vector<Family>* out, const std::string& name, bool japanese) {
  if (name.empty() || name.size() >= LF_FULLFACESIZE) return;
  for (const Family& f : *out)
    if (SameFaceName(f.name, name)) return;
  out->push_back({name, japanese});
}

// The name a family is listed under: its Japanese name when it has one.
std::string ListedName(const std::vector<FamilyName>& names) {
  // The first Japanese name wins, then the first name of all; no names give an empty string, which
  // AddFamily drops.
  for (const FamilyName& n : names)
    if (n.japanese) return n.sjis;
  return names.empty() ? std::string() : names.front().sjis;
}

void AddInstalledFamilies(std::vector<Family>* out) {
  // An empty pattern excludes no font. The object set decides which properties the results carry,
  // so each property read below has to be named in it.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_SCALABLE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  for (int i = 0; set != nullptr && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
    std::vector<FamilyName> names;
    FcChar8* family = nullptr;
    // The two lists run in parallel: entry k of FC_FAMILYLANG is the language of name k. Names
    // without a Shift-JIS form are skipped.
    for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &family) == FcResultMatch; ++k) {
      FcChar8* language = nullptr;
      const bool japanese = FcPatternGetString(font, FC_FAMILYLANG, k, &language) == FcResultMatch &&
                            std::strcmp(reinterpret_cast<const char*>(language), "ja") == 0;
      std::string sjis;
      if (TryUtf8ToSjis(reinterpret_cast<const char*>(family), sjis)) names.push_back({sjis, japanese});
    }
    FcLangSet* languages = nullptr;
    const bool coversJapanese = FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
                                FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    AddFamily(out, ListedName(names), coversJapanese);
  }
  if (set != nullptr) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
}

// Lock held, since the added files and the match cache are shared. On a repeated name the earlier
// source wins, through AddFamily.
std::vector<Family> AllFamilies() {
  FontSystem& fonts = FontSystem::Get();
  std::vector<Family> out;
  for (const AddedFontFile& file : fonts.AddedFiles()) {
    if (file.count == 0) continue;
    for (const AddedFace& face : file.faces) AddFamily(&out, ListedName(face.names), face.coversJapanese);
  }
  if (!fonts.Fontconfig()) return out;
  AddInstalledFamilies(&out);
  std::string windowsName;
  bool past = false;
  // A false return alone means that this row's face is not installed; only past ends the walk.
  for (size_t row = 0; !past; ++row)
    if (TableFaceInstalled(row, &windowsName, &past)) AddFamily(&out, windowsName, true);
  return out;
}

// Cuts the name to size - 1 bytes, so the zero fill leaves a terminator; size must be at least 1.
void CopyName(BYTE* to, size_t size, const std::string& name) {
  std::memset(to, 0, size);
  std::memcpy(to, name.data(), std::min(name.size(), size - 1));
}

}  // namespace

int EnumFontFamiliesExA(HDC, LOGFONTA* font, FONTENUMPROCA proc, LPARAM data, DWORD) {
  if (proc == nullptr) return 0;
  std::vector<Family> families;
  {
    // Held only while the list is built: proc may call CreateFontA, which takes the same
    // non-recursive mutex and would deadlock.
    std::lock_guard lock(FontSystem::Get().Lock());
    families = AllFamilies();
  }
  // strnlen, because a full lfFaceName may have no terminator. An empty name lists every family.
  const std::string wanted =
      font != nullptr ? std::string(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE)) : "";
  int result = 1;
  for (const Family& f : families) {
    if (!wanted.empty() && !SameFaceName(wanted, f.name)) continue;
    ENUMLOGFONTEXA entry{};
    NEWTEXTMETRICEXA metrics{};
    entry.elfLogFont.lfCharSet = static_cast<BYTE>(f.japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET);
    CopyName(reinterpret_cast<BYTE*>(entry.elfLogFont.lfFaceName), LF_FACESIZE, f.name);
    CopyName(entry.elfFullName, LF_FULLFACESIZE, f.name);
    CopyName(entry.elfStyle, LF_FACESIZE, "Regular");
    CopyName(entry.elfScript, LF_FACESIZE, f.japanese ? kScriptJapanese : kScriptWestern);
    metrics.ntmTm.tmCharSet = entry.elfLogFont.lfCharSet;
    metrics.ntmTm.tmPitchAndFamily = TMPF_VECTOR | TMPF_TRUETYPE;
    result = proc(&entry.elfLogFont, &metrics.ntmTm, TRUETYPE_FONTTYPE, data);
    // Zero from proc ends the enumeration and is returned; otherwise the caller gets the last
    // call's value, or 1 when no family was reported.
    if (result == 0) break;
  }
  return result;
}

// Inside the font stand-in: the one FreeType library and fontconfig
// session (released at process exit), the lock every font call holds, the
// fonts alive, and the font files added for this process.
#pragma once

#include "platform/fonts/gdi_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A face in a file: what a font opens.
struct FaceFile {
  std::string path;  // disk path
  int index = 0;     // face in a collection
};

// A family name of a face, in Shift-JIS, and whether it is the Japanese
// form (the one GDI lists on a Japanese system).
struct FamilyName {
  std::string sjis;
  bool japanese = false;
};

struct AddedFace {
  FaceFile file;
  std::vector<FamilyName> names;
  bool coversJapanese = false;
};

// A face file opened once for every font that uses it; each font sizes it
// through an FT_Size of its own.
struct SharedFace {
  FaceFile file;
  FT_Face face = nullptr;
  int users = 0;
};

struct AddedFontFile {
  std::string path;  // disk path
  int count = 0;     // adds not yet removed
  std::vector<AddedFace> faces;
};

class FontSystem {
public:
  static FontSystem& Get();
  ~FontSystem();

  std::mutex& Lock() { return mutex_; }
  // Null when FreeType could not start.
  FT_Library Library();
  // Starts fontconfig once; false when it cannot.
  bool Fontconfig();

  std::vector<AddedFontFile>& AddedFiles() { return added_; }
  // fontconfig's answers so far (font_match.cpp), by question; empty when
  // it found no face.
  std::map<std::string, std::optional<FaceFile>>& Matches() { return matches_; }
  std::vector<GdiFont*>& LiveFonts() { return fonts_; }
  // The open face of a file, opened on first use, with one more user; null
  // when FreeType cannot open it as a scalable face. Lock held.
  FT_Face AcquireFace(const FaceFile& file);
  // One user less; the face is closed with its last user. Lock held.
  void ReleaseFace(FT_Face face);

private:
  FontSystem() = default;
  std::mutex mutex_;
  FT_Library library_ = nullptr;
  bool libraryTried_ = false;
  int fontconfig_ = 0;  // 0 not tried, 1 running, -1 failed
  std::vector<AddedFontFile> added_;
  std::map<std::string, std::optional<FaceFile>> matches_;
  std::vector<GdiFont*> fonts_;
  std::vector<SharedFace> faces_;
};

// Family names of a face (name table IDs 1 and 16, every language that
// converts to Shift-JIS), the face's own family name first when the table
// has none.
std::vector<FamilyName> FamilyNamesOf(FT_Face face);
// Whether the face maps most of a sample of kana and kanji.
bool FaceCoversJapanese(FT_Face face);
// ASCII letters compared without case, the rest byte for byte.
bool SameFaceName(const std::string& a, const std::string& b);

// The face a font of the name (Shift-JIS) uses: an added file, the table,
// fontconfig, IPAGothic. Lock held. False when none can be found.
bool FindFaceFile(const std::string& name, int weight, bool italic, DWORD charSet, FaceFile* file);

// The face of the last resort (IPAGothic). Lock held.
bool LastResortFaceFile(FaceFile* file);
// The Windows name (Shift-JIS) of the face table's row when the face it
// stands for is installed; false past the table's end or when it is not.
bool TableFaceInstalled(size_t row, std::string* windowsName, bool* past);

// For gdi_blit's SelectObject and DeleteObject: whether the object is a
// font alive now; deleting it (false when it is none).
bool IsLiveFont(const void* object);
bool DeleteLiveFont(void* object);
// Lock held.
void DeleteFontObject(GdiFont* font);
// The font of a context that has none selected: the default face at 16
// pixels, made on first use.
GdiFont* StockFont();
// The font a context has selected (gdi_blit.cpp); null for none.
GdiFont* FontSelectedInto(HDC dc);

// Shift-JIS texts of the enumeration.
inline constexpr char kScriptJapanese[] = "\x93\xFA\x96{\x8C\xEA";  // "日本語"
inline constexpr char kScriptWestern[] = "\x89\xA2\x95\xB6";        // "欧文"

/*
 * Makes and caches the fonts and icon graphs that coded text draws with, all held in one
 * TextResources. InitFontFaces must run before fonts are asked for, since it sets the face names,
 * font types and list sizes; GetFontHandle then creates each font at its first request and clears
 * the whole table once too many were made. Icons are loaded in one go: the list file names them,
 * or a folder search does when that file can't be opened, and each graph is stored under the
 * number in its file name.
 */
#include "game/display/text_resources.h"

#include "engine/core/api.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/error_banner.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/state/data_objects.h"
#include "game/display/message_code_form.h"
#include "platform/files/files.h"

#include <algorithm>
#include <cstring>
#include <utility>

GameObject<TextResources> TheTextResources("TextResources");

namespace {

// "ＭＳ ゴシック"
constexpr char kFallbackFace[] =
    "\x82l\x82r \x83S\x83V\x83"
    "b\x83N";
// "のフォントがありせんでした"
constexpr char kNoFontLine[] =
    "\x82\xCC\x83t\x83H\x83\x93\x83g\x82\xAA\x82\xA0\x82\xE8\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD";

constexpr size_t kFontTextFirst = 3;
constexpr size_t kSettingFontStyle = 14;
constexpr int kFontNameBytes = 64;

constexpr char kIconFolder[] = "BasicData\\";
constexpr char kIconListPath[] = "Data\\BasicData\\EncodedIconList.xxxxx";
constexpr char kIconPattern[] = "Data\\BasicData\\icon???.png";
constexpr int kIconLineBytes = 512;  // lines of at most 511 bytes

std::vector<std::string> InstalledFontNames() {
  // A null buffer asks only for the count, which sizes the real buffer.
  const int count = ApiListFontNames(nullptr, 0, 0);
  if (count <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(count) * kFontNameBytes);
  // The second call may report a different number, so the smaller one is used and the loop stays
  // inside the buffer.
  const int listed = std::min(ApiListFontNames(buffer.data(), count, 0), count);
  std::vector<std::string> names;
  for (int i = 0; i < listed; ++i) {
    const char* name = buffer.data() + static_cast<size_t>(i) * kFontNameBytes;
    // The length is bounded because a name filling all 64 bytes would have no terminator.
    names.emplace_back(name, strnlen(name, kFontNameBytes));
  }
  return names;
}

int32_t MakeFont(TextResources& resources, const std::string& face, int32_t size, int32_t thickness, int32_t bold,
                 int32_t charSet) {
  // Counted before the result is known, so failed attempts also bring the next clearing closer.
  ++resources.createdFonts;
  return ApiCreateFontToHandle(face.c_str(), size, thickness, resources.fontTypes[bold], charSet, -1, 0, -1, -1);
}

// A list entry: the name under the data folder and the icon number, read
// from the characters 4 to 6 of the name.
struct IconEntry {
  std::string name;
  int32_t number = 0;
};

int32_t IconNumber(const std::string& name) {
  // The name needs at least 4 characters, or substr throws; both callers check this. "icon012.png"
  // gives "012".
  return message_code::ReadCodeNumber(std::string_view(name).substr(4, 3));
}

// The list file's lines, up to the first empty one. A line too short to hold
// a number names no icon and is passed over.
bool ReadIconListFile(std::vector<IconEntry>& entries) {
  const int file = ApiOpenLibraryFile(kIconListPath, 0);
  // Only a failed open returns false. A list that opens but is empty returns true, so the folder
  // is not searched and no icons load.
  if (file == 0) return false;
  char line[kIconLineBytes];
  int length;
  while ((length = ApiReadTextLine(line, kIconLineBytes, file)) > 0) {
    const std::string text(line, static_cast<size_t>(length));
    if (text.size() < 4) continue;
    entries.push_back({kIconFolder + text, IconNumber(text)});
  }
  ApiCloseLibraryFile(file);
  return true;
}

// The "icon???.png" files of the folder, in the file layer's order.
void ScanIconFolder(std::vector<IconEntry>& entries) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(kIconPattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name.size() >= 4) entries.push_back({kIconFolder + name, IconNumber(name)});
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

void ClearFontCache(TextResources& resources) {
  // Resetting the font system makes every stored handle stale, so the lists must be zeroed along
  // with it. Handles that callers kept from earlier are stale too.
  ApiResetFontSystem();
  resources.createdFonts = 0;
  for (auto& list : resources.fontHandles) list.assign(kFontTableSizes, 0);
}

void InitFontFaces(TextResources& resources) {
  for (size_t i = 0; i < 4; ++i) {
    const std::string& name = TheGameInfo->Text(kFontTextFirst + i);
    resources.faceNames[i] = name.empty() ? kFallbackFace : name;
    resources.faceCharSets[i] = 0;
  }
  // Fonts made with the former faces and types must go, as the table would still return them for
  // the same face and size.
  ClearFontCache(resources);
  const bool plain = TheGameInfo->Setting(kSettingFontStyle) != 0;
  resources.fontTypes[0] = plain ? 0 : 2;
  resources.fontTypes[1] = plain ? 1 : 3;
  const std::vector<std::string> installed = InstalledFontNames();
  for (size_t i = 0; i < 4; ++i) {
    if (std::ranges::find(installed, resources.faceNames[i]) != installed.end()) resources.faceCharSets[i] = -1;
  }
}

int32_t GetFontHandle(TextResources& resources, int32_t face, int32_t size, int32_t thickness, int32_t bold) {
  face = std::clamp(face, 0, 3);
  bold = bold != 0 ? 1 : 0;
  ApiChangeDefaultFontFace(resources.faceNames[0].c_str(), -1);
  // Checked before the lookup, so the call after the 31st creation clears the table even if its
  // font was cached. Fetch the handle again for each use instead of holding it across calls.
  if (resources.createdFonts > kMaxCreatedFonts) ClearFontCache(resources);
  // Face 2 in bold uses list 2 * 2 + 1 = 5.
  auto& list = resources.fontHandles[face * 2 + bold];
  if (size < 0) return -1;
  if (static_cast<size_t>(size) >= list.size()) list.resize(static_cast<size_t>(size) + 1, 0);
  int32_t& entry = list[static_cast<size_t>(size)];
  // Thickness is not part of the key: the first caller's thickness stays until the table is
  // cleared. A stored -1 is also returned here, without another attempt.
  if (entry != 0) return entry;
  entry = MakeFont(resources, resources.faceNames[face], size, thickness, bold, resources.faceCharSets[face]);
  if (entry == -1) {
    ShowErrorBanner(resources.faceNames[face], kNoFontLine, "");
    // The name is replaced for good, so other sizes of this face start from the fallback and a
    // later clearing does not bring the old name back.
    resources.faceNames[face] = kFallbackFace;
    entry = MakeFont(resources, resources.faceNames[face], size, thickness, bold, -1);
  }
  return entry;
}

void ReleaseIconList(TextResources& resources) {
  for (int32_t graph : resources.icons.handles) {
    // 0 marks a number without an icon, so only positive handles are freed.
    if (graph > 0) ApiFreeGraph(graph, 0);
  }
  resources.icons = IconTable{};
}

void LoadIconList(TextResources& resources) {
  ReleaseIconList(resources);
  std::vector<IconEntry> entries;
  if (!ReadIconListFile(entries)) ScanIconFolder(entries);
  IconTable& icons = resources.icons;
  for (const IconEntry& entry : entries) {
    // The width list has a fixed 1000 entries, so this check keeps all the indexing below in
    // range. It comes before the load, so a rejected number leaves no graph behind.
    if (entry.number < 0 || entry.number >= static_cast<int32_t>(icons.widths.size())) continue;
    const int32_t graph = LoadGraphicSP(entry.name, 1, 1, nullptr, true);
    // A failed load keeps the graph that an earlier entry stored under the same number.
    if (graph == -1) continue;
    const auto at = static_cast<size_t>(entry.number);
    if (icons.handles.size() <= at) icons.handles.resize(at + 1, 0);
    // A later file of the same number wins; the earlier graph is freed.
    if (icons.handles[at] > 0) ApiFreeGraph(icons.handles[at], 0);
    icons.handles[at] = graph;
    ApiQueryGraphSize(graph, &icons.widths[at], &icons.heights[at]);
  }
}

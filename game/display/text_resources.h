// What coded text needs besides the text: the font handle table (library
// fonts by face, boldness and size, made on first use), the game's four
// font faces, the icon table and the text colour table.
#pragma once

#include "game/data/state/game_object.h"

#include <cstdint>
#include <string>
#include <vector>

// Icon images by icon number (0-999).
struct IconTable {
  std::vector<int32_t> handles;  // grown to the highest number + 1; 0 none
  std::vector<int32_t> widths = std::vector<int32_t>(1000);
  std::vector<int32_t> heights = std::vector<int32_t>(1000);
};

struct TextResources {
  // List face x 2 + bold (faces 0-4, bold 0 or 1), indexed by the size in
  // screen pixels (0-249); 0 while not made.
  std::vector<int32_t> fontHandles[10];
  int32_t fontTypes[2] = {2, 3};  // library font type for normal and bold text
  int32_t createdFonts = 0;       // fonts made since the last clearing
  int32_t faceCharSets[4] = {};   // -1 for an installed face, else 0
  std::vector<std::string> faceNames = std::vector<std::string>(4);
  IconTable icons;
  // One packed screen colour per row of system database type 12, built at
  // the first layout and kept.
  std::vector<uint32_t> colourTable;
  bool colourTableBuilt = false;
};

extern GameObject<TextResources> TheTextResources;

// The library keeps at most 40 fonts: the table is cleared when more than
// this many were made.
inline constexpr int32_t kMaxCreatedFonts = 30;
inline constexpr int32_t kFontTableSizes = 250;

// The faces from the game information (texts 3-6; empty names take
// "ＭＳ ゴシック"), the font types from setting byte 14, the table cleared,
// and the char-set code -1 for each face installed under exactly its name.
void InitFontFaces(TextResources& resources);
// Deletes every library font and empties the table.
void ClearFontCache(TextResources& resources);
// The font of that face (0-3), size (screen pixels), thickness and
// boldness, made on first use. A face that cannot be made shows a banner
// once and is replaced by "ＭＳ ゴシック" for the rest of the run.
int32_t GetFontHandle(TextResources& resources, int32_t face, int32_t size, int32_t thickness, int32_t bold);

// Rebuilds the icon table from "BasicData\EncodedIconList.xxxxx" under the
// data folder, or, without it, from the "icon???.png" files of that folder.
void LoadIconList(TextResources& resources);
// Frees every icon graph and empties the table.
void ReleaseIconList(TextResources& resources);

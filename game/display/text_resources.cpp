#include "game/display/text_resources.h"

#include "game/data/data_objects.h"
#include "game/data/game_info.h"

namespace {
constexpr size_t kFirstFontFaceText = 3;
}  // namespace

void LoadIconList(TextResources&) {}

void InitFontFaces(TextResources& resources) {
  for (size_t i = 0; i < 4; ++i) resources.fontFaces[i] = TheGameInfo->Text(kFirstFontFaceText + i);
}

void ClearFontCache(TextResources&) {}

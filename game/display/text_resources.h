// The game's fonts and icons: one game-wide object (TheTextResources),
// built once and never reset; its font faces are taken again at every start.
#pragma once

#include <string>

struct TextResources {
  std::string fontFaces[4];  // from the texts 3-6 of Game.dat
};

// Loads the icon table (once at start-up, again after a load into the
// running game). No icon is loaded yet.
void LoadIconList(TextResources& resources);
// Takes the four font faces from GameInfo, at every start.
void InitFontFaces(TextResources& resources);
// Back to no fonts made (before a load into the running game).
void ClearFontCache(TextResources& resources);

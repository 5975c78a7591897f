// The font files that come with a game: every "*.ttf" and "*.ttc" of the
// game folder and of its data folder is made available to the game's text
// for the run, and withdrawn again at its end.
#pragma once

#include <string>
#include <vector>

// Adds the fonts of the game folder, then those of the data folder; the
// names are relative to the game folder ("name", "Data\name").
std::vector<std::string> AddGameFonts(const std::string& gameFolder);
// Withdraws them in the order they were added.
void RemoveGameFonts(const std::string& gameFolder, const std::vector<std::string>& names);

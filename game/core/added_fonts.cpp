/*
 * Registers the font files of the game folder and its Data folder with Windows and returns their
 * relative names, from which the removal rebuilds the same paths. Both calls therefore need the
 * same gameFolder, ending in a backslash.
 */
#include "game/core/added_fonts.h"

#include "platform/files/files.h"
#include "platform/fonts/gdi_font.h"

namespace {

void AddFontsMatching(const std::string& folder, const char* pattern, const std::string& prefix,
                      std::vector<std::string>& names) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + pattern).c_str(), &found);
  // No match also ends here, so a folder without such fonts adds nothing.
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while, continue still evaluates the condition, so the search moves on.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    AddFontResourceA((folder + found.cFileName).c_str());
    names.push_back(prefix + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

std::vector<std::string> AddGameFonts(const std::string& gameFolder) {
  std::vector<std::string> names;
  for (const char* pattern : {"*.ttf", "*.ttc"}) AddFontsMatching(gameFolder, pattern, "", names);
  for (const char* pattern : {"*.ttf", "*.ttc"}) AddFontsMatching(gameFolder + "Data\\", pattern, "Data\\", names);
  return names;
}

void RemoveGameFonts(const std::string& gameFolder, const std::vector<std::string>& names) {
  for (const std::string& name : names) RemoveFontResourceA((gameFolder + name).c_str());
}

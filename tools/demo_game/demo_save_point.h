// The demo's save point: a crystal on a stone two tiles right of the
// hero's start and one up, out of the way of the demo's other walks.
// Decide in front of it opens a message in the window with a choice: save
// the game into slot 1, load slot 1, or leave. Saving and loading are the
// game's own save-data command (220) on "Save\SaveData01.sav". A save made
// there holds the event at its save command with the window erased; a load
// ends the running event, so the loaded game goes on with no window up.
#pragma once

#include "tests/support/game_files/map_file_writer.h"

#include <string>
#include <utility>

inline constexpr int kDemoSavePointEvent = 10;  // its event id on the start map
inline constexpr int kDemoSavePointX = 11, kDemoSavePointY = 6;
inline constexpr int kDemoSaveSlot = 1;
inline constexpr char kDemoSavePointSheet[] = "Chara\\crystal.png";
// Answers of its choice, as branch results: the rows Save, Load, Leave
// (cancel).
inline constexpr int kDemoSaveChoice = 2, kDemoLoadChoice = 3, kDemoLeaveChoice = 4;
// The texts it shows after a save, and after a load that found no save.
inline constexpr char kDemoSavedText[] = "Your journey is saved.";
inline constexpr char kDemoNothingSavedText[] = "Nothing is saved yet.";

MapEvent DemoSavePointEvent();
// The crystal's sheet: name under the data folder and PNG bytes.
std::pair<std::string, std::string> DemoSavePointImage();

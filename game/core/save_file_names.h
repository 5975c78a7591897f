// Where a save slot's file lies: slot n (1 or more) is the name followed by
// the slot's number in at least two digits and ".sav" ("Save\SaveData" and 3
// give "Save\SaveData03.sav"), slot 0 the name alone; both from the game
// folder. A name may come from a string variable the player typed: a save
// is written only inside the game folder (game_folder_writes.h), while a
// file is read wherever the name leads (a sequel reads its predecessor's
// saves).
#pragma once

#include <cstdint>
#include <string>

// The folder the writer makes for them.
inline constexpr char kSaveFolderName[] = "Save";

// The path of the slot's file: GameFolder, a backslash and the name (with
// the number and ".sav" for slots 1 and up).
std::string SaveFilePath(int32_t slot, const std::string& name);

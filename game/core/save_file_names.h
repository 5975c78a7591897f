// Where a save slot's file lies: slot n (1 or more) is the name followed by
// the slot's number in at least two digits and ".sav" ("Save\SaveData" and 3
// give "Save\SaveData03.sav"), slot 0 the name alone; both inside the game
// folder. A name may come from a string variable the player typed, so only
// a name that stays inside the game folder is taken.
#pragma once

#include <cstdint>
#include <string>

// The folder the writer makes for them.
inline constexpr char kSaveFolderName[] = "Save";

// True when the name names a file inside the game folder: not empty, not
// absolute (no leading separator), no drive or other colon, no ".." part.
// Separators are '\' and '/'; the second byte of a Shift-JIS character is
// never taken for one.
bool IsSaveNameInsideGameFolder(const std::string& name);

// The path of the slot's file under GameFolder.
std::string SaveFilePath(int32_t slot, const std::string& name);

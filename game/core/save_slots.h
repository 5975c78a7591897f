// Saving the game into a slot's file and reading it back: into the slot
// (for its values, or to play its recorded input back) or into the running
// game; and one variable read or written inside a slot. Slots are 0-999
// (save_slot_manager.h); their files are named as save_file_names.h says.
//
// A save is never lost: the file is written whole beside its old one and
// renamed over it (ReplaceFileWhole). A file is checked whole, every record
// read, before anything of the running game changes; one that does not pass
// leaves the running game as it was.
#pragma once

#include <cstdint>
#include <string>

// Copies the live game into the slot's snapshot (when copyLive) and writes
// the snapshot's file, with the running game's replay log. True when the
// file is in place, and while a replay plays back (nothing is written then).
// False, the reason logged and the old file untouched, for a slot outside
// 0-999, a file outside the game folder (game_folder_writes.h) or a write
// that failed.
bool SaveGameSlot(int32_t slot, bool copyLive, const std::string& name);

// Reads the slot's file into its snapshot and checks it whole. Then, with
// intoLive, the running game takes its place (the parts the running
// interpreters stand on are kept until the frame's interpreter step has
// returned); with replay the file's recorded input plays back from the
// start of the game. Without either, a slot that holds its file (or whose
// file was found damaged) is not read again. True when the slot holds the
// file's contents.
//
// The file is read wherever the name leads, outside the game folder too.
// False, the running game untouched: no such slot (logged); no file (slot 0 is then left empty); another game's
// file (the "セーブエラー" banner with its title); a damaged file (the damage
// banner; the slot is marked damaged and left empty); with intoLive, a file
// without the variable database's types (its banner).
bool LoadGameSlot(int32_t slot, bool intoLive, bool replay, const std::string& name);

// One variable of the slot by variable ID, the file read when the slot does
// not hold it yet (slot 0's named file every time). 0, or an empty text,
// for a slot without save data, a slot outside 0-999 and the running
// event's own self variables; a negative slot reads as 0, or as its own
// message for a text. Slots 1 and up are always "Save\SaveData".
int32_t ReadSlotIntVariable(int32_t slot, int32_t id, const std::string& name);
std::string ReadSlotTextVariable(int32_t slot, int32_t id, const std::string& name);
// Writes one variable into the slot (an empty game state when its file is
// missing or damaged) and saves the slot. Nothing for a slot outside 0-999
// and the running event's own self variables.
void WriteSlotIntVariable(int32_t slot, int32_t id, int32_t value, const std::string& name);
void WriteSlotTextVariable(int32_t slot, int32_t id, const std::string& text, const std::string& name);

// Puts these operations into the save-data commands' link
// (game/event/commands/save_slot_links.h); the game-state routine calls it.
void FillSaveSlotLinks();

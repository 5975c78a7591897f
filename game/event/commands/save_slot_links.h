// What the save-data commands ask of the game's save slots, which the game's
// core keeps: a link the core fills when the game state is built and resets
// at tear-down. Until it is filled every call fails: nothing is saved or
// loaded, values read as 0 or an empty text and writes change nothing.
//
// A slot of 1 or more is the file "Save\SaveData<slot>.sav" of the game
// folder; slot 0 is the file the name gives, inside the game folder.
#pragma once

#include "platform/seam.h"

#include <cstdint>
#include <string>

// The name of the numbered saves (slots 1 and up), before the slot's number.
inline constexpr char kSaveDataName[] = "Save\\SaveData";

struct SaveSlotCalls {
  // Copies the live game into the slot (when copyLive) and writes its file;
  // false when nothing was written.
  bool (*saveGameSlot)(int32_t slot, bool copyLive, const std::string& fileName);
  // Reads the slot's file; intoLive restores it into the running game,
  // replay makes its recorded play the replay to play back. False when the
  // file was missing or refused, the running game untouched.
  bool (*loadGameSlot)(int32_t slot, bool intoLive, bool replay, const std::string& fileName);
  // One variable of the slot's file, by variable ID.
  int32_t (*readSlotIntVariable)(int32_t slot, int32_t id, const std::string& fileName);
  std::string (*readSlotTextVariable)(int32_t slot, int32_t id, const std::string& fileName);
  // Changes one variable of the slot's file and writes the file back.
  void (*writeSlotIntVariable)(int32_t slot, int32_t id, int32_t value, const std::string& fileName);
  void (*writeSlotTextVariable)(int32_t slot, int32_t id, const std::string& text, const std::string& fileName);
};
extern constinit Seam<SaveSlotCalls> SaveSlotLinks;

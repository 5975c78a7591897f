/*
 * Builds save paths; the number is padded to two digits but not cut, so slot 120 gives "120".
 */
#include "game/core/save_file_names.h"

#include "game/data/records/game_text.h"
#include "game/data/state/game_values.h"

#include <cstdint>

std::string SaveFilePath(int32_t slot, const std::string& name) {
  if (slot == 0) return GameFolder + "\\" + name;
  return GameFolder + "\\" + name + FormatGameText("%.2i", slot) + ".sav";
}

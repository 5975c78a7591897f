/*
 * Tests a path against GameFolder before a write and logs a refusal under the writer's name; it
 * makes no file itself.
 */
#include "game/data/files/game_folder_writes.h"

#include "game/data/state/game_values.h"
#include "game/data/utilities/game_log.h"
#include "platform/files/files.h"

bool MayWriteInGameFolder(const std::string& path, const char* writer) {
  if (LiesInsideFolder(path.c_str(), GameFolder.c_str())) return true;
  WriteGameLog(std::string(writer) + ": " + path + " was not written: it leads outside the game folder");
  return false;
}

#include "game/core/save_file_names.h"

#include "game/data/records/game_text.h"
#include "game/data/state/game_values.h"
#include "platform/sjis.h"

#include <cstdint>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool IsSaveNameInsideGameFolder(const std::string& name) {
  if (name.empty() || IsSeparator(name[0])) return false;
  size_t partStart = 0;
  for (size_t at = 0; at <= name.size();) {
    if (at == name.size() || IsSeparator(name[at])) {
      if (name.compare(partStart, at - partStart, "..") == 0) return false;
      partStart = ++at;
      continue;
    }
    if (name[at] == ':') return false;
    at += IsSjisLeadByte(static_cast<uint8_t>(name[at])) && at + 1 < name.size() ? 2 : 1;
  }
  return true;
}

std::string SaveFilePath(int32_t slot, const std::string& name) {
  if (slot == 0) return GameFolder + "\\" + name;
  return GameFolder + "\\" + name + FormatGameText("%.2i", slot) + ".sav";
}

/*
 * Keeps command entries by code: 0 to 511 index an array, others are searched linearly in a vector
 * growing on demand.
 */
#include "game/event/command_table.h"

#include "game/event/command_families.h"

namespace {
const CommandEntry kPassedOver{};
}

void CommandTable::Register(int32_t code, const char* name, CommandKind kind, CommandHandler handler) {
  const CommandEntry entry{name, kind, handler};
  Slot(code) = entry;
  // A repeated code overwrites its slot but adds another record here; Swap adds none.
  registrations_.push_back({code, entry});
}

CommandEntry CommandTable::Swap(int32_t code, const CommandEntry& entry) {
  CommandEntry& slot = Slot(code);
  const CommandEntry previous = slot;
  slot = entry;
  return previous;
}

const CommandEntry& CommandTable::FindOther(int32_t code) const {
  for (const CommandRegistration& other : others_) {
    if (other.code == code) return other.entry;
  }
  return kPassedOver;
}

CommandEntry& CommandTable::Slot(int32_t code) {
  if (code >= 0 && code < kDirectCodes) return direct_[static_cast<size_t>(code)];
  for (CommandRegistration& other : others_) {
    if (other.code == code) return other.entry;
  }
  // Growth may move the vector, invalidating references Find returned into it.
  others_.push_back({code, {}});
  return others_.back().entry;
}

CommandTable& TheCommandTable() {
  // Runs once; a family calling TheCommandTable while registering would re-enter this
  // initialisation, which is undefined.
  static CommandTable table = [] {
    CommandTable filled;
    RegisterCommandFamilies(filled);
    return filled;
  }();
  return table;
}

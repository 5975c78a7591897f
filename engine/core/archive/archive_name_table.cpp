/*
 * Add keeps the table at most half full, and Place puts an entry in the first free slot from its
 * key's home position, wrapping at the end.
 */
#include "engine/core/archive/archive_name_table.h"

#include <algorithm>

void ArchiveNameTable::Clear() {
  slots_.clear();
  used_ = 0;
}

void ArchiveNameTable::Place(const Slot& slot) {
  size_t at = slot.key & Mask();
  while (slots_[at].key != 0) at = (at + 1) & Mask();
  slots_[at] = slot;
}

void ArchiveNameTable::Add(uint64_t key, uint32_t directory, bool isDirectory, uint32_t entryNumber) {
  // Sixteen slots hold eight entries; the ninth doubles them to 32, so a probe always meets an
  // empty slot.
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<Slot> old(std::max<size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.key != 0) Place(slot);
  }
  Place(Slot{Stored(key), directory, entryNumber | (isDirectory ? kDirectoryBit : 0)});
  ++used_;
}

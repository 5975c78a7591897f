// The index of an archive's names: per folder, the hash of each entry's
// compared name form, in an open-addressed table, so that finding a name
// costs the same in a folder of any size. Keys are hashes: the caller tells
// apart other names that share one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ArchiveNameTable {
public:
  void Clear();
  // The entries of that key, folder record and kind, in the order added,
  // until match(entryNumber) returns true; false when none did.
  template <typename Match>
  bool Find(uint64_t key, uint32_t directory, bool isDirectory, Match match) const {
    if (slots_.empty()) return false;
    const uint64_t stored = Stored(key);
    const uint32_t entry = isDirectory ? kDirectoryBit : 0;
    for (size_t at = stored & Mask(); slots_[at].key != 0; at = (at + 1) & Mask()) {
      const Slot& slot = slots_[at];
      if (slot.key == stored && slot.directory == directory && (slot.entry & kDirectoryBit) == entry &&
          match(slot.entry & ~kDirectoryBit)) {
        return true;
      }
    }
    return false;
  }
  // entryNumber must be below 2^31 (a folder holds fewer entries than that).
  void Add(uint64_t key, uint32_t directory, bool isDirectory, uint32_t entryNumber);

private:
  struct Slot {
    uint64_t key;        // 0: empty
    uint32_t directory;  // the folder's record
    uint32_t entry;      // the entry's number in the folder; kDirectoryBit for a folder
  };
  static constexpr uint32_t kDirectoryBit = 0x80000000u;
  static uint64_t Stored(uint64_t key) { return key | 1; }
  size_t Mask() const { return slots_.size() - 1; }
  void Place(const Slot& slot);

  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  size_t used_ = 0;
};

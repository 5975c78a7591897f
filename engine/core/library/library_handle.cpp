/*
 * Keeps one handle type's records in a fixed table and issues the handles that name them.
 * FindFreeSlot picks a slot, Occupy stores the record with a check value from the counter and
 * builds the handle, and Vacate empties the slot. The records themselves are not freed here.
 */
#include "engine/core/library/library_handle.h"

#include <algorithm>
#include <new>

namespace {

// The slot tables' length: never 0, so that a table of no capacity still
// holds a block.
size_t SlotCount(int capacity) { return static_cast<size_t>(std::max(capacity, 1)); }

}  // namespace

LibraryHandleSlots::LibraryHandleSlots(int type, int capacity)
    : type_(type), capacity_(std::max(capacity, 0)), records_(SlotCount(capacity)), checks_(SlotCount(capacity)) {}

int LibraryHandleSlots::FindFreeSlot() const {
  if (count_ >= Capacity()) return -1;
  // Slots from the mark upward are empty, so no scan is needed; gaps below it are reused only once
  // the mark reaches the capacity.
  if (highWater_ < Capacity()) return highWater_;
  for (int slot = 0; slot < Capacity(); ++slot) {
    if (records_[static_cast<size_t>(slot)] == nullptr) return slot;
  }
  return -1;
}

int LibraryHandleSlots::Occupy(int slot, void* record, int32_t* check) {
  const int value = counter_;
  counter_ = counter_ + 1 >= kHandleCheckLimit ? 0 : counter_ + 1;
  records_[static_cast<size_t>(slot)] = record;
  checks_[static_cast<size_t>(slot)] = value;
  touched_ = std::max(touched_, slot + 1);
  if (check != nullptr) *check = value;
  ++count_;
  if (slot == highWater_) ++highWater_;
  // Type 7, check 3 and slot 5 give 0x38030005.
  return MakeLibraryHandle(type_, value, slot);
}

void* LibraryHandleSlots::At(int slot) const {
  if (slot < 0 || slot >= Capacity()) return nullptr;
  return records_[static_cast<size_t>(slot)];
}

void LibraryHandleSlots::Vacate(int slot) {
  if (slot < 0 || slot >= Capacity() || records_[static_cast<size_t>(slot)] == nullptr) return;
  records_[static_cast<size_t>(slot)] = nullptr;
  --count_;
  // With slots 0 and 2 taken the mark is 3; vacating 2 passes empty slot 1 and leaves 1.
  if (slot == highWater_ - 1) {
    while (highWater_ > 0 && records_[static_cast<size_t>(highWater_ - 1)] == nullptr) --highWater_;
  }
}

void LibraryHandleSlots::Clear() {
  // Vacate lowers the mark but leaves check values behind, so the range comes from touched_, which
  // does not shrink until here.
  std::fill_n(records_.begin(), touched_, nullptr);
  std::fill_n(checks_.begin(), touched_, 0);
  touched_ = count_ = highWater_ = counter_ = 0;
}

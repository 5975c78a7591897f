// LibraryHandle: the int that names every object the library hands out.
// Bit 31 is clear, bits 27-30 hold the handle type, bits 16-26 an 11-bit
// check value and bits 0-15 the slot in the type's table. A handle is valid
// only while the record it was issued for still lives in that slot, so a
// stale or foreign handle is refused instead of used.
#pragma once

#include "platform/zeroed_bytes.h"

#include <cstddef>
#include <cstdint>

constexpr int kHandleTypeGraph = 1;
constexpr int kHandleTypeSound = 2;
constexpr int kHandleTypeMovie = 3;
constexpr int kHandleTypeFont = 4;
constexpr int kHandleTypeSurface2D = 5;
constexpr int kHandleTypeTexture3D = 6;
constexpr int kHandleTypeImage = 7;
constexpr int kHandleTypeMask = 8;
constexpr int kHandleTypeNetwork = 9;
constexpr int kHandleTypeTextEntry = 10;
constexpr int kHandleTypeMusic = 11;

constexpr int kHandleCheckLimit = 2048;  // check values run 0..2047

constexpr int MakeLibraryHandle(int type, int check, int slot) { return slot | check << 16 | type << 27; }
constexpr int LibraryHandleType(int handle) { return (handle >> 27) & 0xF; }
constexpr int LibraryHandleCheck(int handle) { return (handle >> 16) & 0x7FF; }
constexpr int LibraryHandleSlot(int handle) { return handle & 0xFFFF; }

// The bookkeeping every handle type shares: which slots hold a record, the
// check value each record was issued with, the live count, the high-water
// mark (one past the highest slot that may be occupied) and the creation
// counter. Records themselves belong to the type's own code. The slots are
// zeroed memory fresh from the system (ZeroedArray): the pages of a large
// table that no record reaches are never written, and emptying the table
// writes only the slots that were ever taken.
class LibraryHandleSlots {
public:
  LibraryHandleSlots(int type, int capacity);

  int Type() const { return type_; }
  int Capacity() const { return capacity_; }
  int Count() const { return count_; }
  int HighWater() const { return highWater_; }

  // The slot a new record takes: the high-water mark while it is below the
  // capacity, else the first empty slot from 0; -1 when every slot is taken.
  int FindFreeSlot() const;
  // Puts record into the free slot, gives it the counter as its check value
  // (returned through *check when not null) and advances the counter,
  // wrapping from 2047 to 0. Returns the handle.
  int Occupy(int slot, void* record, int32_t* check);
  // The record of a valid handle of this type, else null. Refused: negative
  // values, another type, a slot not below the capacity, an empty slot and a
  // check value other than the record's.
  void* Find(int handle) const {
    if (handle < 0 || LibraryHandleType(handle) != type_) return nullptr;
    const auto slot = static_cast<size_t>(LibraryHandleSlot(handle));
    if (slot >= static_cast<size_t>(capacity_)) return nullptr;
    void* record = records_[slot];
    return record != nullptr && checks_[slot] == LibraryHandleCheck(handle) ? record : nullptr;
  }
  // The record in a slot (null when empty or out of range).
  void* At(int slot) const;
  // Empties the slot; the high-water mark drops to one past the highest
  // occupied slot when the slot was the last below it (0 when none is left).
  void Vacate(int slot);
  // Empties every slot and zeroes the count, mark and counter.
  void Clear();

private:
  int type_;
  int capacity_;
  ZeroedArray<void*> records_;
  ZeroedArray<int32_t> checks_;
  int touched_ = 0;  // one past the highest slot taken since the table was made or emptied
  int count_ = 0;
  int highWater_ = 0;
  int counter_ = 0;
};

// Typed view over LibraryHandleSlots for a record type.
template <typename Record>
class LibraryHandleTable : public LibraryHandleSlots {
public:
  using LibraryHandleSlots::LibraryHandleSlots;
  Record* Find(int handle) const { return static_cast<Record*>(LibraryHandleSlots::Find(handle)); }
  Record* At(int slot) const { return static_cast<Record*>(LibraryHandleSlots::At(slot)); }
};

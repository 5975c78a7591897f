#include "engine/core/library/library_handle.h"

#include <algorithm>
#include <new>

namespace {

template <typename T>
T* ZeroedSlots(int capacity) {
  const size_t count = static_cast<size_t>(std::max(capacity, 1));
  void* block = std::calloc(count, sizeof(T));
  if (block == nullptr) throw std::bad_alloc();
  return static_cast<T*>(block);
}

}  // namespace

LibraryHandleSlots::LibraryHandleSlots(int type, int capacity)
    : type_(type),
      capacity_(std::max(capacity, 0)),
      records_(ZeroedSlots<void*>(capacity)),
      checks_(ZeroedSlots<int32_t>(capacity)) {}

int LibraryHandleSlots::FindFreeSlot() const {
  if (count_ >= Capacity()) return -1;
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
  if (slot == highWater_ - 1) {
    while (highWater_ > 0 && records_[static_cast<size_t>(highWater_ - 1)] == nullptr) --highWater_;
  }
}

void LibraryHandleSlots::Clear() {
  std::fill(records_.get(), records_.get() + touched_, nullptr);
  std::fill(checks_.get(), checks_.get() + touched_, 0);
  touched_ = count_ = highWater_ = counter_ = 0;
}

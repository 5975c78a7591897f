// Hands out ints for objects the engine keeps in int-sized handles. The build
// is 64-bit, so a pointer is never cast to an int: a table maps each issued
// int to its object. Ints start at 1 (0 is the failure value of callers).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

template <typename T>
class HandleTable {
public:
  int Add(T* object) {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i]) {
        slots_[i] = object;
        return static_cast<int>(i) + 1;
      }
    }
    slots_.push_back(object);
    return static_cast<int>(slots_.size());
  }
  T* Find(int handle) const {
    std::lock_guard lock(mutex_);
    if (handle < 1 || static_cast<size_t>(handle) > slots_.size()) return nullptr;
    return slots_[handle - 1];
  }
  T* Remove(int handle) {
    std::lock_guard lock(mutex_);
    if (handle < 1 || static_cast<size_t>(handle) > slots_.size()) return nullptr;
    T* object = slots_[handle - 1];
    slots_[handle - 1] = nullptr;
    return object;
  }

private:
  mutable std::mutex mutex_;
  std::vector<T*> slots_;
};

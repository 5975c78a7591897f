// A block of bytes that starts as zeros without being written: a large one
// is mapped fresh from the system, whose pages are zero and cost nothing
// until first touched, so the rows of a surface that are never used (a
// texture's padding, a buffer not yet drawn) take no clearing and no page
// faults; a small one comes from calloc, whose freed memory the next block
// reuses. ZeroedArray holds elements of one type in such a block.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

class ZeroedBytes {
public:
  ZeroedBytes() = default;
  // n zero bytes; throws std::bad_alloc when there is no memory for them.
  explicit ZeroedBytes(size_t n) : bytes_(Allocate(n)), size_(n) {}
  ZeroedBytes(ZeroedBytes&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  ZeroedBytes& operator=(ZeroedBytes&& other) noexcept {
    ZeroedBytes taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~ZeroedBytes() { Release(bytes_, size_); }

  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void swap(ZeroedBytes& other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
  }
  friend void swap(ZeroedBytes& a, ZeroedBytes& b) noexcept { a.swap(b); }

private:
  // Under the address sanitizer every block comes from calloc, whose blocks
  // it checks.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr size_t kMappedFrom = SIZE_MAX;
#else
  static constexpr size_t kMappedFrom = 64 * 1024;
#endif

  static uint8_t* Allocate(size_t n) {
    void* p = nullptr;
    if (n >= kMappedFrom) {
      p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) p = nullptr;
    } else if (n > 0) {
      p = std::calloc(n, 1);
    }
    if (p == nullptr && n > 0) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
  }
  static void Release(uint8_t* p, size_t n) {
    if (p == nullptr) return;
    if (n >= kMappedFrom)
      munmap(p, n);
    else
      std::free(p);
  }

  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

// Elements of T in a ZeroedBytes block, each starting as all-zero bytes (0
// for numbers, null for pointers). T must be trivially constructible and
// destructible, as no constructor or destructor is run for it, and need no
// more alignment than calloc gives.
template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  static_assert(alignof(T) <= alignof(std::max_align_t));

public:
  ZeroedArray() = default;
  // count zeroed elements; throws std::bad_alloc when there is no memory for
  // them or their size does not fit in size_t.
  explicit ZeroedArray(size_t count) : bytes_(BytesOf(count)) {}

  T* data() { return reinterpret_cast<T*>(bytes_.data()); }
  const T* data() const { return reinterpret_cast<const T*>(bytes_.data()); }
  // The elements' bytes, for a caller that writes them as bytes.
  uint8_t* bytes() { return bytes_.data(); }
  const uint8_t* bytes() const { return bytes_.data(); }
  size_t size() const { return bytes_.size() / sizeof(T); }
  bool empty() const { return bytes_.empty(); }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }

private:
  static size_t BytesOf(size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return count * sizeof(T);
  }

  ZeroedBytes bytes_;
};

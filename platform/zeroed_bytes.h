// A block of bytes that starts as zeros without being written: a large one
// is mapped fresh from the system, whose pages are zero and cost nothing
// until first touched, so the rows of a surface that are never used (a
// texture's padding, a buffer not yet drawn) take no clearing and no page
// faults; a small one comes from calloc, whose freed memory the next block
// reuses. ZeroedArray holds elements of one type in such a block.
//
// A large block that will be written nearly whole (a surface's pixels) may
// ask for dense pages: it is mapped in whole 2 MB pages where the system
// gives them, so its first writes take one page fault each 2 MB instead of
// one each 4 KB; first touches of fresh pages are most of the cost of a new
// surface. The price is memory: the block's last huge page is taken whole
// once anything in it is touched. Sparse blocks (tables used a few slots at a
// time) keep small pages, which map in only the slots used. A freed dense
// block is kept for the next dense block of its mapped size, which clears it
// (platform/kept_dense_blocks.h).
#pragma once

#include "platform/kept_dense_blocks.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// How a block's pages will be written: a few here and there, or nearly all.
enum class PageUse { Sparse, Dense };

// Maps in at once the pages of bytes that are about to be written whole (a
// decoded image, the rows of a texture upload): one system call takes less
// than a page fault for each fresh page. Pages already mapped in and their
// contents stay as they are; where the system cannot map pages in ahead
// they fault in as they are written.
inline void MapInForWriting(void* start, size_t bytes) {
  constexpr size_t kPage = 4096;
  if (bytes < 4 * kPage) return;
  const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~uintptr_t{kPage - 1};
  madvise(reinterpret_cast<void*>(first), reinterpret_cast<uintptr_t>(start) + bytes - first, MADV_POPULATE_WRITE);
}

class ZeroedBytes {
public:
  ZeroedBytes() = default;
  // n zero bytes; throws std::bad_alloc when there is no memory for them.
  explicit ZeroedBytes(size_t n, PageUse use = PageUse::Sparse)
      : size_(n), mapped_(MappedBytes(n, use)), dense_(use == PageUse::Dense) {
    bytes_ = Allocate(n, mapped_, dense_);
  }
  ZeroedBytes(ZeroedBytes&& other) noexcept
      : bytes_(std::exchange(other.bytes_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        mapped_(std::exchange(other.mapped_, 0)),
        dense_(std::exchange(other.dense_, false)) {}
  ZeroedBytes& operator=(ZeroedBytes&& other) noexcept {
    ZeroedBytes taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~ZeroedBytes() { Release(bytes_, mapped_, dense_); }

  uint8_t* data() { return bytes_; }
  const uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void swap(ZeroedBytes& other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    std::swap(mapped_, other.mapped_);
    std::swap(dense_, other.dense_);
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
  // Dense blocks from half a huge page on take whole huge pages: below that
  // the rounding would waste more than the faults cost.
  static constexpr size_t kHugePage = 2 * 1024 * 1024;
  static constexpr size_t kHugeFrom = kHugePage / 4;

  // The bytes mapped for a block of n: 0 for a calloc block, n rounded up to
  // whole huge pages for a large dense one.
  static size_t MappedBytes(size_t n, PageUse use) {
    if (n < kMappedFrom) return 0;
    if (use == PageUse::Dense && n >= kHugeFrom && n <= SIZE_MAX - kHugePage)
      return (n + kHugePage - 1) & ~(kHugePage - 1);
    return n;
  }

  static uint8_t* Allocate(size_t n, size_t mapped, bool dense) {
    void* p = nullptr;
    if (dense && mapped > 0 && (p = TakeKeptDenseBlock(mapped)) != nullptr) {
      std::memset(p, 0, n);
    } else if (mapped == 0) {
      if (n > 0) p = std::calloc(n, 1);
    } else if (mapped > n) {
      p = MapHugeAligned(mapped);
    } else {
      p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) p = nullptr;
    }
    if (p == nullptr && n > 0) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
  }
  // mapped bytes (whole huge pages) at a huge page's boundary, advised to be
  // backed by huge pages; the system falls back to small pages where it has
  // none or does not do huge pages.
  static void* MapHugeAligned(size_t mapped) {
    void* raw = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t{kHugePage - 1};
    if (aligned > start) munmap(raw, aligned - start);
    munmap(reinterpret_cast<void*>(aligned + mapped), kHugePage - (aligned - start));
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, mapped, MADV_HUGEPAGE);
    return block;
  }
  static void Release(uint8_t* p, size_t mapped, bool dense) {
    if (p == nullptr) return;
    if (mapped == 0)
      std::free(p);
    else if (!dense || !KeepDenseBlock(p, mapped))
      munmap(p, mapped);
  }

  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // 0: from calloc
  bool dense_ = false;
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
  explicit ZeroedArray(size_t count, PageUse use = PageUse::Sparse) : bytes_(BytesOf(count), use) {}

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

// The whole-file buffer with a cursor through which data-file readers parse
// and writers build. Every read is checked against the end of the buffer: a
// read that would run past it copies nothing, yields zeros and marks the
// buffer overrun, so a reader finishes its parse and then reports the file as
// damaged with its own failure message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// An allocator that leaves the room it makes as it is: a buffer sized for a
// file's read, or grown for an item about to be copied in, is not
// zero-filled first.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = UnfilledAllocator<U>;
  };
  UnfilledAllocator() = default;
  template <typename U>
  UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

// The bytes of a data file or save in memory.
using DataBytes = std::vector<uint8_t, UnfilledAllocator<uint8_t>>;

struct DataFileBuffer {
  DataBytes buffer;
  int32_t cursor = 0;
  bool overrun = false;

  // Copies n bytes at the cursor and advances; past the end: zeros, false.
  bool ReadItem(void* destination, size_t n);
  // Copies n bytes to the cursor and advances, growing the buffer as needed
  // (its room at least doubles, unfilled).
  void WriteItem(const void* source, size_t n);
  void WriteU8(uint8_t v) { WriteItem(&v, 1); }
  void WriteI16(int16_t v);
  void WriteI32(int32_t v);
  // A text as ReadText reads it: 32-bit length counting the zero, bytes, zero.
  void WriteText(const std::string& text);

  uint8_t ReadU8();
  int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
  int16_t ReadI16();
  uint16_t ReadU16() { return static_cast<uint16_t>(ReadI16()); }
  int32_t ReadI32();
  // A text: 32-bit length counting the terminating zero, then the bytes; the
  // string is everything up to the first zero.
  std::string ReadText();
  // A count of items of at least minItemSize bytes each: a negative count, or
  // one whose items cannot fit in what remains, marks the buffer overrun and
  // gives 0, so nothing is allocated for it.
  int32_t ReadCount(size_t minItemSize);
  // True when the buffer is not overrun, the count is not negative and its
  // items of itemSize bytes fit in what remains.
  bool CountFits(int64_t count, size_t itemSize) const {
    return !overrun && count >= 0 && static_cast<uint64_t>(count) * itemSize <= Remaining();
  }
  // Marks the buffer overrun and gives false, for a reader to return.
  bool Fail() {
    overrun = true;
    return false;
  }
  // Moves the cursor; a position outside the buffer marks it overrun.
  bool Seek(int64_t position);
  size_t Remaining() const;
  void Reset(size_t size);  // zero-filled buffer of size bytes, cursor 0, not overrun
  // A buffer of size bytes left unfilled for a read to fill; cursor 0, not
  // overrun.
  void ResetForRead(size_t size);
};

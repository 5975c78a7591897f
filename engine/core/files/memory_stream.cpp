// The memory instance of StreamOps: a read position over a caller's block.
#include "engine/core/files/streams.h"
#include "engine/core/library/heap.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

MemoryStream* AsStream(void* context) { return static_cast<MemoryStream*>(context); }

constexpr StreamOps kMemoryStreamOps = {GetMemoryStreamPosition, SeekMemoryStream,   ReadMemoryStream,
                                        QueryMemoryStreamEof,    IsMemoryStreamIdle, CloseMemoryStream};

}  // namespace

const StreamOps* GetMemoryStreamOps() { return &kMemoryStreamOps; }

// The stream refers to the caller's block without copying it, so the block must outlive the
// stream.
MemoryStream* OpenMemoryStream(const void* data, size_t size) {
  // Positions are reported as int, so a larger block could not be addressed.
  if (size > static_cast<size_t>(INT_MAX)) return nullptr;
  auto* stream = static_cast<MemoryStream*>(AllocMemory(sizeof(MemoryStream), __FILE__, __LINE__));
  if (!stream) return nullptr;
  *stream = MemoryStream{static_cast<const uint8_t*>(data), size, 0, 0};
  return stream;
}

int GetMemoryStreamPosition(void* context) { return static_cast<int>(AsStream(context)->position); }

int SeekMemoryStream(void* context, int offset, int origin) {
  MemoryStream* s = AsStream(context);
  int64_t base = 0;
  // An origin other than 1 or 2 counts from the start.
  if (origin == 1)
    base = static_cast<int64_t>(s->position);
  else if (origin == 2)
    base = static_cast<int64_t>(s->size);
  // The sum is made in 64 bits and clamped, so a seek out of range lands on an edge: in 100 bytes,
  // -10 from the end gives 90 and +20 gives 100.
  const int64_t target = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(s->size));
  s->position = static_cast<size_t>(target);
  s->endOfFile = 0;
  return 0;
}

size_t ReadMemoryStream(void* buffer, size_t elementSize, size_t count, void* context) {
  MemoryStream* s = AsStream(context);
  const size_t left = s->size - s->position;
  if (elementSize == 0) return 0;
  // With 10 bytes and 4-byte elements, a read of three returns 2 and stops at 8; the next finds 2
  // bytes left, returns 0 and sets the flag.
  if (left < elementSize) {  // at the end, or only part of an element left
    s->endOfFile = 1;
    return 0;
  }
  // Bounding the count by division first keeps the product below from overflowing.
  const size_t elements = std::min(count, left / elementSize);
  const size_t bytes = elements * elementSize;
  // A count of 0 leaves the end flag as it was.
  if (bytes == 0) return 0;
  std::memcpy(buffer, s->data + s->position, bytes);
  s->position += bytes;
  s->endOfFile = 0;
  return elements;
}

int QueryMemoryStreamEof(void* context) { return AsStream(context)->endOfFile; }

int IsMemoryStreamIdle(void* /*context*/) { return 1; }

int CloseMemoryStream(void* context) {
  // Only the stream record is freed; the data block stays with the caller.
  FreeMemory(context);
  return 0;
}

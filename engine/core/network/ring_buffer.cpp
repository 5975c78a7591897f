/*
 * Stores bytes in a circular block that grows on demand. Appending first makes room through
 * GrowRingBuffer, then copies in at the write position; reading copies out from the read position.
 * Both advance their position modulo the capacity, and dataLength alone tells a full ring from an
 * empty one.
 */
#include "engine/core/network/ring_buffer.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/log.h"
#include "engine/core/network/network_texts.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// Copies size bytes into the ring at position, wrapping at its end.
void CopyIn(RingBuffer& ring, int position, const char* from, int size) {
  // With capacity 10, position 8 and size 5, 2 bytes go to the end and 3 to the start.
  const int first = std::min(size, ring.capacity - position);
  std::memcpy(ring.data + position, from, static_cast<size_t>(first));
  std::memcpy(ring.data, from + first, static_cast<size_t>(size - first));
}

// Copies size bytes out of the ring from position, wrapping at its end.
void CopyOut(const RingBuffer& ring, int position, char* to, int size) {
  const int first = std::min(size, ring.capacity - position);
  std::memcpy(to, ring.data + position, static_cast<size_t>(first));
  std::memcpy(to + first, ring.data, static_cast<size_t>(size - first));
}

}  // namespace

void NormaliseRingBuffer(RingBuffer* ring) {
  if (ring->readPosition == ring->capacity) ring->readPosition = 0;
  if (ring->writePosition == ring->capacity) ring->writePosition = 0;
}

int GrowRingBuffer(RingBuffer* ring, int wanted) {
  // Summed in 64 bits, so a large length cannot overflow before the INT_MAX test below. Holding
  // 100 bytes and wanting 500 more with capacity 400 needs 600, so 1600 are allocated.
  const int64_t needed = int64_t{ring->dataLength} + wanted;
  if (ring->capacity >= needed) return 0;
  const int64_t size = needed + 1000;
  char* block =
      size <= INT_MAX ? static_cast<char*>(AllocMemory(static_cast<size_t>(size), "RingBuffer", __LINE__)) : nullptr;
  if (block == nullptr) {
    FreeRingBuffer(ring);
    WriteLogFormat(kLogRingRegrowFailed, static_cast<int>(std::min<int64_t>(size, INT_MAX)));
    return -1;
  }
  // Wrapped data is straightened into the new block, so this has to run before the old block is
  // freed and the positions change.
  if (ring->dataLength > 0) CopyOut(*ring, ring->readPosition, block, ring->dataLength);
  if (ring->data) FreeMemory(ring->data);
  ring->data = block;
  ring->capacity = static_cast<int>(size);
  ring->readPosition = 0;
  ring->writePosition = ring->dataLength;
  return 0;
}

int AppendRingBuffer(RingBuffer* ring, const void* data, int size) {
  if (size < 0) return -1;
  if (GrowRingBuffer(ring, size) != 0) {
    WriteLogFormat(kLogRingAppendFailed, size);
    return -1;
  }
  // An empty ring may still have capacity 0 here, and the modulo below would then divide by zero.
  if (size == 0) return 0;
  CopyIn(*ring, ring->writePosition, static_cast<const char*>(data), size);
  ring->writePosition = (ring->writePosition + size) % ring->capacity;
  ring->dataLength += size;
  return 0;
}

int ReadRingBuffer(RingBuffer* ring, void* out, int size, bool peek) {
  if (size < 0 || ring->dataLength < size) return -1;
  // Returns before the modulo for the same reason.
  if (size == 0) return 0;
  CopyOut(*ring, ring->readPosition, static_cast<char*>(out), size);
  if (peek) return 0;
  ring->readPosition = (ring->readPosition + size) % ring->capacity;
  ring->dataLength -= size;
  return 0;
}

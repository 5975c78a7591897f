#include "engine/core/archive/archive_lz.h"

#include <cstring>

namespace {

uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Copies a match whose source may overlap its destination: the repeated
// pattern grows by doubling, so long runs at short distances stay fast.
void CopyMatch(uint8_t* out, size_t distance, size_t length) {
  const uint8_t* from = out - distance;
  if (distance >= length) {
    memcpy(out, from, length);
    return;
  }
  size_t done = 0;
  while (done < length) {
    size_t chunk = distance + done < length - done ? distance + done : length - done;
    memcpy(out + done, from, chunk);  // [from, from+chunk) is already written
    done += chunk;
  }
}

}  // namespace

int64_t ArchiveLzDecodedSize(const uint8_t* source, size_t sourceSize) {
  if (!source || sourceSize < kArchiveLzHeaderSize) return -1;
  return Load32(source);
}

uint64_t ArchiveLzMaxDecodedSize(size_t storedSize) {
  constexpr uint64_t kLongestMatch = (255 >> 3) + 4 + (255 << 5);
  if (storedSize < kArchiveLzHeaderSize) return 0;
  return (uint64_t{storedSize} - kArchiveLzHeaderSize + 3) / 4 * kLongestMatch;
}

int64_t DecodeArchiveLz(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t capacity) {
  int64_t announced = ArchiveLzDecodedSize(source, sourceSize);
  if (announced < 0) return -1;
  size_t decodedSize = static_cast<size_t>(announced);
  size_t storedSize = Load32(source + 4);
  if (storedSize < kArchiveLzHeaderSize || storedSize > sourceSize || decodedSize > capacity) {
    return -1;
  }
  const uint8_t escape = source[8];
  const uint8_t* in = source + kArchiveLzHeaderSize;
  const uint8_t* end = source + storedSize;
  size_t out = 0;
  while (in < end) {
    if (*in != escape) {
      // A run of literals up to the next escape byte: short runs by hand,
      // long ones with memchr.
      const uint8_t* stop = in;
      const uint8_t* shortEnd = end - in > 16 ? in + 16 : end;
      while (stop < shortEnd && *stop != escape) ++stop;
      if (stop == shortEnd && stop < end) {
        const void* next = memchr(stop, escape, static_cast<size_t>(end - stop));
        stop = next ? static_cast<const uint8_t*>(next) : end;
      }
      size_t run = static_cast<size_t>(stop - in);
      if (run > decodedSize - out) return -1;
      memcpy(destination + out, in, run);
      out += run;
      in += run;
      continue;
    }
    if (end - in < 2) return -1;
    uint8_t code = in[1];
    in += 2;
    if (code == escape) {
      if (out == decodedSize) return -1;
      destination[out++] = escape;
      continue;
    }
    if (code > escape) --code;
    size_t length = (code >> 3) + 4u;
    if (code & 4) {
      if (in == end) return -1;
      length += size_t{*in++} << 5;
    }
    size_t fieldSize = (code & 3) + 1u;
    if (fieldSize == 4 || static_cast<size_t>(end - in) < fieldSize) return -1;
    size_t distance = 0;
    for (size_t i = 0; i < fieldSize; ++i) distance |= size_t{in[i]} << (8 * i);
    distance += 1;
    in += fieldSize;
    if (distance > out || length > decodedSize - out) return -1;
    if (length <= 16 && distance >= 16 && decodedSize - out >= 16) {
      // Short match with room behind it: one fixed 16-byte copy; the bytes
      // past the match are rewritten by what follows.
      memcpy(destination + out, destination + out - distance, 16);
    } else {
      CopyMatch(destination + out, distance, length);
    }
    out += length;
  }
  return out == decodedSize ? announced : -1;
}

/*
 * Packs bytes into literals and copies of earlier bytes, and unpacks them again. The compressor
 * picks the byte that introduces matches, then moves greedily through the input; the unpacker
 * takes that byte from the header. Both accept a null destination first, so a caller can learn the
 * size to allocate.
 */
#include "game/data/files/data_compress.h"

#include <cstring>

namespace {

constexpr size_t kHeaderSize = 12;
// Leaves room for skipping the escape value in a distance byte: 254 becomes at most 255.
constexpr size_t kMaxDistance = 254;

void Store32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Load32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

// The rarest byte value, the lowest on a tie.
uint8_t ChooseEscape(const uint8_t* source, size_t length) {
  // A literal escape byte is written twice, so the rarest value costs least.
  size_t counts[256] = {};
  for (size_t i = 0; i < length; ++i) ++counts[source[i]];
  int best = 0;
  for (int v = 1; v < 256; ++v) {
    if (counts[v] < counts[best]) best = v;
  }
  return static_cast<uint8_t>(best);
}

}  // namespace

size_t CompressData(const uint8_t* source, size_t length, uint8_t* destination) {
  const uint8_t escape = ChooseEscape(source, length);
  size_t out = kHeaderSize;
  auto put = [&](uint8_t b) {
    if (destination) destination[out] = b;
    ++out;
  };
  for (size_t p = 0; p < length;) {
    size_t bestLength = 0, bestDistance = 0;
    for (size_t d = 1; d <= kMaxDistance && d <= p; ++d) {
      size_t m = 0;
      while (m < d && p + m < length && source[p + m] == source[p + m - d]) ++m;
      // A match code takes three bytes, so shorter runs would save nothing; the strict comparison
      // keeps the nearest of equal matches.
      if (m >= 4 && m > bestLength) {
        bestLength = m;
        bestDistance = d;
      }
    }
    if (bestLength) {
      put(escape);
      // Distances at or above the escape move up by one, so this byte never reads as a doubled
      // literal: with escape 7, distance 7 is stored as 8.
      put(static_cast<uint8_t>(bestDistance >= escape ? bestDistance + 1 : bestDistance));
      put(static_cast<uint8_t>(bestLength));
      p += bestLength;
    } else {
      put(source[p]);
      if (source[p] == escape) put(escape);
      ++p;
    }
  }
  // The total is known only now. The eight bytes abcdabcd give four literals and one match code,
  // 19 bytes with the header.
  if (destination) {
    Store32(destination, static_cast<uint32_t>(length));
    Store32(destination + 4, static_cast<uint32_t>(out));
    Store32(destination + 8, escape);
  }
  return out;
}

int64_t DecompressData(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t capacity) {
  if (sourceSize < kHeaderSize) return -1;
  const size_t length = Load32(source);
  if (!destination) return static_cast<int64_t>(length);
  const size_t stored = Load32(source + 4);
  const uint32_t escapeValue = Load32(source + 8);
  if (stored < kHeaderSize || stored > sourceSize || length > capacity || escapeValue > 255) {
    return -1;
  }
  const auto escape = static_cast<uint8_t>(escapeValue);
  size_t out = 0;
  for (size_t in = kHeaderSize; in < stored;) {
    uint8_t b = source[in++];
    if (b != escape) {
      if (out == length) return -1;
      destination[out++] = b;
      continue;
    }
    if (in == stored) return -1;
    uint8_t a = source[in++];
    if (a == escape) {
      if (out == length) return -1;
      destination[out++] = escape;
      continue;
    }
    if (in == stored) return -1;
    size_t distance = a > escape ? a - 1u : a;
    size_t count = source[in++];
    if (distance == 0 || distance > out || count > length - out) return -1;
    // Copied byte by byte because a count above the distance repeats bytes written in this same
    // loop.
    for (size_t i = 0; i < count; ++i, ++out) destination[out] = destination[out - distance];
  }
  return out == length ? static_cast<int64_t>(length) : -1;
}

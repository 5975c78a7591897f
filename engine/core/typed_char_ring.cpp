/*
 * Buffers typed bytes first in, first out, in a fixed ring. One slot stays empty so that equal
 * positions mean an empty ring, which leaves room for 1024 bytes; a push into a full ring drops
 * the new byte.
 */
#include "engine/core/typed_char_ring.h"

namespace {

constexpr int kPositions = 1025;

struct TypedCharRing {
  unsigned char bytes[kPositions] = {};
  int read = 0;
  int write = 0;
};

TypedCharRing g_ring;

int Next(int position) { return position + 1 == kPositions ? 0 : position + 1; }

}  // namespace

bool TypedCharRingHasRoom() { return Next(g_ring.write) != g_ring.read; }

int PushTypedChar(unsigned char byte) {
  if (!TypedCharRingHasRoom()) return -1;
  g_ring.bytes[g_ring.write] = byte;
  g_ring.write = Next(g_ring.write);
  return 0;
}

bool TakeTypedByte(unsigned char* byte) {
  if (g_ring.read == g_ring.write) return false;
  *byte = g_ring.bytes[g_ring.read];
  g_ring.read = Next(g_ring.read);
  return true;
}

void ClearTypedChars() { g_ring.read = g_ring.write = 0; }

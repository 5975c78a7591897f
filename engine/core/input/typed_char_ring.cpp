/*
 * A fixed circular buffer hands typed bytes on in the order they came. Pushing moves only the
 * write index and taking only the read index; equal indices mean empty.
 */
#include "engine/core/input/typed_char_ring.h"

#include "platform/sjis.h"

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

// One position stays free, because a write index that caught up with read would look empty: at
// read 0 and write 1024, Next gives 0 and the ring is full.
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

int TakeTypedChar(unsigned char character[2]) {
  if (g_ring.read == g_ring.write) return 0;
  const unsigned char first = g_ring.bytes[g_ring.read];
  if (!IsSjisLeadByte(first)) {
    character[0] = first;
    g_ring.read = Next(g_ring.read);
    return 1;
  }
  const int trail = Next(g_ring.read);
  if (trail == g_ring.write) return 0;
  character[0] = first;
  character[1] = g_ring.bytes[trail];
  g_ring.read = Next(trail);
  return 2;
}

void ClearTypedChars() { g_ring.read = g_ring.write = 0; }

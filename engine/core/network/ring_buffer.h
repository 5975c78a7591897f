// A growable ring of bytes, as the network layer keeps its send and receive
// data. A position equal to the capacity is taken as 0.
#pragma once

struct RingBuffer {
  char* data;  // a block from AllocMemory, or null
  int readPosition;
  int writePosition;
  int dataLength;
  int capacity;
};

// Positions equal to the capacity set to 0.
void NormaliseRingBuffer(RingBuffer* ring);
// Makes room for wanted more bytes. Nothing while the capacity holds them;
// else the capacity becomes data length + wanted + 1000 and the data moves
// to the start of the new block. 0, or -1 after a failed allocation (or a
// size past the int range): the ring is then freed and cleared, and the
// size tried is logged.
int GrowRingBuffer(RingBuffer* ring, int wanted);
// Appends size bytes, growing the ring when needed. 0, or -1 (logged) when
// it could not grow; a negative size is refused.
int AppendRingBuffer(RingBuffer* ring, const void* data, int size);
// Copies size bytes from the front of the ring; unless peeking, removes
// them. -1 when the ring holds fewer (or size is negative).
int ReadRingBuffer(RingBuffer* ring, void* out, int size, bool peek);

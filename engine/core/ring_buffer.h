// A growable ring of bytes, as the network layer keeps its send and receive
// data. A position equal to the capacity is taken as 0.
#pragma once

struct RingBuffer {
  char* data;          // a block from AllocMemory, or null
  int readPosition;
  int writePosition;
  int dataLength;
  int capacity;
};

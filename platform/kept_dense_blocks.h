// Freed dense blocks of fresh pages (platform/zeroed_bytes.h), kept for the
// next block of the same mapped size: surfaces come and go in a few sizes
// (a texture freed and another of its size made, a shown frame's buffer
// handed back and forth), and a block whose pages are already mapped in is
// cleared far faster than fresh pages take their first faults. At most 16
// blocks and 32 MB are kept; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// A kept block of exactly `mapped` bytes, holding what its last user left;
// null when none is kept.
uint8_t* TakeKeptDenseBlock(size_t mapped);
// Keeps a freed block of `mapped` bytes; false when there is no room for it
// (the caller gives it back to the system).
bool KeepDenseBlock(uint8_t* block, size_t mapped);

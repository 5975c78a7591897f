// Freed dense blocks of fresh pages (platform/zeroed_bytes.h), kept for the
// next block of the same mapped size: surfaces come and go in a few sizes
// (a texture freed and another of its size made, a shown frame's buffer
// handed back and forth), and a block whose pages are already mapped in is
// cleared far faster than fresh pages take their first faults. A kept block
// may be known to hold only zeros (one the warm-up mapped in fresh,
// platform/dense_block_warm_up.h): its taker need not clear it. At most 16
// blocks and 32 MB are kept; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

// A kept block of exactly `mapped` bytes, holding what its last user left;
// null when none is kept.
uint8_t* TakeKeptDenseBlock(size_t mapped);
// A kept block of exactly `mapped` bytes whose first `bytes` (at most
// `mapped`) are zeros: cleared here unless it is known to hold only zeros.
// Null when none is kept.
uint8_t* TakeZeroedDenseBlock(size_t mapped, size_t bytes);
// Keeps a freed block of `mapped` bytes; `zeroed` says it holds only zeros.
// False when there is no room for it (the caller gives it back to the
// system).
bool KeepDenseBlock(uint8_t* block, size_t mapped, bool zeroed = false);
// Whether a block of `mapped` bytes would be kept now.
bool RoomForDenseBlock(size_t mapped);
// Gives every kept block back to the system (munmap).
void FreeKeptDenseBlocks();

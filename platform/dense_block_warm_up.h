// Dense blocks mapped in ahead, on a worker thread, for a start that is about
// to take them: the first write to a fresh page costs a page fault and the
// clearing of the page (milliseconds for a fresh huge page on some systems),
// and a start makes a dozen surfaces, textures and sound buffers at once. The
// worker maps blocks of fresh pages, maps their pages in and hands them to
// the kept dense blocks (platform/kept_dense_blocks.h) as known to hold only
// zeros, while the start does work that needs none of them. A taker never
// waits for the worker: a block not ready yet is made fresh as without the
// warm-up. The worker stops at the first block that is refused (no room
// among the kept blocks, no memory). Called from one thread.
#pragma once

#include <cstddef>

// Starts the worker on `count` blocks of `mapped` bytes, after the end of any
// earlier warm-up; starts none where the system's free memory is less than 8
// times what they take.
void StartDenseBlockWarmUp(size_t mapped, int count);
// Waits for the worker to finish; the blocks it made stay kept.
void FinishDenseBlockWarmUp();
// Stops the worker, waits for it, and gives every kept dense block back to
// the system.
void EndDenseBlockWarmUp();

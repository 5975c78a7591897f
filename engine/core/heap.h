// The tracked heap: every library allocation carries a 64-byte header that
// records where it was made, links it into the list of live blocks and guards
// itself, so the log can report totals, trace allocations, detect damaged
// headers and list every block still alive at library end.
#pragma once

#include <cstddef>

void* AllocMemory(size_t size, const char* name, int line);
void* AllocZeroedMemory(size_t size, const char* name, int line);
int FreeMemory(void* block);

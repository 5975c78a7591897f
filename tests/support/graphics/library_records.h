// The library's records put back as at process start, so that whole starts
// and ends of the library follow each other in one process (tests and
// benchmarks that start the player more than once).
#pragma once

void ResetLibraryRecords();

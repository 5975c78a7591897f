// The small byte-oriented LZ77 compressor of the data-file toolbox: a 12-byte
// header (uncompressed length, compressed size including the header, escape
// byte), then literals and escape-introduced matches of 4 to 253 bytes at
// distances of 1 to 254.
#pragma once

#include <cstddef>
#include <cstdint>

// The compressed size including the header; with a null destination only
// the size is computed. The destination must hold that many bytes.
size_t CompressData(const uint8_t* source, size_t length, uint8_t* destination);

// The uncompressed length; with a null destination only that. Returns -1 for
// damaged data: a header that does not fit, a stored size beyond the source,
// output beyond the capacity or the announced length, a match reaching
// before the start, or a code cut short.
int64_t DecompressData(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t capacity);

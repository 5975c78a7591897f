// The archive's own LZ format: a 9-byte header (decoded size, stored size
// including the header, escape byte) and a code stream of literals and
// matches introduced by the escape byte.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kArchiveLzHeaderSize = 9;

// The decoded size the header announces, or -1 when the stored bytes cannot
// hold a header.
int64_t ArchiveLzDecodedSize(const uint8_t* source, size_t sourceSize);

// The most that stored bytes of that size can decode to: the longest match
// (8195 bytes) takes 4 code bytes. An entry claiming more is damaged, and is
// refused before its decoded size is allocated.
uint64_t ArchiveLzMaxDecodedSize(size_t storedSize);

// Decodes into destination, which holds capacity bytes. Returns the decoded
// size, or -1 when the data is damaged: a header that does not fit the stored
// bytes or the capacity, a code stream that ends inside a code, a match that
// reaches before the start or past the decoded size, or output shorter than
// announced. Never reads or writes outside the two buffers.
int64_t DecodeArchiveLz(const uint8_t* source, size_t sourceSize, uint8_t* destination, size_t capacity);

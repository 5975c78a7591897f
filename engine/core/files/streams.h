// StreamOps: the six stream operations through which image, sound and movie
// decoders read, over library files or over blocks of memory.
#pragma once

#include <cstddef>
#include <cstdint>

struct StreamOps {
  int (*tell)(void* context);
  int (*seek)(void* context, int offset, int origin);  // origin 0 start, 1 current, 2 end
  size_t (*read)(void* buffer, size_t elementSize, size_t count, void* context);
  int (*eof)(void* context);
  int (*idle)(void* context);
  int (*close)(void* context);
};

// Over files of the file function table: the context carries the file handle.
const StreamOps* GetFileStreamOps();
void* FileStreamContext(int fileHandle);
int FileHandleOfStreamContext(void* context);

// Over a block of memory that stays the caller's.
struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t position;
  int endOfFile;
};
const StreamOps* GetMemoryStreamOps();

// A stream over size bytes at data; null when memory is short or the block is
// larger than the int positions of a stream can name.
MemoryStream* OpenMemoryStream(const void* data, size_t size);
int GetMemoryStreamPosition(void* context);
// The target is clamped to 0..size; clears the end flag. Returns 0.
int SeekMemoryStream(void* context, int offset, int origin);
// Reads whole elements only: count of them when they remain, else the whole
// elements that remain. With less than one element left nothing is copied,
// the end flag is set and 0 returned.
size_t ReadMemoryStream(void* buffer, size_t elementSize, size_t count, void* context);
int QueryMemoryStreamEof(void* context);
int IsMemoryStreamIdle(void* context);
// Frees the stream; the data block stays the caller's.
int CloseMemoryStream(void* context);

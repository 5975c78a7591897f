/*
 * Reads and writes little-endian numbers and length-prefixed texts at a cursor in one byte vector.
 * Numbers go through ReadItem and WriteItem, which do the bounds check or the growth, while
 * ReadText checks its own length. Once set, overrun makes later reads yield zeros or empty texts
 * until a reset, so callers can test it after a run of reads.
 */
#include "game/data/files/data_file_buffer.h"

#include <cstring>

size_t DataFileBuffer::Remaining() const {
  if (cursor < 0 || static_cast<size_t>(cursor) > buffer.size()) return 0;
  return buffer.size() - static_cast<size_t>(cursor);
}

void DataFileBuffer::Reset(size_t size) {
  buffer.assign(size, 0);
  cursor = 0;
  overrun = false;
}

void DataFileBuffer::ResetForRead(size_t size) {
  // Emptied first so that growing does not copy the old contents.
  buffer.clear();
  buffer.resize(size);
  cursor = 0;
  overrun = false;
}

bool DataFileBuffer::ReadItem(void* destination, size_t n) {
  // With 3 bytes left ReadI32 gives 0, and a ReadU8 after it also gives 0: the cursor has not
  // moved, but overrun blocks it.
  if (overrun || n > Remaining()) {
    overrun = true;
    if (n) memset(destination, 0, n);
    return false;
  }
  if (n) memcpy(destination, buffer.data() + cursor, n);
  cursor += static_cast<int32_t>(n);
  return true;
}

void DataFileBuffer::WriteItem(const void* source, size_t n) {
  // Writing inside the buffer overwrites and does not shorten it. The source must not point into
  // the buffer, since growing may move it.
  size_t end = static_cast<size_t>(cursor) + n;
  if (end > buffer.size()) buffer.resize(end);
  if (n) memcpy(buffer.data() + cursor, source, n);
  cursor = static_cast<int32_t>(end);
}

void DataFileBuffer::WriteI16(int16_t v) {
  const uint16_t u = static_cast<uint16_t>(v);
  const uint8_t b[2] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
  WriteItem(b, 2);
}

void DataFileBuffer::WriteI32(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
  WriteItem(b, 4);
}

void DataFileBuffer::WriteText(const std::string& text) {
  WriteI32(static_cast<int32_t>(text.size() + 1));
  WriteItem(text.c_str(), text.size() + 1);
}

uint8_t DataFileBuffer::ReadU8() {
  uint8_t v;
  ReadItem(&v, 1);
  return v;
}

int16_t DataFileBuffer::ReadI16() {
  uint8_t b[2];
  ReadItem(b, 2);
  return static_cast<int16_t>(b[0] | (b[1] << 8));
}

int32_t DataFileBuffer::ReadI32() {
  uint8_t b[4];
  ReadItem(b, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

std::string DataFileBuffer::ReadText() {
  int32_t length = ReadI32();
  if (overrun) return {};
  if (length < 0 || static_cast<size_t>(length) > Remaining()) {
    overrun = true;
    return {};
  }
  const char* start = reinterpret_cast<const char*>(buffer.data() + cursor);
  cursor += length;
  // The cursor has passed the whole stored length even when the text ends sooner: 5 bytes holding
  // ab, a zero and two more give ab.
  return std::string(start, strnlen(start, static_cast<size_t>(length)));
}

int32_t DataFileBuffer::ReadCount(size_t minItemSize) {
  const int32_t count = ReadI32();
  if (!CountFits(count, minItemSize)) {
    overrun = true;
    return 0;
  }
  return count;
}

bool DataFileBuffer::Seek(int64_t position) {
  // The position just past the last byte is allowed. A failed seek leaves the cursor alone, and a
  // good one does not clear overrun.
  if (position < 0 || static_cast<uint64_t>(position) > buffer.size()) {
    overrun = true;
    return false;
  }
  cursor = static_cast<int32_t>(position);
  return true;
}

#include "engine/core/files/text_line_reader.h"

#include "engine/core/files/file_table.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <cstddef>

int ReadTextLine(char* buffer, int size, int handle) {
  if (!buffer || size <= 0) return -1;
  if (QueryLibraryFileEof(handle)) return -1;
  const int start = TellLibraryFile(handle);
  const size_t wanted = static_cast<size_t>(size) - 1;
  const size_t got = ReadLibraryFile(buffer, 1, wanted, handle);
  while (!IsLibraryFileIdle(handle)) Sleep(0);
  if (got == 0) return -1;
  // A read shorter than asked for met the end of the file: nothing follows
  // the bytes in the buffer.
  const bool fileEndsHere = got < wanted;

  size_t i = 0;
  while (i < got) {
    const unsigned char c = static_cast<unsigned char>(buffer[i]);
    if (c == '\0') break;
    if (IsSjisLeadByte(c) && i + 1 < got) {
      i += 2;
      continue;
    }
    if (IsSjisLeadByte(c)) {
      // The pair reaches past the bytes read. Read it again next time, unless
      // nothing can follow (the file ends, or the buffer holds only this
      // byte): then the lone byte counts as a character of its own, so the
      // reader always moves on.
      if (fileEndsHere || i == 0) {
        ++i;
        continue;
      }
      SeekLibraryFile(handle, start + static_cast<int>(i), kSeekFromStart);
      break;
    }
    if (c == '\r' && i + 1 < got && buffer[i + 1] == '\n') {
      SeekLibraryFile(handle, start + static_cast<int>(i) + 2, kSeekFromStart);
      break;
    }
    if (c == '\r' && i + 1 == got && !fileEndsHere) {
      // A CR as the last byte read may be the first half of a CR LF: look at
      // the next byte, so the line neither keeps the CR nor hands its LF to
      // the next line.
      char next = 0;
      const size_t peeked = ReadLibraryFile(&next, 1, 1, handle);
      while (!IsLibraryFileIdle(handle)) Sleep(0);
      if (peeked == 1 && next == '\n') break;
      if (peeked == 1) SeekLibraryFile(handle, start + static_cast<int>(got), kSeekFromStart);
    }
    ++i;
  }
  buffer[i] = '\0';
  return static_cast<int>(i);
}

#include "engine/core/routines/text_routines.h"

#include "platform/sjis.h"

#include <cstdio>
#include <cstring>

void CopyString(char* destination, const char* source) { std::memcpy(destination, source, std::strlen(source) + 1); }

void AppendString(char* destination, const char* source) { CopyString(destination + std::strlen(destination), source); }

const char* FindCharMultiByte(const char* text, char c) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsSjisLeadByte(static_cast<unsigned char>(*p))) {
      if (*++p == '\0') return nullptr;  // lone lead byte at the end
      continue;
    }
    if (*p == c) return p;
  }
  return nullptr;
}

char* FindCharMultiByte(char* text, char c) {
  return const_cast<char*>(FindCharMultiByte(static_cast<const char*>(text), c));
}

int CompareStrings(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 0 : 1; }

int CompareStringsN(const char* a, const char* b, size_t n) { return std::memcmp(a, b, n) == 0 ? 0 : 1; }

void UpperCaseMultiByte(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    if (IsSjisLeadByte(static_cast<unsigned char>(*p))) {
      if (*++p == '\0') return;
      continue;
    }
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
}

size_t WholeCharactersWithin(std::string_view text, size_t limit) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = at + (IsSjisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1);
    if (next > limit) break;
    at = next;
  }
  return at;
}

void SetBytes(void* destination, int value, size_t count) { std::memset(destination, value, count); }

int CompareBytes(const void* a, const void* b, size_t count) { return std::memcmp(a, b, count) == 0 ? 0 : 1; }

void* CopyBytes(void* destination, const void* source, size_t count) {
  // memmove: a forward copy for the blocks this is meant for, and still
  // defined should a caller pass overlapping ones.
  return std::memmove(destination, source, count);
}

void MoveBytes(void* destination, const void* source, size_t count) {
  // Same result as copying forward when the source lies above the
  // destination and backward otherwise.
  std::memmove(destination, source, count);
}

int FormatStringV(char* buffer, size_t size, const char* format, va_list args) {
  if (size == 0) return 0;
  const int wanted = std::vsnprintf(buffer, size, format, args);
  if (wanted < 0) {
    buffer[0] = '\0';
    return -1;
  }
  if (static_cast<size_t>(wanted) < size) return wanted;
  // Cut to fit; a double-byte character cut in half loses its lead byte too.
  size_t length = size - 1;
  for (size_t i = 0; i < length; ++i) {
    if (!IsSjisLeadByte(static_cast<unsigned char>(buffer[i]))) continue;
    if (i + 1 == length) {
      length = i;
      buffer[length] = '\0';
    }
    ++i;
  }
  return static_cast<int>(length);
}

int FormatString(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatStringV(buffer, size, format, args);
  va_end(args);
  return 0;
}

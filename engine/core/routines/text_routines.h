// Text and memory routines of the library. Text is Shift-JIS: the routines
// that search or change characters step over double-byte characters (lead
// byte 0x81-0x9F or 0xE0-0xFC), and a lone lead byte at the end of a text
// ends the scan at the NUL.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string_view>

// Copies source up to and including its NUL. The destination must hold it.
void CopyString(char* destination, const char* source);
// Copies source, with its NUL, behind the NUL of destination.
void AppendString(char* destination, const char* source);
// The first single-byte character equal to c, or null; trail bytes of
// double-byte characters never match.
const char* FindCharMultiByte(const char* text, char c);
char* FindCharMultiByte(char* text, char c);
// 0 when equal, 1 otherwise (no ordering).
int CompareStrings(const char* a, const char* b);
// 0 when the first n bytes are equal, 1 otherwise. Compares exactly n bytes,
// a NUL and what follows it included, so both must hold n bytes.
int CompareStringsN(const char* a, const char* b, size_t n);
// In place: a-z become A-Z; double-byte characters are left as they are.
void UpperCaseMultiByte(char* text);

// The length of the longest start of text made of whole characters that
// fits in limit bytes (a lead byte at the very end counts as a character).
size_t WholeCharactersWithin(std::string_view text, size_t limit);

void SetBytes(void* destination, int value, size_t count);
// 0 when the blocks are equal, 1 otherwise.
int CompareBytes(const void* a, const void* b, size_t count);
// Copies a block that does not overlap the destination; returns destination.
void* CopyBytes(void* destination, const void* source, size_t count);
// Copies a block that may overlap the destination.
void MoveBytes(void* destination, const void* source, size_t count);

// printf-style formatting into buffer, which holds size bytes: the text is
// cut to fit (never inside a double-byte character) and always
// NUL-terminated; nothing is written when size is 0.
// Returns the count of bytes written without the NUL, or -1 for a format
// error.
int FormatStringV(char* buffer, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
// As FormatStringV; returns 0.
int FormatString(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

/*
 * Turns spelled-out text into raw bytes in one left-to-right pass, where each branch moves the
 * index past exactly what it consumed.
 */
#include "tests/support/game_files/hex_bytes.h"

#include <cctype>
#include <stdexcept>

namespace {
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument(std::string("not a hex digit: ") + c);
}
}  // namespace

std::string HexBytes(std::string_view spelled) {
  std::string bytes;
  size_t i = 0;
  while (i < spelled.size()) {
    const char c = spelled[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '\'') {
      const size_t end = spelled.find('\'', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unclosed quote");
      // Quoted bytes are copied unread, so spaces and hex digits inside the quotes stay literal.
      bytes.append(spelled.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      if (i + 1 >= spelled.size()) throw std::invalid_argument("odd hex digit");
      // The two digits must be adjacent: "1F" gives 1 * 16 + 15 = 31, while "1 F" throws on the
      // space.
      bytes += static_cast<char>(Digit(c) * 16 + Digit(spelled[i + 1]));
      i += 2;
    }
  }
  return bytes;
}

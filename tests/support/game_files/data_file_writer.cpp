/*
 * Fills a header with a pattern, sets the key and check bytes over it, and appends a scrambled
 * copy of the body. The check byte sums the plain body, so it does not depend on the keys.
 */
#include "tests/support/game_files/data_file_writer.h"

namespace {

// The runtime random generator, one draw per visited byte.
void XorStream(std::string& body, uint8_t seed, size_t stride) {
  uint32_t state = seed;
  for (size_t p = 0; p < body.size(); p += stride) {
    state = state * 214013u + 2531011u;
    int r = static_cast<int>((state >> 16) & 0x7FFF);
    // Of the 15 bits in r the mask keeps only the top three, so the XOR value is 0 to 7: r =
    // 0x5A3C gives 5, and a byte's upper five bits never change.
    body[p] = static_cast<char>(body[p] ^ ((r & 0xFF000) / 4096));
  }
}

}  // namespace

void ScrambleFixtureBody(std::string& body, const uint8_t key[3]) {
  if (key[0] == 0 && key[1] == 0 && key[2] == 0) return;
  XorStream(body, key[0], 1);
  XorStream(body, key[1], 2);
  XorStream(body, key[2], 5);
}

std::string WriteDataFile(const std::string& body, const DataFileHeaderForm& header, const DataFileKeys& keys) {
  std::string file(static_cast<size_t>(header.size), '\0');
  for (int i = 0; i < header.size; ++i) file[i] = static_cast<char>(0x40 + i * 3);  // filler
  unsigned sum = 0;
  for (char c : body) sum += static_cast<uint8_t>(c);
  for (int i = 0; i < 3; ++i) {
    file[header.keyAt[i]] = static_cast<char>(keys.key[i]);
    file[header.checkAt[i]] = 0;
  }
  file[header.checkAt[0]] = static_cast<char>(keys.check >= 0 ? keys.check : sum & 0xFF);
  std::string scrambled = body;
  ScrambleFixtureBody(scrambled, keys.key);
  return file + scrambled;
}

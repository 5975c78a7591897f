// Little-endian byte building for the fixture writers, and writing a fixture
// file to disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ByteWriter {
public:
  void U8(uint8_t v) { bytes_ += static_cast<char>(v); }
  void U16(uint16_t v) { Little(v, 2); }
  void U32(uint32_t v) { Little(v, 4); }
  void U64(uint64_t v) { Little(v, 8); }
  void Bytes(std::string_view b) { bytes_.append(b); }
  // A data-file text: 32-bit length counting the terminating zero, the bytes, the zero.
  void Text(std::string_view text) {
    U32(static_cast<uint32_t>(text.size() + 1));
    Bytes(text);
    U8(0);
  }
  size_t Size() const { return bytes_.size(); }
  // Overwrites 4 bytes already written (offsets known only later).
  void Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>(v >> (8 * i));
  }
  std::string Take() { return std::move(bytes_); }
  const std::string& View() const { return bytes_; }

private:
  void Little(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_ += static_cast<char>(v >> (8 * i));
  }
  std::string bytes_;
};

// The 4 little-endian bytes of v, for fixtures spelled as strings.
inline std::string Le32Bytes(uint32_t v) {
  ByteWriter bytes;
  bytes.U32(v);
  return bytes.Take();
}

// Writes bytes to a disk path (creating its folders); throws on failure.
void WriteFixtureFile(const std::string& diskPath, std::string_view bytes);

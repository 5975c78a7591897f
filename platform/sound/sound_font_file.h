// The SoundFont file as the synthesiser's loader reads it: through a file
// descriptor and a buffer of its own, never a stdio stream. A load that a
// process's end leaves running (platform/sound/midi_player.h) so shares
// nothing with what the end takes down: the end flushes and unbuffers
// every stdio stream, and would do it under a load's feet. Reads and seeks
// stay within the file as it was when opened.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class SoundFontFile {
public:
  // Null when the file does not open or is no regular file.
  static std::unique_ptr<SoundFontFile> Open(const char* path);
  ~SoundFontFile();
  SoundFontFile(const SoundFontFile&) = delete;
  SoundFontFile& operator=(const SoundFontFile&) = delete;

  // Exactly count bytes from the position on, which moves past them; false
  // (the position left as it was) when the file holds fewer or a read fails.
  bool Read(void* into, int64_t count);
  // SEEK_SET, SEEK_CUR or SEEK_END and an offset; false for a place outside
  // the file (0 to its size), which leaves the position as it was.
  bool Seek(int64_t offset, int origin);
  int64_t Position() const { return at_; }

private:
  SoundFontFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  // Exactly count bytes at offset into `into`, past interrupted reads.
  bool ReadAt(char* into, int64_t count, int64_t offset) const;

  int fd_;
  int64_t size_;
  int64_t at_ = 0;
  std::vector<char> buffer_;  // the bytes from bufferAt_ on
  int64_t bufferAt_ = 0;
};

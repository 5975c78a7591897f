// Writes resource archives in their real byte form: any version 0-3, entries
// stored or LZ-compressed (versions 2 and 3), nested folders, the whole file
// enciphered with the key of a key string.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ArchiveWriterOptions {
  int version = 3;
  // The key string; nullopt enciphers with the no-key fill, as an archive made
  // without a key string.
  std::optional<std::string> keyString = std::string("0123456789AB");
  // Encipher with the second fill key instead (read after the first key fails).
  bool useSecondKey = false;
};

// Where things landed in the plain (not yet enciphered) image, so tests can
// damage chosen parts.
struct ArchiveLayout {
  uint32_t blockOffset = 0;
  uint32_t blockSize = 0;
  uint32_t fileTableOffset = 0;       // inside the block
  uint32_t directoryTableOffset = 0;  // inside the block
  uint32_t dataStart = 0;
  struct Entry {
    std::string path;
    uint32_t dataOffset;  // from the data start
    uint32_t storedSize;
  };
  std::vector<Entry> files;
};

class ArchiveWriter {
public:
  explicit ArchiveWriter(ArchiveWriterOptions options = {}) : options_(std::move(options)) {}

  // path uses '\' between folders ("Map\\Town\\A.mps"); folders on the way are
  // created. compress is honoured from version 2 on.
  void AddFile(const std::string& path, const std::string& bytes, bool compress = false);
  void AddFolder(const std::string& path);

  // The plain image and its layout; Encipher turns it into the file's bytes.
  std::string BuildPlain(ArchiveLayout* layout = nullptr) const;
  std::string Encipher(std::string plain) const;
  std::string Build() const { return Encipher(BuildPlain()); }
  void WriteTo(const std::string& diskPath) const;

private:
  struct Item {
    std::string path;
    std::string bytes;
    bool compress;
    bool folder;
  };
  ArchiveWriterOptions options_;
  std::vector<Item> items_;
};

// The archive's LZ form of the bytes (9-byte header and code stream).
std::string CompressArchiveLz(const std::string& bytes);

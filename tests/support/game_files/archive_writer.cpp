/*
 * Collects files and folders and lays them out as one archive image: header, file data, then a
 * block of names, file table and directory table. BuildPlain first turns the item paths into a
 * folder tree, then walks it breadth first, appending to four growing strings that are joined once
 * their sizes are known. Records refer to each other by byte offsets within those strings, so an
 * offset has to be taken before its record is appended. Encipher works last, over the whole image
 * including the header.
 */
#include "tests/support/game_files/archive_writer.h"

#include "engine/core/archive/archive_format.h"
#include "tests/support/game_files/byte_writer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// A length is stored as its excess over 4 in 13 bits, five in the code byte and eight in an
// optional extra byte. Distances are stored less one in up to three bytes, hence the limit of 1 <<
// 24.
constexpr size_t kMaxMatch = 4 + 8191;
constexpr size_t kMaxDistance = 1u << 24;

void PutMatch(std::string& out, uint8_t escape, size_t length, size_t distance) {
  size_t extra = length - 4;
  size_t d = distance - 1;
  int fieldSize = d < 0x100 ? 1 : d < 0x10000 ? 2 : 3;
  // Length 44 at distance 300 gives extra 40 and d 299: the code is 8 << 3 | 4 | 1 = 0x45, the
  // extra byte is 1 and the distance bytes are 2B 01.
  unsigned code = ((extra & 31) << 3) | (extra > 31 ? 4 : 0) | (fieldSize - 1);
  // The escape byte written twice means a literal escape, so a code must never equal it. Codes
  // from the escape value up move one higher; the largest is 254, so the result still fits a byte.
  if (code >= escape) ++code;
  out += static_cast<char>(escape);
  out += static_cast<char>(code);
  if (extra > 31) out += static_cast<char>(extra >> 5);
  for (int i = 0; i < fieldSize; ++i) out += static_cast<char>(d >> (8 * i));
}

// The entries of one folder of the tree being written.
struct Folder {
  std::map<std::string, std::unique_ptr<Folder>> folders;
  // These point into the writer's items, which must stay unchanged while the tree is in use.
  std::map<std::string, const std::string*> files;
  std::map<std::string, bool> compress;
  std::map<std::string, std::string> fullPath;
};

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// Name record: word count, sum, the upper-cased name padded to words, the
// name as written.
uint32_t AddName(std::string& area, const std::string& name) {
  auto offset = static_cast<uint32_t>(area.size());
  // The rounding always leaves at least one zero after the name: three bytes take one word, four
  // bytes take two.
  size_t words = (name.size() + 4) / 4;
  std::string normal(words * 4, '\0');
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<uint8_t>(name[i]);
    // The second byte of a Shift-JIS pair can fall in the range of 'a' to 'z', so pairs are copied
    // whole and only single bytes are upper-cased.
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && i + 1 < name.size()) {
      normal[i] = name[i];
      normal[i + 1] = name[i + 1];
      ++i;
    } else {
      normal[i] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
  }
  unsigned sum = 0;
  for (char c : normal) sum += static_cast<uint8_t>(c);
  ByteWriter record;
  record.U16(static_cast<uint16_t>(words));
  record.U16(static_cast<uint16_t>(sum));
  record.Bytes(normal);
  record.Bytes(name);
  record.U8(0);
  area += record.Take();
  return offset;
}

}  // namespace

std::string CompressArchiveLz(const std::string& bytes) {
  size_t counts[256] = {};
  for (unsigned char c : bytes) ++counts[c];
  // The rarest byte becomes the escape, since each literal use of it costs two bytes. Ties go to
  // the lowest value, and empty input gives 0.
  auto escape = static_cast<uint8_t>(std::min_element(counts, counts + 256) - counts);

  // Room for the header is reserved first, so the stored size written below counts these nine
  // bytes too.
  std::string out(9, '\0');
  constexpr size_t kHashSize = 1 << 16;
  std::vector<int64_t> last(kHashSize, -1);
  const auto* src = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t size = bytes.size();
  // Reads four bytes from p, so callers must check that p + 4 stays within the size.
  auto hash = [&](size_t p) {
    uint32_t v = src[p] | (src[p + 1] << 8) | (src[p + 2] << 16) | (uint32_t{src[p + 3]} << 24);
    return (v * 2654435761u) >> 16;
  };
  size_t p = 0;
  while (p < size) {
    size_t bestLength = 0, bestDistance = 0;
    if (p + 4 <= size) {
      uint32_t h = hash(p);
      int64_t candidate = last[h];
      last[h] = static_cast<int64_t>(p);
      if (candidate >= 0 && p - candidate <= kMaxDistance) {
        size_t limit = std::min(kMaxMatch, size - p);
        // The comparison may run past p into bytes the match itself will produce. In "aaaaaa" the
        // first byte is a literal and the other five become one match at distance 1.
        size_t length = 0;
        while (length < limit && src[candidate + length] == src[p + length]) ++length;
        // Different bytes can share a hash, so a candidate counts only once four bytes have really
        // compared equal.
        if (length >= 4) {
          bestLength = length;
          bestDistance = p - static_cast<size_t>(candidate);
        }
      }
    }
    if (bestLength) {
      PutMatch(out, escape, bestLength, bestDistance);
      // Only every eighth position inside a match is remembered, which saves work on long runs at
      // the cost of missing some later matches.
      for (size_t q = p + 1; q < p + bestLength && q + 4 <= size; q += 8) last[hash(q)] = q;
      p += bestLength;
    } else {
      out += static_cast<char>(src[p]);
      if (src[p] == escape) out += static_cast<char>(escape);
      ++p;
    }
  }
  ByteWriter header;
  header.U32(static_cast<uint32_t>(size));
  header.U32(static_cast<uint32_t>(out.size()));
  header.U8(escape);
  out.replace(0, 9, header.Take());
  return out;
}

void ArchiveWriter::AddFile(const std::string& path, const std::string& bytes, bool compress) {
  items_.push_back({path, bytes, compress, false});
}

void ArchiveWriter::AddFolder(const std::string& path) { items_.push_back({path, "", false, true}); }

std::string ArchiveWriter::BuildPlain(ArchiveLayout* layoutOut) const {
  Folder root;
  for (const Item& item : items_) {
    std::vector<std::string> parts = SplitPath(item.path);
    if (parts.empty()) throw std::invalid_argument("empty archive path");
    Folder* folder = &root;
    // A file's last path part is its name and makes no folder; a folder item turns all its parts
    // into folders.
    size_t folderParts = item.folder ? parts.size() : parts.size() - 1;
    for (size_t i = 0; i < folderParts; ++i) {
      auto& next = folder->folders[parts[i]];
      if (!next) next = std::make_unique<Folder>();
      folder = next.get();
    }
    if (!item.folder) {
      // Adding the same path again replaces the bytes, the compression choice and the reported
      // path together.
      folder->files[parts.back()] = &item.bytes;
      folder->compress[parts.back()] = item.compress && options_.version >= 2;
      folder->fullPath[parts.back()] = item.path;
    }
  }

  // The four extra bytes from version 2 on hold the compressed size, which older entries have no
  // place for.
  const size_t entrySize = options_.version >= 2 ? 44 : 40;
  ArchiveLayout layout;
  layout.dataStart = kArchiveHeaderSize;
  std::string data, names, fileTable, directoryTable;

  // Folders breadth first: each folder's entries lie together in the file
  // table, and each folder's record is written when the folder is met.
  struct Pending {
    const Folder* folder;
    uint32_t recordOffset;
    uint32_t parentRecord;
    uint32_t ownEntry;
  };
  std::vector<Pending> queue{{&root, 0, kArchiveNoParent, 0}};
  directoryTable.assign(kArchiveDirectoryRecordSize, '\0');
  for (size_t q = 0; q < queue.size(); ++q) {
    // Copied rather than referenced, because adding children to the queue can move its elements.
    Pending current = queue[q];
    auto firstEntry = static_cast<uint32_t>(fileTable.size());
    uint32_t count = 0;
    for (const auto& [name, child] : current.folder->folders) {
      auto record = static_cast<uint32_t>(directoryTable.size());
      directoryTable.append(kArchiveDirectoryRecordSize, '\0');
      // The child's record is reserved now so that its offset can go into this entry, and is
      // filled when the queue reaches it. The entry's own offset is the table's size before the
      // entry is appended.
      queue.push_back({child.get(), record, current.recordOffset, static_cast<uint32_t>(fileTable.size())});
      ByteWriter entry;
      entry.U32(AddName(names, name));
      entry.U32(kArchiveDirectoryAttribute);
      for (int t = 0; t < 3; ++t) entry.U64(0x01D0000000000000ull + t);
      entry.U32(record);
      entry.U32(0);
      if (entrySize == 44) entry.U32(kArchiveNotCompressed);
      fileTable += entry.Take();
      ++count;
    }
    for (const auto& [name, bytes] : current.folder->files) {
      bool compress = current.folder->compress.at(name);
      std::string stored = compress ? CompressArchiveLz(*bytes) : *bytes;
      auto dataOffset = static_cast<uint32_t>(data.size());
      data += stored;
      layout.files.push_back({current.folder->fullPath.at(name), dataOffset, static_cast<uint32_t>(stored.size())});
      ByteWriter entry;
      entry.U32(AddName(names, name));
      entry.U32(0x20);
      entry.U64(0x01D1111111111111ull);  // creation
      entry.U64(0x01D2222222222222ull);  // last access
      entry.U64(0x01D3333333333333ull);  // last write
      entry.U32(dataOffset);
      // This is the size before compression; the stored size appears only in the last field, and
      // only for compressed entries.
      entry.U32(static_cast<uint32_t>(bytes->size()));
      if (entrySize == 44) {
        entry.U32(compress ? static_cast<uint32_t>(stored.size()) : kArchiveNotCompressed);
      }
      fileTable += entry.Take();
      ++count;
    }
    ByteWriter record;
    record.U32(current.ownEntry);
    record.U32(current.parentRecord);
    record.U32(count);
    record.U32(firstEntry);
    directoryTable.replace(current.recordOffset, kArchiveDirectoryRecordSize, record.Take());
  }

  std::string block = names;
  layout.fileTableOffset = static_cast<uint32_t>(block.size());
  block += fileTable;
  layout.directoryTableOffset = static_cast<uint32_t>(block.size());
  block += directoryTable;
  layout.blockOffset = static_cast<uint32_t>(kArchiveHeaderSize + data.size());
  layout.blockSize = static_cast<uint32_t>(block.size());

  ByteWriter file;
  file.Bytes("QZ");
  file.U16(static_cast<uint16_t>(options_.version));
  file.U32(layout.blockSize);
  file.U32(layout.dataStart);
  file.U32(layout.blockOffset);
  file.U32(layout.fileTableOffset);
  file.U32(layout.directoryTableOffset);
  file.Bytes(data);
  file.Bytes(block);
  if (layoutOut) *layoutOut = layout;
  return file.Take();
}

std::string ArchiveWriter::Encipher(std::string plain) const {
  // The second key takes precedence, even when a key string is set.
  ArchiveKey key = options_.useSecondKey ? SecondArchiveKey()
                   : options_.keyString  ? BuildArchiveKey(options_.keyString->c_str())
                                         : BuildArchiveKey(nullptr);
  XorArchiveBytes(plain.size(), plain.data(), 0, key);
  return plain;
}

void ArchiveWriter::WriteTo(const std::string& diskPath) const { WriteFixtureFile(diskPath, Build()); }

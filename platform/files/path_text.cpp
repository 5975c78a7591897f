#include "platform/files/path_text.h"

#include "platform/sjis.h"

unsigned FoldSjisChar(unsigned code) {
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if (code >= 0x8281 && code <= 0x829A) return code - 0x21;  // full-width a-z
  if (code >= 0x83BF && code <= 0x83D6) return code - 0x20;  // Greek
  if (code >= 0x8470 && code <= 0x847E) return code - 0x30;  // Cyrillic a-n
  if (code >= 0x8480 && code <= 0x8491) return code - 0x31;  // Cyrillic o-ya (0x847F unused)
  return code;
}

namespace {

// A double-byte character starts at i: a lead byte with a trail byte after
// it. A lead byte before anything else (a name kept in its raw disk bytes,
// UTF-8 that does not convert) stands alone, so a separator after it still
// separates.
bool DoubleByteAt(std::string_view text, size_t i) {
  return i + 1 < text.size() && IsSjisLeadByte(static_cast<unsigned char>(text[i])) &&
         IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]));
}

}  // namespace

SplitPath SplitWindowsPath(std::string_view path) {
  SplitPath out;
  out.absolute = !path.empty() && IsPathSeparator(path.front());
  size_t start = 0;
  size_t i = 0;
  bool lastWasSeparator = false;
  while (i < path.size()) {
    if (DoubleByteAt(path, i)) {
      i += 2;
      lastWasSeparator = false;
      continue;
    }
    if (IsPathSeparator(path[i])) {
      if (i > start) out.components.push_back(path.substr(start, i - start));
      start = i + 1;
      lastWasSeparator = true;
    } else {
      lastWasSeparator = false;
    }
    ++i;
  }
  if (start < path.size()) out.components.push_back(path.substr(start));
  out.trailingSeparator = lastWasSeparator;
  return out;
}

size_t FindLastSeparator(std::string_view path) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (DoubleByteAt(path, i)) {
      ++i;
    } else if (IsPathSeparator(path[i])) {
      found = i;
    }
  }
  return found;
}

void FoldSjisCaseInPlace(std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (DoubleByteAt(s, i)) {
      unsigned code = FoldSjisChar((c << 8) | static_cast<unsigned char>(s[i + 1]));
      s[i] = static_cast<char>(code >> 8);
      s[i + 1] = static_cast<char>(code & 0xFF);
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      s[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
}

std::string FoldSjisCase(std::string_view sjis) {
  std::string out(sjis);
  FoldSjisCaseInPlace(out);
  return out;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::string_view StripTrailingDotsAndSpaces(std::string_view name) {
  if (name == "." || name == "..") return name;
  // Neither '.' nor ' ' can be a trail byte, so stripping bytes is safe.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  return name;
}

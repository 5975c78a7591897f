// BuildFullPath: Windows path rules over Shift-JIS text (a double-byte
// character is never split, so a trail byte 0x5C is not a separator).
#include "engine/core/files/file_paths.h"

#include "engine/core/files/file_table.h"
#include "platform/sjis.h"

#include <string>
#include <string_view>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Length of the character at text[i]: 2 for a double-byte character, else 1.
size_t CharLength(std::string_view text, size_t i) {
  return IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// Index of the first separator at or after `from`, or text.size().
size_t NextSeparator(std::string_view text, size_t from) {
  size_t i = from;
  while (i < text.size() && !IsSeparator(text[i])) i += CharLength(text, i);
  return i;
}

// Index of the last separator, or npos.
size_t LastSeparator(std::string_view text) {
  size_t last = std::string_view::npos;
  for (size_t i = NextSeparator(text, 0); i < text.size(); i = NextSeparator(text, i + 1)) last = i;
  return last;
}

bool HasDrive(std::string_view text) { return text.size() >= 2 && text[1] == ':'; }

std::string WithoutTrailingSeparator(std::string_view text) {
  const size_t last = LastSeparator(text);
  if (last != std::string_view::npos && last + 1 == text.size()) text.remove_suffix(1);
  return std::string(text);
}

// Drops the last component and its separator; a drive stays.
void DropLastComponent(std::string& out) {
  const size_t last = LastSeparator(out);
  if (last != std::string::npos)
    out.resize(last);  // a drive's separator comes after "X:"
  else if (!HasDrive(out))
    out.clear();
}

}  // namespace

int BuildFullPath(const char* path, std::string* out, const char* base) {
  std::string current;
  if (!base) {
    GetLibraryDirectory(&current);
    base = current.c_str();
  }
  const std::string_view baseText(base);
  std::string result;
  if (!path) {
    result = baseText;
  } else {
    const std::string_view p(path);
    bool posix = !HasDrive(baseText) && !baseText.empty() && baseText[0] == '/';
    size_t i = 0;
    if (!p.empty() && IsSeparator(p[0])) {
      if (HasDrive(baseText)) result = baseText.substr(0, 2);
      i = 1;
    } else if (HasDrive(p)) {
      result = p.substr(0, 2);
      posix = false;
      i = p.size() > 2 && IsSeparator(p[2]) ? 3 : 2;
    } else {
      result = WithoutTrailingSeparator(baseText);
    }
    const char separator = posix ? '/' : '\\';
    for (;;) {
      const size_t end = NextSeparator(p, i);
      const std::string_view component = p.substr(i, end - i);
      if (end == p.size()) {  // the final component is taken as it stands
        if (!component.empty()) result.append(1, separator).append(component);
        break;
      }
      if (component.empty()) return -1;
      if (component == "..")
        DropLastComponent(result);
      else if (component != ".")
        result.append(1, separator).append(component);
      i = end + 1;
    }
    if (result.empty() && posix) result = "/";
  }
  *out = std::move(result);
  return 0;
}

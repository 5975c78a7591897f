#include "game/data/records/db_reference_codes.h"

#include "game/data/records/database.h"
#include "game/data/utilities/game_utilities.h"
#include "platform/sjis.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The length of the character at i (2 for a double-byte character).
size_t CharLength(const std::string& text, size_t i) {
  return IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The position of the "]" that closes a code whose inside starts at i,
// stepping over double-byte characters; npos when the text ends first or a
// "\" comes first: that starts a code of its own, and the "]" is the inner
// code's. So every search ends at the next "\", and a text full of codes
// without their "]" takes one pass.
size_t FindClose(const std::string& text, size_t i) {
  while (i < text.size()) {
    if (text[i] == ']') return i;
    if (text[i] == '\\') return std::string::npos;
    i += CharLength(text, i);
  }
  return std::string::npos;
}

int32_t Number(std::string_view s) { return static_cast<int32_t>(std::strtol(std::string(s).c_str(), nullptr, 10)); }

std::vector<std::string_view> SplitColons(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(':', start)) != std::string_view::npos; start = at + 1) {
    parts.push_back(s.substr(start, at - start));
  }
  parts.push_back(s.substr(start));
  return parts;
}

std::string AddOffset(int32_t n, int32_t offset) {
  return IntToText(static_cast<int32_t>(static_cast<uint32_t>(n) + static_cast<uint32_t>(offset)));
}

// "\d[n]" codes; a code without its "]" loses "\d".
std::string ExpandNumberCodes(const std::string& text, int32_t offset) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 3, "\\d[") == 0) {
      const size_t close = FindClose(text, i + 3);
      if (close == std::string::npos) {
        i += 2;
        continue;
      }
      out += AddOffset(Number(std::string_view(text).substr(i + 3, close - i - 3)), offset);
      i = close + 1;
      continue;
    }
    const size_t length = CharLength(text, i);
    out.append(text, i, length);
    i += length;
  }
  return out;
}

// The expansion of one database reference, or false to keep it as it is.
bool ExpandReference(std::string_view inside, const Database& db, std::string& result) {
  const std::vector<std::string_view> parts = SplitColons(inside);
  if (parts.size() < 2) return false;
  const int32_t type = Number(parts[0]), data = Number(parts[1]);
  if (parts.size() == 2) {
    result = GetDbDataName(db, type, data);
    return true;
  }
  const int32_t content = Number(parts[2]);
  result = GetDbText(db, type, data, content);
  if (result == kErrorText) result = IntToText(GetDbInt(db, type, data, content));
  return true;
}

}  // namespace

std::string ExpandDbReferenceCodes(const std::string& text, const Database& user, const Database& system,
                                   const Database& variable, int32_t offset) {
  const std::string numbered = ExpandNumberCodes(text, offset);
  const struct {
    const char* code;
    const Database* db;
  } codes[] = {{"\\udb[", &user}, {"\\cdb[", &variable}, {"\\sdb[", &system}};
  std::string out;
  size_t i = 0;
  while (i < numbered.size()) {
    bool expanded = false;
    for (const auto& code : codes) {
      if (numbered.compare(i, 5, code.code) != 0) continue;
      const size_t close = FindClose(numbered, i + 5);
      std::string result;
      if (close != std::string::npos &&
          ExpandReference(std::string_view(numbered).substr(i + 5, close - i - 5), *code.db, result)) {
        out += result;
        i = close + 1;
        expanded = true;
      }
      break;
    }
    if (expanded) continue;
    const size_t length = CharLength(numbered, i);
    out.append(numbered, i, length);
    i += length;
  }
  return out;
}

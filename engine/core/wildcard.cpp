#include "engine/core/wildcard.h"

#include "platform/sjis.h"

namespace {

size_t CharLength(std::string_view text, size_t at) {
  return IsSjisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Greedy matching with one saved star: on a mismatch the last "*" takes one
// more character of the name. Linear in practice, never exponential.
bool MatchPlain(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      starP = p;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      size_t pl = CharLength(pattern, p), nl = CharLength(name, n);
      bool same = pattern[p] == '?' ? true
                  : pl == nl && pattern.substr(p, pl) == name.substr(n, nl);
      if (same) {
        p += pattern[p] == '?' ? 1 : pl;
        n += nl;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    starN += CharLength(name, starN);
    n = starN;
    p = starP;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (MatchPlain(pattern, name)) return true;
  // "name." stands for the name without an extension.
  if (!pattern.empty() && pattern.back() == '.' && name.find('.') == std::string_view::npos) {
    return MatchPlain(pattern.substr(0, pattern.size() - 1), name);
  }
  return false;
}

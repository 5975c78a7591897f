/*
 * Matches Shift-JIS names against Windows wildcard patterns without regard to letter case. The
 * constructor turns the pattern into tokens once, choosing the op of a '*' or '.' by the character
 * after it. Matches folds the name the same way and carries the set of all token positions still
 * possible from one character to the next, leaving the tokens unchanged.
 */
#include "platform/files/wildcard.h"

#include "platform/files/path_text.h"
#include "platform/sjis.h"

#include <algorithm>

namespace {

// Splits Shift-JIS text into characters, each a byte or (lead << 8) | trail,
// with letters folded to upper case.
std::vector<uint16_t> FoldedUnits(std::string_view text) {
  std::vector<uint16_t> units;
  units.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned c = static_cast<unsigned char>(text[i]);
    if (IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      c = (c << 8) | static_cast<unsigned char>(text[++i]);
    }
    units.push_back(static_cast<uint16_t>(FoldSjisChar(c)));
  }
  return units;
}

}  // namespace

WildcardPattern::WildcardPattern(std::string_view pattern) {
  std::vector<uint16_t> units = FoldedUnits(pattern);
  if (pattern == "*.*") units = {'*'};
  for (size_t i = 0; i < units.size(); ++i) {
    uint16_t u = units[i];
    uint16_t next = i + 1 < units.size() ? units[i + 1] : 0;
    Token token{Op::Literal, u};
    if (u == '?') {
      token.op = Op::DosQm;
    } else if (u == '*') {
      // A star after a plain star adds nothing. Before a '.' it is kept, since it becomes a
      // DosStar.
      if (!tokens_.empty() && tokens_.back().op == Op::Star && next != '.') continue;
      token.op = next == '.' ? Op::DosStar : Op::Star;
    } else if (u == '.' && (next == 0 || next == '?' || next == '*')) {
      token.op = Op::DosDot;
    }
    wildcards_ = wildcards_ || u == '?' || u == '*';
    tokens_.push_back(token);
  }
}

// A set-of-states walk over the tokens: no backtracking, so every name costs
// at most (name length x pattern length) steps.
bool WildcardPattern::Matches(std::string_view sjisName) const {
  const std::vector<uint16_t> name = FoldedUnits(sjisName);
  const size_t m = tokens_.size();
  // Without a dot this stays past the last index, and a DosStar may then take every character.
  size_t lastDot = name.size();
  for (size_t j = 0; j < name.size(); ++j) {
    if (name[j] == '.') lastDot = j;
  }
  // states[i] is set when the first i tokens can match the characters read so far; states[m] means
  // the whole pattern is used up.
  std::vector<uint8_t> states(m + 1, 0), next(m + 1, 0);
  states[0] = 1;
  // Moves that take no character; they only go forward, so one pass suffices.
  auto closure = [&](std::vector<uint8_t>& s, size_t j) {
    const bool atEnd = j == name.size();
    const bool atDot = !atEnd && name[j] == '.';
    for (size_t i = 0; i < m; ++i) {
      if (!s[i]) continue;
      switch (tokens_[i].op) {
        case Op::Star:
        case Op::DosStar: s[i + 1] = 1; break;
        case Op::DosQm:
          if (atEnd || atDot) s[i + 1] = 1;
          break;
        case Op::DosDot:
          if (atEnd) s[i + 1] = 1;
          break;
        case Op::Literal: break;
      }
    }
  };
  closure(states, 0);
  for (size_t j = 0; j < name.size(); ++j) {
    const uint16_t c = name[j];
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    auto reach = [&](size_t k) {
      next[k] = 1;
      any = true;
    };
    for (size_t i = 0; i < m; ++i) {
      if (!states[i]) continue;
      const Token& t = tokens_[i];
      switch (t.op) {
        case Op::Literal:
          if (t.unit == c) reach(i + 1);
          break;
        case Op::Star: reach(i); break;
        case Op::DosStar:
          // The last dot is left for the token after the star: in "a.b.txt" the star of "*.txt"
          // takes "a.b" and the literal '.' takes the dot at index 3.
          if (j != lastDot) reach(i);
          break;
        case Op::DosQm:
          if (c != '.') reach(i + 1);
          break;
        case Op::DosDot:
          if (c == '.') reach(i + 1);
          break;
      }
    }
    // With no position left, no later character can bring one back.
    if (!any) return false;
    closure(next, j + 1);
    states.swap(next);
  }
  // A full match reached before the name ends is dropped at the next character, as no token
  // follows it, so the pattern must cover the whole name.
  return states[m] != 0;
}

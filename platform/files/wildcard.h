// Folder-search patterns matched as Windows matches them: without regard to
// letter case, '*' any run of characters (dots too), '?' one character, and
// the old DOS rules around dots: "*.*" matches every name, "*." the names
// without a dot, "name.*" also "name", and '?' before a dot or at the end of
// the pattern also matches nothing ("a??" matches "a").
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class WildcardPattern {
public:
  // The pattern is one name component in Shift-JIS.
  explicit WildcardPattern(std::string_view sjisPattern);
  bool Matches(std::string_view sjisName) const;
  bool HasWildcards() const { return wildcards_; }

private:
  enum class Op : uint8_t {
    Literal,  // one character, case-folded
    Star,     // any run of characters
    DosStar,  // any run of characters that does not take the name's last dot
    DosQm,    // one character other than a dot, or nothing before a dot or the end
    DosDot,   // a dot, or nothing at the end of the name
  };
  struct Token {
    Op op;
    uint16_t unit;
  };
  std::vector<Token> tokens_;
  bool wildcards_ = false;
};

// Matching of names against "*" and "?" patterns as Windows matches them: "*"
// takes any run of characters (with backtracking, so "*.png" finds
// "A.B.PNG"), "?" any one character (a double-byte character counts as one),
// "*.*" every name, and a pattern ending in "." also names without a dot.
// Letter case is compared as given: callers upper-case both sides.
#pragma once

#include <string_view>

bool MatchWildcard(std::string_view pattern, std::string_view name);

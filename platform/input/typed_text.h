// Typed and composed text from SDL (UTF-8) into Shift-JIS (typed_text.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Characters without a Shift-JIS form are dropped. offsets, when given, gets
// the Shift-JIS offset where each UTF-8 character starts (a dropped one:
// where the next starts), then the length.
std::string TypedTextToSjis(std::string_view utf8, std::vector<int>* offsets = nullptr);

// Bytes spelled out by hand for fixtures taken straight from a format's
// description: pairs of hex digits, and 'quoted' ASCII runs, separated by
// white space. Example: "03 00 00 00 'ab' 00" is a 32-bit length 3, then
// "ab" and a zero byte.
#pragma once

#include <string>
#include <string_view>

// Throws std::invalid_argument on anything else.
std::string HexBytes(std::string_view spelled);

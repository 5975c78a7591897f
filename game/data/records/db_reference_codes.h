// Expanding the codes in a text that refer to numbers and database entries:
// "\d[n]" becomes n + offset; "\udb[t:d]", "\cdb[t:d]", "\sdb[t:d]" (user,
// variable, system database) the data name of data d of type t;
// "\udb[t:d:c]" and the others the cell's text, or its number when the cell
// holds no text.
//
// The text is scanned once from left to right, stepping over Shift-JIS
// double-byte characters (a trail byte equal to "\" starts no code), and the
// inserted texts are not scanned again, so a cell whose text refers to
// itself expands once instead of without end.
#pragma once

#include <cstdint>
#include <string>

struct Database;

std::string ExpandDbReferenceCodes(const std::string& text, const Database& user, const Database& system,
                                   const Database& variable, int32_t offset);

// Expanding the codes in a text that refer to numbers and database entries:
// "\d[n]" becomes n + offset; "\udb[t:d]", "\cdb[t:d]", "\sdb[t:d]" (user,
// variable, system database) the data name of data d of type t;
// "\udb[t:d:c]" and the others the cell's text, or its number when the cell
// holds no text.
//
// The "\d[" codes are expanded first, so a number code may stand inside a
// database code. Each pass scans the text once from left to right, stepping
// over Shift-JIS double-byte characters (a trail byte equal to "\" starts no
// code), and goes on after each inserted text and each malformed code: an
// inserted text is not scanned again, so a cell whose text refers to itself
// expands once instead of without end. A "\d[" without its "]" loses "\d";
// a database code without its ":" or "]" stays as it is. A code whose inside
// holds another "\" has no "]" of its own: the "]" closes the inner code,
// which expands while the outer one stays.
#pragma once

#include <cstdint>
#include <string>

struct Database;

std::string ExpandDbReferenceCodes(const std::string& text, const Database& user, const Database& system,
                                   const Database& variable, int32_t offset);

// The runner's dump of the variable store: every value the game reads by a
// variable ID, one "ID value" a line, in ID order:
//   MAP:1,000,000 + event x 10 + slot   self variables of map events, map by
//                                      map (the game reads them by the ID
//                                      while that map is loaded)
//   2,000,000 + group x 100,000 + n    numeric variables
//   3,000,000 + n                      string variables
//   9,000,000 + n                      system variables 0-98
//   9,900,000 + n                      system strings 0-27
//   15,000,000 + common x 100 + slot   common events' self variables (slots
//                                      5-9 texts, the others numbers)
// Texts are the stored Shift-JIS bytes, with '%' and the control bytes
// (line ends among them) written as %XX, so each value keeps to its line.
#pragma once

#include <string>

struct VariableStore;

std::string FormatVariableStore(VariableStore& store);

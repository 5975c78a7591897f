// The game's own variables and the access to every value of the game by its
// integer variable ID: literals, self variables of map events and common
// events, numeric and string variables, random numbers, system variables and
// strings, character coordinates and the cells of the three databases.
#pragma once

#include "game/data/files/data_file_buffer.h"
#include "game/data/variables/variable_ids.h"

#include <cstdint>
#include <string>
#include <vector>

struct CommonEventList;
struct Database;
struct MainInterpreter;

// A new store is empty and linked to no interpreter; the game-state routine
// links it to the main interpreter and resets it once both exist.
struct VariableStore {
  // Owner of most system variables. While none is linked, they read -1 and
  // writes to them are dropped.
  MainInterpreter* interpreter = nullptr;
  // When 0 or more, the next integer read, integer write or text write uses
  // this map for self variables instead of the current map.
  int32_t mapOverride = -1;
  std::vector<std::vector<std::vector<int32_t>>> selfVariables;  // [map][event][slot]
  std::vector<std::vector<int32_t>> numericGroups;               // [group][index]
  std::vector<std::string> stringVariables;
  std::vector<std::vector<int32_t>> commonSelfNumbers;    // [common][slot], 100 each
  std::vector<std::vector<std::string>> commonSelfTexts;  // [common][text slot], 5 each
  bool operator==(const VariableStore&) const = default;
};

// Clears everything, sizes the common self lists to the common events of
// the list and clears the map override.
void ResetVariableStore(VariableStore& store, const CommonEventList& commonEvents);

// The four access operations. database, when given, stands in for the live
// variable database in the 1,100,000,000 range (a save slot's copy).
int32_t ReadIntVariable(VariableStore& store, int32_t id, Database* database = nullptr);
void WriteIntVariable(VariableStore& store, int32_t id, int32_t value, Database* database = nullptr);
std::string ReadTextVariable(VariableStore& store, int32_t id, Database* database = nullptr);
void WriteTextVariable(VariableStore& store, int32_t id, const std::string& text, Database* database = nullptr);

// Whether the ID names a number (rather than a text). The numeric variables,
// which commands name most, are answered inline.
bool IsNumericVariableIdOfOtherRanges(int32_t id);
inline bool IsNumericVariableId(int32_t id) {
  return variable_ids::In(id, variable_ids::kNumericFirst, variable_ids::kNumericLast) ||
         IsNumericVariableIdOfOtherRanges(id);
}

int32_t GetSystemVariable(VariableStore& store, int32_t number);
void SetSystemVariable(VariableStore& store, int32_t number, int32_t value);
std::string GetSystemString(VariableStore& store, int32_t number);
void SetSystemString(VariableStore& store, int32_t number, const std::string& text);

// The store's part of a save; ReadVariables sets the random state to the
// stored one when restoreSeed is set. False on an overrun (flag set) or a
// count that cannot be right. Visit walks its fields for the save's writer
// and reader (game/data/files/save_record_io.h); the writer ignores restoreSeed.
template <class IO>
void Visit(IO& io, VariableStore& store, bool restoreSeed);
void WriteVariables(const VariableStore& store, DataFileBuffer& save);
bool ReadVariables(VariableStore& store, DataFileBuffer& save, bool restoreSeed);
// Restores the random state that a variables record at the cursor starts
// with, leaving the cursor just after it; false, the state untouched, when
// it does not fit.
bool RestoreSavedRandomState(DataFileBuffer& save);

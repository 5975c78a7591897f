// The save file's layout: a 20-byte header (key and check bytes of the data
// files' scrambling), the marker 0x19, the game's title with a 16-bit length
// counting its zero, the 16-bit save version, the body and the marker 0x19
// again. The body holds the map state, the main interpreter, the variables,
// the hero and followers, the pictures, the variable database and the replay
// log, each through its record's own visitor.
#pragma once

#include "game/data/files/data_file_io.h"
#include "game/data/files/save_buffer.h"

#include <cstdint>
#include <string>

struct Database;
struct GameStateSnapshot;
struct Hero;
struct MainInterpreter;
struct MapData;
struct MapState;
struct PictureList;
struct ReplayLog;
struct VariableStore;

inline constexpr DataFileHeaderLayout kSaveHeaderLayout = kLongDataFileHeaderLayout;
constexpr uint8_t kSaveMarker = 0x19;

// The records of one game state, wherever they are kept.
struct GameStateParts {
  MapState& map;
  MainInterpreter& main;
  VariableStore& variables;
  Hero& hero;
  PictureList& pictures;
  Database& database;
  ReplayLog& replay;
};
GameStateParts PartsOf(GameStateSnapshot& snapshot);

// The marker, the title and version 105 (SaveVersion becomes 105), after the
// header's 20 reserved bytes.
void WriteSaveHeader(SaveBuffer& save, const std::string& title);
// The body and the closing marker.
void WriteGameStateBody(const GameStateParts& parts, SaveBuffer& save);
// The whole plain file of a snapshot, with the live replay log: the header's
// 20 reserved bytes, then the header and the body; save starts afresh.
void WriteSaveFilePlain(GameStateSnapshot& snapshot, SaveBuffer& save);

// How the part of a file before its body reads.
enum class SaveHeaderCheck { kOk, kDamaged, kOtherGame };
// Reads the first marker, the title (of any length the 16-bit count gives)
// and the version into SaveVersion, from the cursor on; the title read is
// put into title.
SaveHeaderCheck CheckSaveHeader(SaveBuffer& save, const std::string& gameTitle, std::string& title);

// How the body is taken: into a slot (the map's tiles stepped over, the
// pictures left hidden and imageless, the random state kept) or into the
// running game (the map loaded and its saved tiles put back, the pictures
// back on the screen, the saved random state restored).
enum class SaveBodyTarget { kSlot, kLiveGame };
// Reads every record of the body; false at the first record that is cut
// short or damaged. projectVersion is the form of the game's own
// variable-database ".project", which is read again for the definitions.
// Into the running game, mapRead may hold the saved map's file already read
// (ReadMapFileOfId), which the map takes over instead of reading it again.
// Where layout is given, it receives where the body and the records after
// the main interpreter's begin.
struct SaveBodyLayout {
  int32_t body = 0, variables = 0, hero = 0, database = 0, replay = 0;
};
bool ReadGameStateBody(const GameStateParts& parts, SaveBuffer& save, SaveBodyTarget target, uint8_t projectVersion,
                       MapData* mapRead = nullptr, SaveBodyLayout* layout = nullptr);
// Into the running game, from the body's start on, a body whose every
// record already read into checked (whose read gave layout) with the same
// bytes: as ReadGameStateBody into the running game with mapRead, but the
// two largest records, the variables and the variable database (whose
// reading touches nothing else), are moved from checked, left for a new
// read, in their turn; the saved random state is still restored in the
// variables' turn. False at the first record read again that is cut short.
bool TakeCheckedGameStateBody(const GameStateParts& live, const GameStateParts& checked, SaveBuffer& save,
                              const SaveBodyLayout& layout, MapData&& mapRead);

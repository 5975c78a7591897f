// The scenario scripts' records and their game-wide objects: a compiled
// script (ScenarioEvent, whose command i is row i of its two command tables),
// the manager of the listed scripts and data files with its loading counters
// and run queue, the dungeon read from a dungeon file, a queued data file,
// and the three name maps that turn names written in scripts into data
// numbers of the variable database. All are plain values: copying an event
// copies every table, so a queued copy is stepped without touching the
// listed event.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Shown until a script's header names its appearance and place.
inline constexpr const char* kScenarioNoAppearanceName = "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48";  // "？？？？？"
inline constexpr const char* kScenarioNoPlace = "<<NOTHING>>";

// kind of a ScenarioEvent.
inline constexpr int32_t kScenarioAutomaticEvent = 0;  // also dungeon events
inline constexpr int32_t kScenarioFreeEvent = 1;

// current command of an event that has not begun.
inline constexpr int32_t kScenarioNotStarted = -2;

struct ScenarioEvent {
  std::string fileName;  // relative to "Data\"; a dungeon event: the dungeon's path, "_" and a number
  std::string eventName;
  // Start-condition rows: entry i of the four lists is row i.
  std::vector<int32_t> conditionKinds;
  std::vector<int32_t> conditionFirstValues;
  std::vector<int32_t> conditionSecondValues;
  std::vector<std::string> conditionTexts;
  int32_t lastConditionIndex = -1;  // number of rows - 1
  int32_t lineCount = 0;            // lines read by the compiler; the line number of its messages
  int32_t currentCommand = kScenarioNotStarted;
  // Command i: its opcode and int operands, and its text operands.
  std::vector<std::vector<int32_t>> commandInts;
  std::vector<std::vector<std::string>> commandTexts;
  std::map<std::string, int32_t> labelMap;  // label -> row index of its label command
  std::vector<std::string> choiceLabels;    // jump labels of the last choice group
  std::string appearanceName = kScenarioNoAppearanceName;
  std::string place = kScenarioNoPlace;
  int32_t kind = kScenarioAutomaticEvent;
  int32_t stepState = 0;  // 1 once a branch of the current if/else chain was taken

  int32_t CommandCount() const { return static_cast<int32_t>(commandInts.size()); }
};

ScenarioEvent ConstructScenarioEvent(std::string fileName, int32_t kind);

// Appends a row (kind 0, values 0, empty text) and advances the last index.
void AppendStartCondition(ScenarioEvent& event);

// Queued copies of events in groups; the runtime steps the last event of
// the first group.
using ScenarioRunQueue = std::vector<std::vector<ScenarioEvent>>;

// kind of a ScenarioDataFileEntry, in the order of their subfolders.
enum ScenarioDataKind : int32_t {
  kScenarioCharaData = 0,
  kScenarioSchool = 1,
  kScenarioCircle = 2,
  kScenarioHome = 3,
  kScenarioEvPosition = 4,
  kScenarioTraining = 5,
};
inline constexpr int kScenarioDataKindCount = 6;

struct ScenarioDataFileEntry {
  std::string path;  // relative to "Data\"
  int32_t kind = kScenarioCharaData;
  int32_t variableDbType = -1;  // set when the file is read
  int32_t headerSeen = -1;      // 1 once a header row was read
};

ScenarioDataFileEntry ConstructScenarioDataFileEntry(std::string path, int32_t kind);

// Indexes of the compiled counts; the first four also index the listed counts.
enum ScenarioListIndex : int {
  kAutoOfficialCount = 0,
  kFreeOfficialCount = 1,
  kAutoOtherCount = 2,
  kFreeOtherCount = 3,
  kDataFilesReadCount = 4,
};

struct ScenarioManager {
  std::vector<ScenarioEvent> autoOfficialEvents;
  std::vector<ScenarioEvent> autoOtherEvents;
  std::vector<ScenarioEvent> freeOfficialEvents;
  std::vector<ScenarioEvent> freeOtherEvents;
  std::vector<ScenarioDataFileEntry> dataFileQueue;
  std::array<int32_t, 5> compiledCounts{};  // by ScenarioListIndex
  std::array<int32_t, 4> listedCounts{};    // by ScenarioListIndex, the four event lists
  // 0: an "Event_Auto" list file was read; 1: an "Event_Free" one;
  // 2 + kind: data kind found through a list file or a folder.
  std::array<bool, 20> listFlags{};
  int32_t total = 0;  // items loading has to process, set by each slice
  ScenarioRunQueue runQueue;

  // The event list a compiled or listed count stands for (0-3).
  std::vector<ScenarioEvent>& EventList(int listIndex);
};

inline constexpr int32_t kScenarioDungeonMaxSide = 100;

struct ScenarioDungeon {
  std::vector<ScenarioEvent> events;  // in file order
  std::vector<int32_t> eventXs;       // one per "EVENT_START" line of every load
  std::vector<int32_t> eventYs;
  std::string dungeonName;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<std::vector<int32_t>> grid;  // grid[x][y]
  ScenarioRunQueue runQueue;
};

// Names written in scripts -> data numbers of the variable database: the
// characters (type 0, with "なし" -1, "中央" -2 and row 0 as "主人公"), the
// events' occurrence rows (type 17) and the places (type 19). Built once per
// run; a game restart keeps them.
using ScenarioNameMap = std::map<std::string, int32_t>;
struct ScenarioNameMaps {
  ScenarioNameMap charaNameMap;
  ScenarioNameMap eventNameMap;
  ScenarioNameMap positionNameMap;
};

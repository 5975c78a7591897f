#include "game/event/scenario/scenario_dungeon_file.h"

#include "engine/core/api.h"
#include "game/data/utilities/game_utilities.h"
#include "game/event/scenario/scenario_compiler.h"
#include "game/event/scenario/scenario_fields.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kDungeonFolder[] = "Dungeon\\";
// The one prefix whose files may also lie directly in its folder.
constexpr char kOfficialPrefix[] = "DataOfficial";

constexpr size_t kHeaderFields = 7;
constexpr size_t kMapFields = 100;

constexpr char kDungeonName[] = "DUNGEON_NAME";
constexpr char kDungeonSize[] = "DUNGEON_SIZE";
constexpr char kDungeonMap[] = "DUNGEON_MAP";
constexpr char kDungeonMapEnd[] = "DUNGEON_MAPEND";
constexpr char kEventStart[] = "EVENT_START";
constexpr char kMoveLine[] = "MOVE";
constexpr char kCommentField[] = "#";

enum class Section { kHeader, kMap, kEvents };

// The open dungeon file and the path it was opened by; 0 when neither form opens.
struct OpenedDungeon {
  int handle = 0;
  std::string path;
};

OpenedDungeon OpenDungeon(std::string_view prefix, std::string_view name) {
  const std::string base = kScenarioDataFolder + std::string(prefix);
  OpenedDungeon opened{0, base + kDungeonFolder + std::string(name)};
  opened.handle = ApiOpenLibraryFile(opened.path.c_str(), 0);
  if (opened.handle == 0 && prefix == kOfficialPrefix) {
    opened.path = base + "\\" + std::string(name);
    opened.handle = ApiOpenLibraryFile(opened.path.c_str(), 0);
  }
  return opened;
}

// A side of the dungeon, held to 0-100.
int32_t DungeonSide(const std::string& field) {
  return std::clamp(ReadScenarioNumber(field), 0, kScenarioDungeonMaxSide);
}

bool IsSkipped(const std::vector<std::string>& fields) { return fields[0].empty() || fields[0] == kCommentField; }

class DungeonReader {
public:
  DungeonReader(ScenarioDungeon& dungeon, OpenedDungeon opened) : dungeon_(dungeon), opened_(std::move(opened)) {}

  void ReadAll() {
    ReadScenarioLines(opened_.handle, kScenarioLineBuffer, [this](std::string_view line) {
      switch (section_) {
        case Section::kHeader: HeaderLine(SplitScenarioFields(line, kHeaderFields)); break;
        case Section::kMap: MapLine(SplitScenarioFields(line, kMapFields)); break;
        case Section::kEvents: EventLine(SplitScenarioFields(line, kHeaderFields)); break;
      }
      return true;
    });
  }

private:
  void HeaderLine(const std::vector<std::string>& fields) {
    if (IsSkipped(fields)) return;
    if (fields[0] == kDungeonName) {
      dungeon_.dungeonName = fields[1];
    } else if (fields[0] == kDungeonSize) {
      dungeon_.width = DungeonSide(fields[1]);
      dungeon_.height = DungeonSide(fields[2]);
    } else if (fields[0] == kDungeonMap) {
      // Cells kept from an earlier load stay; cells the sizing adds are 0.
      dungeon_.grid.resize(static_cast<size_t>(dungeon_.width));
      for (auto& column : dungeon_.grid) column.resize(static_cast<size_t>(dungeon_.height), 0);
      section_ = Section::kMap;
    }
  }

  // Every line up to the end marker is a row, empty and "#" lines too. A
  // row with fewer fields than the width leaves its last cells 0.
  void MapLine(const std::vector<std::string>& fields) {
    if (fields[0] == kDungeonMapEnd) {
      section_ = Section::kEvents;
      return;
    }
    if (mapRow_ >= dungeon_.height) return;
    const size_t y = static_cast<size_t>(mapRow_++);
    for (size_t x = 0; x < dungeon_.grid.size() && x < fields.size(); ++x) {
      if (y < dungeon_.grid[x].size()) dungeon_.grid[x][y] = ReadScenarioNumber(fields[x]);
    }
  }

  // An "EVENT_START" line (x, y, move count) is followed by that many move
  // lines and then the event's script, which the compiler reads on from the
  // open file up to and including its "EVENTSTART" line. The event is made
  // on the line after the counted ones, or on the last counted one when it
  // is not "MOVE", and that line is passed over. Another "EVENT_START"
  // during the countdown replaces the pending event; a negative count makes
  // none.
  void EventLine(const std::vector<std::string>& fields) {
    if (IsSkipped(fields)) return;
    if (pendingMoves_ > 0) {
      --pendingMoves_;
      if (fields[0] == kMoveLine) return;
    }
    if (pendingMoves_ == 0) {
      CreatePendingEvent();
      return;
    }
    if (fields[0] != kEventStart) return;
    dungeon_.eventXs.push_back(ReadScenarioNumber(fields[1]));
    dungeon_.eventYs.push_back(ReadScenarioNumber(fields[2]));
    pendingName_ = opened_.path + "_" + IntToText(createdEvents_);
    pendingMoves_ = ReadScenarioNumber(fields[3]);
    if (pendingMoves_ == 0) CreatePendingEvent();
  }

  void CreatePendingEvent() {
    dungeon_.events.push_back(ConstructScenarioEvent(pendingName_, kScenarioAutomaticEvent));
    CompileScenarioEvent(dungeon_.events.back(), opened_.handle);
    ++createdEvents_;
    pendingMoves_ = -1;
  }

  ScenarioDungeon& dungeon_;
  const OpenedDungeon opened_;
  Section section_ = Section::kHeader;
  int32_t mapRow_ = 0;
  int32_t createdEvents_ = 0;
  int32_t pendingMoves_ = -1;
  std::string pendingName_;
};

}  // namespace

void LoadDungeonFile(ScenarioDungeon& dungeon, std::string_view prefix, std::string_view name) {
  dungeon.events.clear();
  OpenedDungeon opened = OpenDungeon(prefix, name);
  if (opened.handle == 0) return;
  const int handle = opened.handle;
  DungeonReader(dungeon, std::move(opened)).ReadAll();
  ApiCloseLibraryFile(handle);
}

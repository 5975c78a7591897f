// Rebuilding the name maps from the variable database: the special names of
// the characters, the first number of a name met again, types without rows,
// and the manager's lists emptied with everything else kept.
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_loading_texts.h"
#include "tests/game/event/scenario/scenario_loading_fixture.h"

namespace {

using Map = ScenarioNameMap;

class ScenarioNameMaps : public ScenarioLoading {
protected:
  // Type `type` of the variable database holds one row per name (UTF-8),
  // content 0 its text; an empty list leaves the type without rows.
  static void SetNames(int32_t type, const std::vector<std::string>& names) {
    Database& db = *TheVariableDatabase;
    if (db.contents.size() <= static_cast<size_t>(type)) db.contents.resize(static_cast<size_t>(type) + 1);
    DbTypeContents& contents = db.contents[static_cast<size_t>(type)];
    contents.itemCodes = {2000};
    contents.rows.clear();
    for (const std::string& name : names) contents.rows.push_back({{}, {Sjis(name)}});
  }
  static Map SjisMap(std::initializer_list<std::pair<const char*, int32_t>> entries) {
    Map map;
    for (const auto& [name, number] : entries) map.emplace(Sjis(name), number);
    return map;
  }
};

TEST_F(ScenarioNameMaps, CharactersEventsAndPlaces) {
  SetNames(0, {"勇者", "なし", "アリス", "ボブ", "アリス", "主人公", "中央"});
  SetNames(17, {"始まり", "祭り", "始まり"});
  SetNames(19, {"広場", "駅"});
  RebuildScenarioNameMaps(manager_);
  // Row 0 is "主人公" whatever it is called; "なし" and "中央" keep their
  // numbers, and so does a name met again.
  EXPECT_EQ(TheScenarioNameMaps->charaNameMap,
            SjisMap({{"なし", -1}, {"中央", -2}, {"主人公", 0}, {"アリス", 2}, {"ボブ", 3}}));
  EXPECT_EQ(TheScenarioNameMaps->eventNameMap, SjisMap({{"始まり", 0}, {"祭り", 1}})) << "no special names";
  EXPECT_EQ(TheScenarioNameMaps->positionNameMap, SjisMap({{"広場", 0}, {"駅", 1}}));
  EXPECT_EQ(TheScenarioNameMaps->charaNameMap.count(kScenarioHeroName), 1u);
  EXPECT_TRUE(Banners().empty());
}

TEST_F(ScenarioNameMaps, TypesWithoutRowsAndAnEarlierBuildForgotten) {
  SetNames(0, {"x", "y"});
  SetNames(17, {"e"});
  SetNames(19, {"p"});
  RebuildScenarioNameMaps(manager_);
  SetNames(0, {});  // no rows: -1
  SetNames(17, {});
  TheVariableDatabase->contents.resize(18);  // type 19 gone
  RebuildScenarioNameMaps(manager_);
  EXPECT_EQ(TheScenarioNameMaps->charaNameMap, SjisMap({{"なし", -1}, {"中央", -2}}));
  EXPECT_TRUE(TheScenarioNameMaps->eventNameMap.empty());
  EXPECT_TRUE(TheScenarioNameMaps->positionNameMap.empty());
  EXPECT_TRUE(Banners().empty());
}

TEST_F(ScenarioNameMaps, TheManagersListsEmptiedAndNothingElse) {
  manager_.autoOfficialEvents.resize(2);
  manager_.autoOtherEvents.resize(1);
  manager_.freeOfficialEvents.resize(3);
  manager_.freeOtherEvents.resize(1);
  manager_.dataFileQueue.resize(4);
  manager_.compiledCounts = {1, 2, 3, 4, 5};
  manager_.listedCounts = {6, 7, 8, 9};
  manager_.listFlags[3] = true;
  manager_.total = 40;
  manager_.runQueue.resize(2);
  RebuildScenarioNameMaps(manager_);
  EXPECT_TRUE(manager_.autoOfficialEvents.empty());
  EXPECT_TRUE(manager_.autoOtherEvents.empty());
  EXPECT_TRUE(manager_.freeOfficialEvents.empty());
  EXPECT_TRUE(manager_.freeOtherEvents.empty());
  EXPECT_TRUE(manager_.dataFileQueue.empty());
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(manager_.listedCounts, (std::array<int32_t, 4>{6, 7, 8, 9}));
  EXPECT_EQ(SetFlags(), std::vector<int>{3});
  EXPECT_EQ(manager_.total, 40);
  EXPECT_EQ(manager_.runQueue.size(), 2u);
}

}  // namespace

// Character references "${name:stat}": the variable a reference names (as
// the compiler stores it), texts with their references replaced by values
// (as conditions read them), and the place an error names.
#include "game/event/scenario/scenario_references.h"
#include "tests/game/event/scenario/scenario_compile_test.h"

namespace {

class ScenarioReferences : public ScenarioCompileTest {
protected:
  void SetUp() override {
    ScenarioCompileTest::SetUp();
    event_ = ConstructScenarioEvent("Scenario\\Event_Auto\\a.txt", kScenarioAutomaticEvent);
    event_.currentCommand = 4;
    SetVar(kStatBase + kHeroRow * 100 + 0, 12);      // 主人公 筋力
    SetVar(kStatBase + kHanakoRow * 100 + 3, 7);     // 花子 知力
    SetVar(kStatBase + kMariRow * 100 + 5, -30);     // マリ 魅力
    SetVar(kStatBase + kHanakoRow * 100 + 2, 1000);  // 花子 生命
  }
  int32_t Resolve(const std::string& utf8) { return ResolveScenarioReference(event_, Sjis(utf8)); }
  std::string Expand(const std::string& utf8) { return SjisToUtf8(ExpandScenarioReferences(event_, Sjis(utf8))); }

  ScenarioEvent event_;
  const std::string place_ = "ファイル「Scenario\\Event_Auto\\a.txt」  イベントコマンド 4個目";
};

}  // namespace

TEST_F(ScenarioReferences, ResolvingGivesTheVariableOfAStat) {
  struct Case {
    const char* text;
    int32_t id;
    std::vector<std::vector<std::string>> banners;
  };
  const Case cases[] = {
      {"${主人公:筋力}", kStatBase, {}},
      {"${花子:敏捷}", kStatBase + 301, {}},
      {"${花子:生命}", kStatBase + 302, {}},
      {"${花子:知力}", kStatBase + 303, {}},
      {"${マリ:意志}", kStatBase + 404, {}},
      {"${ァイ:魅力}", kStatBase + 505, {}},
      {"${花子:体力}", 0, {}},  // another stat: 0 without a message
      {"${花子}", 0, {}},
      // The first two bytes and the last one go, whatever they are: the name
      // read is "{花子", entered with row 0.
      {"x${花子:魅力}", kStatBase + 5, {}},
      {"${", 0, {}},  // shorter than "${}": nothing inside
      {"${}", 0, {}},
      {"花子:筋力", -1, {{"格納先が不明です", "花子:筋力", ""}}},
      {"", -1, {{"格納先が不明です", "", ""}}},
      {"${なし:筋力}", 0, {{"以下のキャラが見つかりません", "なし", ""}}},  // nothing before the table
      {"${中央:魅力}", 0, {{"以下のキャラが見つかりません", "中央", ""}}},
  };
  for (const Case& c : cases) {
    const size_t before = banner_.Banners().size();
    EXPECT_EQ(Resolve(c.text), c.id) << c.text;
    auto banners = Banners();
    banners.erase(banners.begin(), banners.begin() + static_cast<long>(before));
    for (auto& b : banners) {
      EXPECT_EQ(b[2], place_) << c.text;
      b[2].clear();
    }
    EXPECT_EQ(banners, c.banners) << c.text;
  }
}

TEST_F(ScenarioReferences, AMissingNameEntersTheMapWithRow0) {
  EXPECT_EQ(Resolve("${新顔:知力}"), kStatBase + 3);
  EXPECT_EQ(TheScenarioNameMaps->charaNameMap.at(Sjis("新顔")), 0);
  EXPECT_EQ(Expand("${見知らぬ:筋力}"), "12");  // content 0 of row 0
  EXPECT_EQ(TheScenarioNameMaps->charaNameMap.at(Sjis("見知らぬ")), 0);
  EXPECT_TRUE(Banners().empty());
}

TEST_F(ScenarioReferences, ExpandingReplacesEveryReferenceByItsValue) {
  const std::pair<const char*, const char*> cases[] = {
      {"${主人公:筋力}", "12"},
      {"力は${主人公:筋力}です", "力は12です"},
      {"${花子:知力}${主人公:筋力}", "712"},
      {"${マリ:魅力}", "-30"},  // "マ" ends in the byte of "}"
      {"${花子:生命}+${花子:生命}", "1000+1000"},
      {"}${主人公:筋力}", "}12"},  // a "}" before the reference is no end of it
      {"no reference", "no reference"},
      {"$ { }", "$ { }"},
      {"${主人公:筋力", "${主人公:筋力"},  // no end: the rest stays, and expanding stops
      {"${主人公:筋力}と${花子:知力", "12と${花子:知力"},
      {"", ""},
  };
  for (const auto& [text, expanded] : cases) EXPECT_EQ(Expand(text), expanded) << text;
  EXPECT_TRUE(Banners().empty());
}

TEST_F(ScenarioReferences, ExpandingReportsBadReferences) {
  // Another stat: the reference goes.
  EXPECT_EQ(Expand("a${花子:体力}b"), "ab");
  // A reference emptied this way may join a "$" before and a "{" after
  // into one: it is read as a search from the start would read it.
  EXPECT_EQ(Expand("$${花子:体力}{主人公:筋力}"), "12");
  // A negative row reads the number 0 and grows nothing.
  const int32_t rowsOfType1 = GetDbDataCount(*TheVariableDatabase, 1);
  const int32_t rowsOfType2 = GetDbDataCount(*TheVariableDatabase, 2);
  EXPECT_EQ(Expand("${なし:筋力}/${中央:魅力}"), "0/0");
  EXPECT_EQ(GetDbDataCount(*TheVariableDatabase, 1), rowsOfType1);
  EXPECT_EQ(GetDbDataCount(*TheVariableDatabase, 2), rowsOfType2);
  EXPECT_EQ(Banners(), (std::vector<std::vector<std::string>>{
                           {"対象となるパラメータが見つかりませんでした。", "花子:体力", place_},
                           {"対象となるパラメータが見つかりませんでした。", "花子:体力", place_},
                           {"以下のキャラが見つかりません", "なし", place_},
                           {"以下のキャラが見つかりません", "中央", place_},
                       }));
}

TEST_F(ScenarioReferences, ThePlaceOfAnErrorNamesTheFileAndTheRow) {
  EXPECT_EQ(SjisToUtf8(FormatScenarioErrorPlace(event_)), place_);
  event_.currentCommand = kScenarioNotStarted;
  event_.fileName = Sjis("DataOfficial\\Event_Free\\長い名前の台本.txt");
  EXPECT_EQ(SjisToUtf8(FormatScenarioErrorPlace(event_)),
            "ファイル「DataOfficial\\Event_Free\\長い名前の台本.txt」  イベントコマンド -2個目");
}

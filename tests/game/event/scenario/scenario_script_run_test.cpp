// A compiled script chosen by its start conditions and stepped to its end:
// the compiler's rows as the runtime reads them, character references
// expanded in branch values, speech and choices handed to the game's
// common events.
#include "game/event/scenario/scenario_conditions.h"
#include "game/event/scenario/scenario_runtime.h"
#include "tests/game/event/scenario/scenario_compile_test.h"
#include "tests/game/event/scenario/scenario_test.h"

namespace {

constexpr int32_t kSpeech = 15012000, kChoice = 15012100;
constexpr int32_t kUnset = -999;

class CompiledScripts : public ScenarioCompileTest {
protected:
  void SetUp() override {
    ScenarioCompileTest::SetUp();
    ScenarioTest::PrepareScenarioTables();
    // Period 2 / 7, day 40; 花子 is stronger than the hero.
    SetVar(2100005, 2);
    SetVar(2100002, 7);
    SetVar(2100000, 40);
    SetVar(kStatBase + kHanakoRow * 100, 12);
    SetVar(kStatBase + kHeroRow * 100, 10);
  }

  // Steps the manager's queue until it is empty and notes every call of
  // common event 120 (speaker and text) and 121 (its first int).
  std::vector<std::string> StepAll() {
    std::vector<std::string> calls;
    for (int step = 0; step < 100; ++step) {
      SetVar(kSpeech, kUnset);
      SetVar(kChoice, kUnset);
      if (!StepQueuedScenarioEvent(*TheScenarioManager)) break;
      if (Var(kSpeech) != kUnset) calls.push_back(std::to_string(Var(kSpeech)) + " " + SjisToUtf8(Text(kSpeech + 5)));
      if (Var(kChoice) != kUnset) calls.push_back("choice " + std::to_string(Var(kChoice)));
    }
    return calls;
  }
};

TEST_F(CompiledScripts, AScriptStartsOnceAndRunsItsBranchesAndChoices) {
  const ScenarioEvent event = Compile({
      "イベント名,Talk",
      "発生回数,1",
      "期間,2/5,2/9",
      "条件終了",
      "条件分岐,${花子:筋力},${主人公:筋力},以上",
      "＠,花子,強い",
      "条件以外",
      "＠,花子,弱い",
      "条件終了",
      "選択肢初期化",
      "選択肢追加,はい,Yes",
      "選択肢追加,いいえ,No",
      "選択肢実行",
      "ラベル,Yes",
      "＠,主人公,はい",
      "ジャンプ,End",
      "ラベル,No",
      "＠,主人公,いいえ",
      "ラベル,End",
  });
  ASSERT_TRUE(Banners().empty());
  TheScenarioManager->autoOfficialEvents = {event};
  SetVar(2800003, 1);  // the player takes いいえ
  CollectStartableScenarioEvents(*TheScenarioManager);
  ASSERT_EQ(TheScenarioManager->runQueue.size(), 1u);
  EXPECT_EQ(StepAll(),
            (std::vector<std::string>{"3 強い", "choice -1", "choice 0", "choice 0", "choice -2", "0 いいえ"}));
  EXPECT_TRUE(Banners().empty());

  // Started once: the own count holds no more.
  CollectStartableScenarioEvents(*TheScenarioManager);
  EXPECT_TRUE(TheScenarioManager->runQueue.empty());
  EXPECT_EQ(Var(1117000000 + TheScenarioNameMaps->eventNameMap.at("Talk") * 100 + 2), 40);

  // The hero grows stronger and picks はい in a fresh start.
  ResetVariableStore(*TheVariableStore, *TheCommonEventList);
  TheScenarioNameMaps->eventNameMap.clear();
  SetVar(2100005, 2);
  SetVar(2100002, 7);
  SetVar(kStatBase + kHeroRow * 100, 13);
  SetVar(kStatBase + kHanakoRow * 100, 12);
  SetVar(2800003, 0);
  CollectStartableScenarioEvents(*TheScenarioManager);
  EXPECT_EQ(StepAll(),
            (std::vector<std::string>{"3 弱い", "choice -1", "choice 0", "choice 0", "choice -2", "0 はい"}));
}

TEST_F(CompiledScripts, OutsideThePeriodNothingStarts) {
  const ScenarioEvent event = Compile({"期間,2/8,3", "条件終了", "＠,花子,x"});
  TheScenarioManager->autoOtherEvents = {event};
  CollectStartableScenarioEvents(*TheScenarioManager);
  EXPECT_TRUE(TheScenarioManager->runQueue.empty()) << "2 / 7 is before 2 / 8";
  SetVar(2100002, 8);
  CollectStartableScenarioEvents(*TheScenarioManager);
  EXPECT_EQ(TheScenarioManager->runQueue.size(), 1u);
  SetVar(2100005, 4);
  EXPECT_FALSE(TestScenarioStartConditions(event)) << "after period 3";
}

}  // namespace

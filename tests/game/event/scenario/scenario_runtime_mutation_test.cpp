// Seeded mutants of a scenario script, compiled, tested by their start
// conditions and stepped to their end as the game steps them: every mutant
// runs through without a crash, sanitizer report, hang or runaway
// allocation, whatever rows, labels and references the damage leaves.
#include "game/event/scenario/scenario_conditions.h"
#include "game/event/scenario/scenario_runtime.h"
#include "tests/game/event/scenario/scenario_compile_test.h"
#include "tests/game/event/scenario/scenario_test.h"
#include "tests/support/mutation_run.h"

namespace {

// A script only steps while the game keeps stepping it: a mutant that
// jumps back for ever is cut here.
constexpr int kMostSteps = 3000;

class ScenarioRuntimeMutation : public ScenarioCompileTest {
protected:
  void SetUp() override {
    ScenarioCompileTest::SetUp();
    ScenarioTest::PrepareScenarioTables();
    TheScenarioNameMaps->positionNameMap[Sjis("広場")] = 1;
    SetVar(2100005, 2);
    SetVar(2100002, 7);
    SetText(3000001, Sjis("花子"));
  }

  // Compiles the bytes, lists the event as every kind and steps what
  // starts; the called common events are taken back after each step, as
  // the game runs them before it steps again.
  // Gives the number of steps run.
  static int CompileAndRun(const std::string& bytes, TempGameFolder& folder) {
    folder.Write("Data/Scenario/Event_Auto/test.txt", bytes);
    ScenarioEvent event = ConstructScenarioEvent(kScriptPath, kScenarioAutomaticEvent);
    CompileScenarioEvent(event);
    ScenarioManager& manager = *TheScenarioManager;
    manager.autoOfficialEvents = {event};
    manager.freeOfficialEvents = {event};
    manager.runQueue.clear();
    ListStartableFreeEvents(manager);
    CollectStartableScenarioEvents(manager);
    QueueFreeEventByName(manager, kScriptPath);
    CollectStartableScenarioEvents(manager);
    int steps = 0;
    for (; steps < kMostSteps && StepQueuedScenarioEvent(manager); ++steps) TheMainInterpreter->children.clear();
    return steps;
  }
};

TEST_F(ScenarioRuntimeMutation, MutatedScriptsRunThrough) {
  const std::string script = ScenarioScript({
      "イベント名,Talk",
      "出現位置,広場",
      "出現名,会話",
      "発生回数,3",
      "期間,2/5,2/9",
      "イベント,Talk,0,回以上",
      "変数比較,${花子:筋力},${主人公:筋力},以上",
      "条件終了",
      "条件分岐,${花子:筋力},${主人公:筋力},以上,かつ,${花子:知力},3,と同じ,または,${マリ:魅力},1,以下",
      "＠,花子＠あきれ,強い\\nね",
      "条件分岐,${花子:生命},0,以外",
      "＠,マリ,${花子:筋力}",
      "条件以外",
      "ジャンプ,Top",
      "条件終了",
      "選択肢初期化",
      "選択肢追加,はい,Yes,ロック,a,b",
      "選択肢追加,いいえ,No",
      "選択肢実行",
      "ラベル,Yes",
      "背景変更,x",
      "ジャンプ,End",
      "ラベル,No",
      "＠,主人公,いいえ",
      "ラベル,Top",
      "ラベル,End",
  });
  uint32_t seed = 1;
  int runs = 0;
  int64_t steps = 0;
  for (int chosen : {0, 1, -1}) {
    SetVar(2800003, chosen);
    MutationLimits limits;
    limits.mutants = 120;
    const MutationTally tally =
        RunMutants(script, seed++,
                   {.prepare = [&](const Mutant&) { TheScenarioNameMaps->eventNameMap.clear(); },
                    .read =
                        [&](const Mutant& mutant) {
                          steps += CompileAndRun(mutant.bytes, folder_);
                          return MutantOutcome::kLoaded;
                        }},
                   limits);
    runs += tally.loaded;
  }
  EXPECT_EQ(runs, 360);
  EXPECT_GT(steps, 360 * 10) << "the mutants mostly start and run their rows";
}

}  // namespace

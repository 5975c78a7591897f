// Malformed scripts through the compiler, under the sanitizers of the test
// build: a table of hand-made damage and seeded mutants of a large script.
// Every script compiles to a well-formed event (tables of equal length,
// labels inside them, the event not started) without a crash, a hang or a
// runaway allocation.
#include "tests/game/event/scenario/scenario_compile_test.h"
#include "tests/support/mutation_run.h"

#include <random>

namespace {

class ScenarioCompilerMutation : public ScenarioCompileTest {
protected:
  // The shape every compiled event has, whatever its script.
  static void ExpectWellFormed(const ScenarioEvent& event, const std::string& what) {
    const size_t conditions = event.conditionKinds.size();
    EXPECT_EQ(event.conditionFirstValues.size(), conditions) << what;
    EXPECT_EQ(event.conditionSecondValues.size(), conditions) << what;
    EXPECT_EQ(event.conditionTexts.size(), conditions) << what;
    EXPECT_EQ(event.lastConditionIndex, static_cast<int32_t>(conditions) - 1) << what;
    EXPECT_EQ(event.commandInts.size(), event.commandTexts.size()) << what;
    EXPECT_EQ(event.currentCommand, kScenarioNotStarted) << what;
    for (const auto& [label, row] : event.labelMap) {
      EXPECT_TRUE(row >= 0 && row < event.CommandCount()) << what;
      if (row >= 0 && row < event.CommandCount()) {
        EXPECT_EQ(event.commandInts[static_cast<size_t>(row)], std::vector<int32_t>{90}) << what;
      }
    }
  }
};

std::string RandomBytes(uint32_t seed, size_t size) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

}  // namespace

TEST_F(ScenarioCompilerMutation, MalformedScriptsCompileToWellFormedEvents) {
  const std::string header = Sjis("条件終了") + "\r\n";
  const std::string speech = Sjis("＠,主人公,");
  struct Case {
    const char* what;
    std::string bytes;
    int commandRows;  // -1: not checked
  };
  const Case cases[] = {
      {"a line of exactly 511 bytes", header + speech + std::string(511 - speech.size(), 'a') + "\r\n", 1},
      {"a line of 512 bytes", header + speech + std::string(512 - speech.size(), 'a') + "\r\n", 2},
      {"a line of 5000 double-byte characters", header + speech + std::string(10000, '\x82') + "\r\n", -1},
      {"a CR as byte 511", header + speech + std::string(510 - speech.size(), 'a') + "\r\n", 1},
      {"a lone lead byte at the end", header + speech + "\x82", 1},
      {"a lead byte takes the CR of the line end along", header + speech + "\x82\r\n" + speech + "b\r\n", 1},
      {"NUL bytes", header + speech + std::string("a\0b", 3) + "\r\n" + speech + "c\r\n", -1},
      {"a file of NUL bytes", std::string(2000, '\0'), 0},
      // The rest after 511 bytes begins with a comma: a marker, a line skipped.
      {"hundreds of commas", header + Sjis("ジャンプ") + std::string(600, ',') + "x\r\n", 1},
      {"commas alone", header + std::string(1500, ',') + "\r\n", 0},
      {"six branch conditions",
       header + Sjis("条件分岐,${主人公:筋力},1,以上,かつ,${主人公:筋力},2,以上,かつ,${主人公:筋力},3,以上,かつ,"
                     "${主人公:筋力},4,以上,かつ,${主人公:筋力},5,以上,かつ,${主人公:筋力},6,以上\r\n"),
       1},
      {"references without an end",
       Sjis("変数比較,${主人公,${,以上\r\n変数比較,${,${\r\n条件終了\r\n条件分岐,${,${,${,かつ,$\r\n"), 1},
      {"a period of huge numbers", Sjis("期間,99999999999/-99999999999/99999999999,/////\r\n"), 0},
      {"CR without LF", header + Sjis("ジャンプ,a\rジャンプ,b\r") + "\r\r\r", 1},
      {"LF without CR", header + Sjis("ジャンプ,a\nジャンプ,b\n"), 1},
      {"keywords without operands", header + Sjis("＠\r\nラベル\r\nジャンプ\r\n選択肢追加\r\n条件分岐\r\n"), 5},
      {"bytes 0x80 and 0xFD-0xFF", header + "\x80\xFD\xFE\xFF,\xFF\xFF\r\n" + speech + "\xFF\x81\r\n", 2},
      {"random bytes 1", RandomBytes(1, 4096), -1},
      {"random bytes 2", header + RandomBytes(2, 4096), -1},
      {"random bytes 3", header + RandomBytes(3, 65536), -1},
  };
  SetVar(2100006, 12);  // the extra text of a choice past the fifteenth field
  for (const Case& c : cases) {
    const ScenarioEvent event = CompileBytes(c.bytes);
    ExpectWellFormed(event, c.what);
    if (c.commandRows >= 0) {
      EXPECT_EQ(event.CommandCount(), c.commandRows) << c.what;
    }
  }
}

TEST_F(ScenarioCompilerMutation, MutantsOfALargeScriptCompile) {
  for (int i = 0; i < 3; ++i) TheScenarioNameMaps->charaNameMap[LargeScenarioSpeakers()[i]] = i;
  SetVar(2100006, 1);
  MutationLimits limits;
  limits.mutants = 300;
  const MutationTally tally = RunMutants(
      LargeScenarioScript(400), 7100,
      {.prepare = [&](const Mutant& mutant) { folder_.Write("Data/Scenario/Event_Auto/test.txt", mutant.bytes); },
       .read =
           [&](const Mutant& mutant) {
             const size_t banners = banner_.Banners().size();
             ScenarioEvent event = ConstructScenarioEvent(kScriptPath, kScenarioAutomaticEvent);
             CompileScenarioEvent(event);
             ExpectWellFormed(event, mutant.what);
             // A script that showed a message took a designed failure path.
             return banner_.Banners().size() > banners ? MutantOutcome::kRefused : MutantOutcome::kLoaded;
           }},
      limits);
  EXPECT_GT(tally.loaded, 0);
  EXPECT_GT(tally.refused, 0);
}

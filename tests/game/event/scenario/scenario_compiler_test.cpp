// The scenario compiler: scripts written into a game folder, plain or packed
// in "Data.karu", compiled through the library's files into condition rows,
// command rows, labels and choice labels; its banners; events embedded in a
// dungeon file.
#include "engine/core/api.h"
#include "tests/game/event/scenario/scenario_compile_test.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/game_archives.h"

namespace {

// The variable ID that a reference such as "${花子:知力}" compiles to: the base, plus the row x 100,
// plus the content of the stat. Row 3 and content 3 give 1102000303.
constexpr int32_t Stat(int32_t row, int32_t stat) { return kStatBase + row * 100 + stat; }
// Contents within a character's row. Content 1 is a text in the fixture's table, so a comparison
// with kAgility on its left keeps the right side as text, while the other three take a number or a
// variable ID.
constexpr int32_t kStrength = 0, kAgility = 1, kVitality = 2, kIntellect = 3;

class ScenarioCompiler : public ScenarioCompileTest {};

}  // namespace

// Each case is a single header line before "条件終了", so its rows come from that line alone. A date
// packs its parts from the left as first x 10,000 + second x 100 + third, missing parts being 0:
// 2024/4/1 gives 20240401, but 4/1 gives 40100 and not 401. The second value is -1 for the start
// of a range, 1 for its end and 0 for a single date.
TEST_F(ScenarioCompiler, HeaderKeysGiveTheirConditionRows) {
  // Leading zeros must not change the value or be cut at some buffer size: 7 x 10,000 + 2 x 100 +
  // 3 is still 70203 after seventy of them.
  const std::string zeros(70, '0');
  struct Case {
    std::string line;
    std::vector<ConditionRow> rows;
  };
  // For kind 101 the second value joins unit and direction: 9, 10, 11 for days and 19, 20, 21 for
  // counts, the middle one meaning equal. A name alone becomes "at least once" (1, 21), and an
  // unknown word falls back to 10. A variable comparison has no kind number: the left variable's
  // ID stands in its place, followed by a literal or the right variable's ID, then 1, -1, -5 or,
  // for any other word, 0.
  const Case cases[] = {
      {"期間,2024/4/1", {{100, 20240401, 0, ""}}},
      {"期間,4/1,4/30", {{100, 40100, -1, ""}, {100, 43000, 1, ""}}},
      {"期間,,12/31", {{100, 0, -1, ""}, {100, 123100, 1, ""}}},  // the marker reads 0
      {"期間,/4/1", {{100, 40100, 0, ""}}},                       // a "/" first becomes "0": "04 1"
      {"期間," + zeros + "7/2/3", {{100, 70203, 0, ""}}},         // a first part of any length
      {"期間,2024/1x/5", {{100, 20240100, 0, ""}}},               // a part that is no number ends the date
      {"期間,2024/4/1,0/0/0", {{100, 20240401, 0, ""}}},
      {"イベント,出会い", {{101, 1, 21, "出会い"}}},
      {"イベント,出会い,3,日以後", {{101, 3, 11, "出会い"}}},
      {"イベント,出会い,3,日以前", {{101, 3, 9, "出会い"}}},
      {"イベント,出会い,0,日後", {{101, 0, 10, "出会い"}}},
      {"イベント,出会い,2,回以上", {{101, 2, 21, "出会い"}}},
      {"イベント,出会い,2,回", {{101, 2, 20, "出会い"}}},
      {"イベント,出会い,2,回以下", {{101, 2, 19, "出会い"}}},
      {"イベント,出会い,2,いつか", {{101, 2, 10, "出会い"}}},
      {"イベント,出会い,,回", {{101, 0, 20, "出会い"}}},  // the marker of an empty field reads 0
      {"発生回数,3", {{102, 3, -1, ""}}},
      {"変数比較,${主人公:筋力},5,以上", {{Stat(kHeroRow, kStrength), 5, 1, ""}}},
      {"変数比較,${花子:知力},${主人公:生命},以外",
       {{Stat(kHanakoRow, kIntellect), Stat(kHeroRow, kVitality), -5, ""}}},
      {"変数比較,${花子:生命},-7,以下", {{Stat(kHanakoRow, kVitality), -7, -1, ""}}},
      {"変数比較,${花子:生命},7,と同じ", {{Stat(kHanakoRow, kVitality), 7, 0, ""}}},
      {"変数比較,${花子:生命},7,より多い", {{Stat(kHanakoRow, kVitality), 7, 0, ""}}},
      // 敏捷 is a text content: the right side is kept as text, its first
      // value telling whether it holds a reference.
      {"変数比較,${花子:敏捷},${主人公:筋力},と同じ", {{Stat(kHanakoRow, kAgility), 1, 0, "${主人公:筋力}"}}},
      {"変数比較,${花子:敏捷},勇者,以外", {{Stat(kHanakoRow, kAgility), 0, -5, "勇者"}}},
  };
  for (const Case& c : cases) {
    const ScenarioEvent event = Compile({c.line, "条件終了"});
    EXPECT_EQ(Conditions(event), c.rows) << c.line;
    // The index is the row count minus one, so a period with two dates ends at 1.
    EXPECT_EQ(event.lastConditionIndex, static_cast<int32_t>(c.rows.size()) - 1) << c.line;
    EXPECT_TRUE(event.commandInts.empty()) << c.line;
  }
  // Unknown comparison words and broken date parts above fall back to defaults silently; only
  // unknown keys and bad references are reported, as the failure cases further down show.
  EXPECT_TRUE(Banners().empty());
}

// A header that sets no names leaves the script path as the event name and fixed defaults for the
// appearance name and the place.
TEST_F(ScenarioCompiler, NamesOfTheHeaderAndTheirDefaults) {
  ScenarioEvent event = Compile({"発生回数,1", "条件終了"});
  EXPECT_EQ(event.eventName, kScriptPath);
  EXPECT_EQ(event.appearanceName, Sjis("？？？？？"));
  EXPECT_EQ(event.place, "<<NOTHING>>");
  EXPECT_EQ(event.currentCommand, kScenarioNotStarted);
  // The line "条件終了" is counted too, though it gives no row.
  EXPECT_EQ(event.lineCount, 2);

  event = Compile({"イベント名,初めての朝", "出現名,謎の声", "出現位置,校門前", "条件終了"});
  EXPECT_EQ(event.eventName, Sjis("初めての朝"));
  EXPECT_EQ(event.appearanceName, Sjis("謎の声"));
  EXPECT_EQ(event.place, Sjis("校門前"));
  // Naming keys fill fields of the event and add no condition row.
  EXPECT_TRUE(event.conditionKinds.empty());
}

// The first int of a row is the command number; a word outside the table still takes up an empty
// row, so the rows after it move down by one. Operands of a branch are split: variable IDs,
// comparison codes and the connectors 100 (かつ) and 200 (または) go into the ints, the right sides
// stay texts even when they are numbers. An unknown connector such as そして ends the list, dropping
// what follows.
TEST_F(ScenarioCompiler, BodyKeywordsGiveTheirRows) {
  SetVar(2100006, 1);  // choices take their extra text from field 5
  struct Case {
    std::string line;
    std::vector<CommandRow> rows;
  };
  const Case cases[] = {
      {"＠,花子＠あきれ,一行目\\n二行目", {{{1, kHanakoRow, 1}, {"一行目\n二行目"}}}},
      {"＠,花子@あきれ,あ", {{{1, kHanakoRow, 1}, {"あ"}}}},
      {"＠,花子＠怒り,あ", {{{1, kHanakoRow, 0}, {"あ"}}}},
      {"＠,主人公,こんにちは 世界　です", {{{1, kHeroRow, 0}, {"こんにちは世界　です"}}}},
      {"＠,ァイ＠あきれ,表nと表\\n", {{{1, kAiRow, 1}, {"表nと表\n"}}}},
      {"＠,中央,独白", {{{1, -2, 0}, {"独白"}}}},
      {"選択肢初期化", {{{10}, {}}}},
      {"選択肢追加,はい,L1,ロック,四,五,六", {{{11, 1}, {"はい", "五"}}}},
      {"選択肢追加,はい,L1,ロック解除", {{{11, 2}, {"はい", ""}}}},
      {"選択肢追加,はい,L1,WILL,四,五", {{{11, 4}, {"はい", "五"}}}},
      {"選択肢追加,はい,L1,何か", {{{11, 0}, {"はい", ""}}}},
      {"選択肢実行", {{{12}, {}}, {{13}, {}}}},
      {"条件分岐,${主人公:筋力},10,以上,かつ,${花子:知力},5,以下",
       {{{30, 1, Stat(kHeroRow, kStrength), 1, 100, Stat(kHanakoRow, kIntellect), -1}, {"10", "5"}}}},
      {"条件分岐,${主人公:筋力},1,と同じ,または,${主人公:生命},2",
       {{{30, 1, Stat(kHeroRow, kStrength), 0, 200, Stat(kHeroRow, kVitality), 0}, {"1", "2"}}}},
      {"条件分岐,${主人公:筋力},10,大きい", {{{30, 1, Stat(kHeroRow, kStrength), 0}, {"10"}}}},
      {"条件分岐,${主人公:筋力},10,以外,そして,${花子:知力}", {{{30, 1, Stat(kHeroRow, kStrength), -5}, {"10"}}}},
      {"条件分岐,${花子:体力},x", {{{30, 1, 0, 0}, {"x"}}}},  // a stat outside the six: 0
      {"条件以外", {{{31}, {}}}},
      {"条件終了", {{{32}, {}}}},
      {"ラベル,始まり", {{{90}, {}}}},
      {"ジャンプ,始まり", {{{91}, {"始まり"}}}},
      {"背景変更,教室", {{{}, {}}}},
      {"BGM,朝", {{{}, {}}}},
      {"EVENTSTART", {{{}, {}}}},  // in a file of its own, a word like any other
  };
  for (const Case& c : cases) {
    // "条件終了" comes first here, because before it the line would be read as a header key.
    const ScenarioEvent event = Compile({"条件終了", c.line});
    EXPECT_EQ(Commands(event), c.rows) << c.line;
    EXPECT_EQ(event.currentCommand, kScenarioNotStarted) << c.line;
  }
  // Unknown words in the body raise no banner, unlike unknown keys in the header.
  EXPECT_TRUE(Banners().empty());
}

// The extra text is field 4 + the variable, counted from 0, within the fifteen fields a line is
// split into. So 10 reaches f14, the last one, and 11 finds nothing. A negative pick must give an
// empty text as well and not fall back onto field 3.
TEST_F(ScenarioCompiler, TheExtraTextOfAChoiceFollowsVariable2100006) {
  // The names match the field indexes; the empty field 3 is the place of the lock word.
  const std::string line = "選択肢追加,はい,L,,f4,f5,f6,f7,f8,f9,f10,f11,f12,f13,f14";
  const std::pair<int32_t, const char*> cases[] = {{0, "f4"}, {10, "f14"}, {11, ""},
                                                   {12, ""},  {-1, ""},    {2000000000, ""}};
  for (const auto& [pick, extra] : cases) {
    // The variable has to be set before compiling, since the text is picked then and stored in the
    // row.
    SetVar(2100006, pick);
    const ScenarioEvent event = Compile({"条件終了", line});
    EXPECT_EQ(Commands(event), (std::vector<CommandRow>{{{11, 0}, {"はい", extra}}})) << pick;
  }
}

// Conditions take four fields each, connector included, so the fourth one has its comparison in
// field 15, just past the last index 14. 以外 is therefore read as empty and gives 0 in place of -5.
// The connector after it is empty too, which ends the list before the fifth condition.
TEST_F(ScenarioCompiler, AFourthBranchConditionReadsEmptyFieldsPastTheFifteenth) {
  const ScenarioEvent event =
      Compile({"条件終了",
               "条件分岐,${主人公:筋力},1,以上,かつ,${主人公:生命},2,以上,かつ,${花子:筋力},3,以下,または,"
               "${花子:生命},4,以外,かつ,${花子:知力},5"});
  const int32_t hero = Stat(kHeroRow, kStrength), life = Stat(kHeroRow, kVitality);
  EXPECT_EQ(Commands(event), (std::vector<CommandRow>{{{30, 1, hero, 1, 100, life, 1, 100, Stat(kHanakoRow, kStrength),
                                                        -1, 200, Stat(kHanakoRow, kVitality), 0},
                                                       {"1", "2", "3", "4"}}}));
  EXPECT_TRUE(Banners().empty());
}

TEST_F(ScenarioCompiler, LabelsAndChoiceLabels) {
  const ScenarioEvent event = Compile({
      "条件終了",
      "ラベル,戻り",              // row 0
      "選択肢初期化",             // 1
      "選択肢追加,行く,行き先1",  // 2
      "選択肢初期化",             // 3: the first group's labels go
      "選択肢追加,はい,答えA",    // 4
      "選択肢追加,いいえ,答えB",  // 5
      "選択肢実行",               // 6 and 7
      "ラベル,答えA",             // 8
      "ラベル,戻り",              // 9: a label defined again refers to its later row
      "ラベル,答えB",             // 10
  });
  // Ten body lines give eleven rows, as "選択肢実行" adds two. Stopping here on a mismatch keeps the
  // indexes 6 and 7 below within the table.
  ASSERT_EQ(event.CommandCount(), 11);
  EXPECT_EQ(event.commandInts[6], std::vector<int32_t>{12});
  EXPECT_EQ(event.commandInts[7], std::vector<int32_t>{13});
  const std::map<std::string, int32_t> labels = {{Sjis("答えA"), 8}, {Sjis("戻り"), 9}, {Sjis("答えB"), 10}};
  // Label rows count every command row before them, so the double row of "選択肢実行" shifts 答えA to 8.
  EXPECT_EQ(event.labelMap, labels);
  // "選択肢初期化" empties this list while compiling, but the choice row of 行く stays in the command
  // table as row 2.
  EXPECT_EQ(event.choiceLabels, (std::vector<std::string>{Sjis("答えA"), Sjis("答えB")}));
}

// Covers what happens to a line before its keyword is looked up: comments and blank lines drop
// out, ASCII spaces vanish, and an empty field between commas is filled with the marker "<>".
TEST_F(ScenarioCompiler, TheLinePreparationOfScripts) {
  const ScenarioEvent event = Compile({
      "# a comment",
      "   #spaces before the mark: still a comment",
      "",
      "<>,発生回数,9",  // a line whose keyword is the marker
      "発生回数,,,,3",  // three commas: one marker between the fields
      "条件終了",
      "\t",
      ",ジャンプ,x",
      "ジャンプ,,,,先",
      "ジャンプ,",
      "ジャンプ,あ い,",
      "#ジャンプ,y",
  });
  // The count is 0 because the field after the key is the marker, the 3 having moved to a later
  // field. The line beginning with "<>" leaves neither a row nor a banner.
  EXPECT_EQ(Conditions(event), (std::vector<ConditionRow>{{102, 0, -1, ""}}));
  // The first jump takes the marker as its target for the same reason. A single comma at the end
  // has no second comma to enclose a marker, so the next target is an empty text.
  EXPECT_EQ(Commands(event), (std::vector<CommandRow>{{{91}, {"<>"}}, {{91}, {""}}, {{91}, {"あい"}}}));
  // Skipped lines are counted as well, which keeps line numbers in messages true to the file.
  EXPECT_EQ(event.lineCount, 12);
}

// Only "条件終了" switches to the body; without it a speech and a jump are looked up as header keys
// and produce no command rows.
TEST_F(ScenarioCompiler, AScriptWithoutTheHeaderEndHasConditionsOnly) {
  const ScenarioEvent event = Compile({"発生回数,2", "＠,主人公,あ", "ジャンプ,x"});
  EXPECT_EQ(Conditions(event), (std::vector<ConditionRow>{{102, 2, -1, ""}}));
  EXPECT_TRUE(event.commandInts.empty());
  EXPECT_EQ(Banners().size(), 2u);  // the two body lines are header keys outside the table
}

TEST_F(ScenarioCompiler, FailuresShowTheirBannersAndCompilingGoesOn) {
  const std::string path = "Data\\Scenario\\Event_Auto\\test.txt";
  // The number after this text is a command row counted from 0, and -1 while the header is being
  // read. The speaker banner in contrast gives a file line counted from 1, header included: the
  // speech in the third line is "3行目".
  const std::string place = "ファイル「Scenario\\Event_Auto\\test.txt」  イベントコマンド ";
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> banners;
    std::vector<ConditionRow> conditions;
    std::vector<CommandRow> commands;
  };
  // A failure replaces only the faulty value and the line is otherwise kept: an unknown speaker
  // becomes -10 with its speech intact, an unknown storage place -1. An unknown header key is the
  // exception and leaves no row. The same bare "主人公" gives 0 in a header comparison but -1 in a
  // branch.
  const Case cases[] = {
      {{"未知の条件,1", "発生回数,3", "条件終了"},
       {{path, "以下の条件文は存在しません", "未知の条件"}},
       {{102, 3, -1, ""}},
       {}},
      {{"変数比較,主人公,5,以上", "条件終了"},
       {{"【エラー】変数比較の2つめの値は$から始まるパラメータのみです", "主人公", ""}},
       {{0, 0, 0, ""}},
       {}},
      {{"変数比較,$主人公,5", "条件終了"}, {{"格納先が不明です", "$主人公", place + "-1個目"}}, {{-1, 5, 0, ""}}, {}},
      {{"変数比較,${なし:筋力},5", "条件終了"},
       {{"以下のキャラが見つかりません", "なし", place + "-1個目"}},
       {{0, 5, 0, ""}},
       {}},
      {{"条件終了", "ジャンプ,a", "＠,見知らぬ人,こんにちは"},
       {{"ファイル " + path + " [3行目]", "指定された顔グラフィックが存在しません。",
         "キャラ追加が正常に行われているかどうか、指定が間違ってないかご確認下さい"}},
       {},
       {{{91}, {"a"}}, {{1, -10, 0}, {"こんにちは"}}}},
      {{"条件終了", "＠,,声だけ"},
       {{"ファイル " + path + " [2行目]", "指定された顔グラフィックが存在しません。",
         "キャラ追加が正常に行われているかどうか、指定が間違ってないかご確認下さい"}},
       {},
       {{{1, -10, 0}, {"声だけ"}}}},
      {{"条件終了", "ジャンプ,a", "条件分岐,主人公,1,以上"},
       {{"格納先が不明です", "主人公", place + "1個目"}},
       {},
       {{{91}, {"a"}}, {{30, 1, -1, 1}, {"1"}}}},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& l : c.lines) what += l + " / ";
    // Banners pile up over the loop, so each case compares only those added since this count.
    const size_t before = banner_.Banners().size();
    const ScenarioEvent event = Compile(c.lines);
    const auto banners = Banners();
    EXPECT_EQ(std::vector(banners.begin() + static_cast<long>(before), banners.end()), c.banners) << what;
    EXPECT_EQ(Conditions(event), c.conditions) << what;
    EXPECT_EQ(Commands(event), c.commands) << what;
  }
}

// A missing file is not signalled by the return value, which is still true; the banner is the only
// sign. The path shown has "Data\" put in front of the event's own path.
TEST_F(ScenarioCompiler, AMissingScriptKeepsTheEventAsItWas) {
  ScenarioEvent event = ConstructScenarioEvent("Scenario\\Event_Free\\none.txt", kScenarioFreeEvent);
  EXPECT_TRUE(CompileScenarioEvent(event));
  EXPECT_EQ(Banners(), (std::vector<std::vector<std::string>>{{"エラー：以下の公式シナリオファイルが存在しません",
                                                               "Data\\Scenario\\Event_Free\\none.txt", ""}}));
  EXPECT_EQ(event.currentCommand, kScenarioNotStarted);
  EXPECT_TRUE(event.conditionKinds.empty());
  EXPECT_TRUE(event.commandInts.empty());
}

TEST_F(ScenarioCompiler, CompilingAgainStartsFromEmptyTables) {
  folder_.Write("Data/Scenario/Event_Auto/test.txt",
                ScenarioScript({"出現名,謎", "発生回数,1", "期間,1/1,2/2", "条件終了", "ラベル,a", "選択肢追加,x,a",
                                "＠,主人公,あ"}));
  ScenarioEvent event = ConstructScenarioEvent(kScriptPath, kScenarioAutomaticEvent);
  CompileScenarioEvent(event);
  // A copy, because the second compile writes into the same object.
  const ScenarioEvent first = event;
  CompileScenarioEvent(event);
  EXPECT_EQ(Conditions(event), Conditions(first));
  EXPECT_EQ(Commands(event), Commands(first));
  EXPECT_EQ(event.labelMap, first.labelMap);
  EXPECT_EQ(event.choiceLabels, first.choiceLabels);
  EXPECT_EQ(event.lineCount, 7);
  // One row from 発生回数 and two from 期間; rows appended to the old ones would give 5.
  EXPECT_EQ(event.lastConditionIndex, 2);

  // This script has no conditions, labels, choices or names, so anything left over from the longer
  // one would show.
  folder_.Write("Data/Scenario/Event_Auto/test.txt", ScenarioScript({"条件終了", "ジャンプ,b"}));
  CompileScenarioEvent(event);
  EXPECT_TRUE(event.conditionKinds.empty());
  EXPECT_EQ(event.lastConditionIndex, -1);
  EXPECT_EQ(Commands(event), (std::vector<CommandRow>{{{91}, {"b"}}}));
  EXPECT_TRUE(event.labelMap.empty());
  EXPECT_TRUE(event.choiceLabels.empty());
  EXPECT_EQ(event.appearanceName, Sjis("？？？？？"));
}

// With an open file passed in, compiling begins at the current position and stops after
// "EVENTSTART", so that the caller can go on reading the dungeon's own lines.
TEST_F(ScenarioCompiler, AnEmbeddedEventEndsAtEventstartAndLeavesTheFileThere) {
  folder_.Write("Data/Dungeon/d.txt", ScenarioScript({"DUNGEON_NAME,洞窟", "謎の条件", "発生回数,2", "条件終了",
                                                      "＠,主人公,あ", "EVENTSTART", "EVENT_START,1,2,0"}));
  const int file = ApiOpenLibraryFile("Data\\Dungeon\\d.txt", 0);
  ASSERT_NE(file, 0);
  char line[512];
  // Takes the dungeon's name line out of the way first: 12 letters, a comma and two double-byte
  // characters are 17 bytes.
  ASSERT_EQ(ApiReadTextLine(line, sizeof line, file), 17);
  ScenarioEvent event = ConstructScenarioEvent("Dungeon\\d.txt_0", kScenarioAutomaticEvent);
  EXPECT_TRUE(CompileScenarioEvent(event, file));
  EXPECT_EQ(Conditions(event), (std::vector<ConditionRow>{{102, 2, -1, ""}}));
  // Here "EVENTSTART" adds no row, whereas in a script of its own it gives an empty one.
  EXPECT_EQ(Commands(event), (std::vector<CommandRow>{{{1, kHeroRow, 0}, {"あ"}}}));
  // Counted from where compiling began: "EVENTSTART" is included, the dungeon's name line is not.
  EXPECT_EQ(event.lineCount, 5);
  EXPECT_EQ(event.eventName, "Dungeon\\d.txt_0");
  // Messages of an embedded script name no path.
  EXPECT_EQ(Banners(), (std::vector<std::vector<std::string>>{{"", "以下の条件文は存在しません", "謎の条件"}}));
  // The file must still be open and stand right behind "EVENTSTART"; closing it remains the
  // caller's task.
  ASSERT_GT(ApiReadTextLine(line, sizeof line, file), 0);
  EXPECT_EQ(std::string(line), "EVENT_START,1,2,0");
  ApiCloseLibraryFile(file);
}

TEST_F(ScenarioCompiler, AScriptPackedInTheArchiveCompilesAsAPlainOne) {
  const std::string script =
      ScenarioScript({"イベント名,箱の中", "発生回数,1", "条件終了", "＠,花子,中から", "選択肢実行", "ジャンプ,x"});
  const std::vector<CommandRow> commands = {{{1, kHanakoRow, 0}, {"中から"}}, {{12}, {}}, {{13}, {}}, {{91}, {"x"}}};
  EXPECT_EQ(Commands(CompileBytes(script)), commands);
  for (bool compress : {false, true}) {
    // Each pass gets a fresh game state. The calls stay paired, because the framework made the
    // first SetUp and makes the last TearDown.
    TearDown();
    SetUp();
    SwitchOnGameArchives();
    ArchiveWriter writer({.version = 3, .keyString = std::string(kGameArchiveKey)});
    // The entry has no "Data\" in its name, as the archive Data.karu takes the place of that
    // folder.
    writer.AddFile("Packed\\Event_Free\\p.txt", script, compress);  // no plain file of that name
    folder_.Write("Data.karu", writer.Build());
    ScenarioEvent packed = ConstructScenarioEvent("Packed\\Event_Free\\p.txt", kScenarioFreeEvent);
    CompileScenarioEvent(packed);
    EXPECT_EQ(packed.eventName, Sjis("箱の中")) << compress;
    EXPECT_EQ(Conditions(packed), (std::vector<ConditionRow>{{102, 1, -1, ""}})) << compress;
    EXPECT_EQ(Commands(packed), commands) << compress;
    SwitchOffGameArchives();
  }
  EXPECT_TRUE(Banners().empty());
}

// Hand-spelled bytes, so that the Shift-JIS matters and not the converter:
// the trail byte 0x40 of "ァ" is no "@", the trail byte 0x5C of "表" no "\".
TEST_F(ScenarioCompiler, TrailBytesNeverCutANameOrAText) {
  // "条件終了" CR LF "＠,ァイ@あきれ,表n\n" CR LF
  const std::string bytes =
      "\x8F\xF0\x8C\x8F\x8FI\x97\xB9\r\n"
      "\x81\x97,\x83\x40\x83\x43@\x82\xA0\x82\xAB\x82\xEA,\x95\x5Cn\\n\r\n";
  const ScenarioEvent event = CompileBytes(bytes);
  ASSERT_EQ(event.CommandCount(), 1);
  // Row 5 with expression 1 shows that the name was split at the real "@" and not at the second
  // byte of "ァ".
  EXPECT_EQ(event.commandInts[0], (std::vector<int32_t>{1, kAiRow, 1}));
  // "表" and the "n" after it survive, and only the separate backslash and "n" became a line break.
  EXPECT_EQ(event.commandTexts[0], (std::vector<std::string>{"\x95\x5Cn\n"}));
  EXPECT_TRUE(Banners().empty());
}

TEST_F(ScenarioCompiler, LongLinesComeInPiecesOf511Bytes) {
  // A speech line of 610 bytes: 511 of them, then the rest as a line of
  // its own (a word outside the table: an empty row).
  const std::string text(600, 'a');
  const ScenarioEvent event = Compile({"条件終了", "＠,主人公," + text});
  ASSERT_EQ(event.CommandCount(), 2);
  // The prefix "＠,主人公," takes 10 bytes, which leaves 501 letters in the first piece.
  EXPECT_EQ(event.commandTexts[0], (std::vector<std::string>{std::string(511 - 10, 'a')}));
  EXPECT_TRUE(event.commandInts[1].empty());
  // Each piece counts as a line: the header end and the two halves of the speech.
  EXPECT_EQ(event.lineCount, 3);

  // Markers make a line longer than it was read: 300 commas before a word.
  const ScenarioEvent commas = Compile({"条件終了", "ジャンプ" + std::string(300, ',') + "先"});
  // The jump reads its first field, a marker, so the word behind the commas plays no part.
  EXPECT_EQ(Commands(commas), (std::vector<CommandRow>{{{91}, {"<>"}}}));
}

TEST_F(ScenarioCompiler, SpeakerNamesAndExpressionWordsHaveNoLengthLimit) {
  std::string longName, longWord;
  for (int i = 0; i < 200; ++i) longName += "あ";  // 400 bytes
  for (int i = 0; i < 40; ++i) longWord += "怒";
  TheScenarioNameMaps->charaNameMap[Sjis(longName)] = 7;
  // The first speech line is 487 bytes long, below the 511 of one piece, so the name and the word
  // arrive whole and any cut would come from the compiler itself.
  const ScenarioEvent event = Compile({"条件終了", "＠," + longName + "＠" + longWord + ",x", "＠," + longName + ",y"});
  // The long word is not あきれ, so its expression is 0, as for a speaker without one.
  EXPECT_EQ(Commands(event), (std::vector<CommandRow>{{{1, 7, 0}, {"x"}}, {{1, 7, 0}, {"y"}}}));
  EXPECT_TRUE(Banners().empty());
}

// The writer's bytes, spelled by hand: the converter and the line ends.
TEST_F(ScenarioCompiler, TheScriptWriterSpellsShiftJisLinesEndedByCrLf) {
  // "条件終了" CR LF "＠,花子＠あきれ,一\n二" CR LF
  EXPECT_EQ(ScenarioScript({"条件終了", "＠,花子＠あきれ,一\\n二"}),
            "\x8F\xF0\x8C\x8F\x8FI\x97\xB9\r\n"
            "\x81\x97,\x89\xD4\x8Eq\x81\x97\x82\xA0\x82\xAB\x82\xEA,\x88\xEA\\n\x93\xF1\r\n");
}

TEST_F(ScenarioCompiler, TheLargeScriptCompilesToTheShapeItsWriterReports) {
  // The speakers must be known before compiling, or their speeches would raise banners and fail
  // the last check.
  for (int32_t row = 0; row < 3; ++row) TheScenarioNameMaps->charaNameMap[LargeScenarioSpeakers()[row]] = row;
  for (int lines : {31, 40, 1000}) {
    LargeScenarioShape shape;
    // The writer fills in the shape while it builds the script, so the expected counts follow the
    // script at every size.
    const ScenarioEvent event = CompileBytes(LargeScenarioScript(lines, &shape));
    EXPECT_EQ(event.lineCount, lines);
    EXPECT_EQ(event.eventName, Sjis("大きな台本"));
    EXPECT_EQ(static_cast<int>(event.conditionKinds.size()), shape.conditionRows) << lines;
    EXPECT_EQ(event.CommandCount(), shape.commandRows) << lines;
    EXPECT_EQ(static_cast<int>(event.labelMap.size()), shape.labels) << lines;
  }
  EXPECT_TRUE(Banners().empty());
}

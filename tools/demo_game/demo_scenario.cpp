#include "tools/demo_game/demo_scenario.h"

#include "game/data/records/event_command_codes.h"
#include "game/event/scenario/scenario_hook.h"
#include "game/event/scenario/scenario_variables.h"
#include "platform/sjis.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_window.h"

#include <initializer_list>

namespace {

using namespace commands;

// The scripts as they are written, in UTF-8 with one line a string; fields
// are separated by commas (spaces vanish from script lines, so texts use
// none). Written as Shift-JIS with CR LF line ends.
using Lines = std::initializer_list<const char*>;

std::string TextFile(Lines lines) {
  std::string utf8;
  for (const char* line : lines) utf8 += std::string(line) + "\r\n";
  return Utf8ToSjis(utf8);
}

// Listed by Event_Auto's list file: once, in spring of year 1. The choice's
// second option jumps over the first one's line; the branch reads Mina's
// strength (type 2) through a character reference.
constexpr Lines kOpeningScript = {
    "# 語り部ミナとの出会い：1年目の4月1日に一度だけ",
    "イベント名,出会い",
    "期間,1/4/1",
    "発生回数,1",
    "条件終了",
    "＠,ミナ,ようこそ、旅の人。\\nわたしはミナ、この村の語り部よ。",
    "＠,ソラ＠あきれ,また長い話が始まるぞ……",
    "＠,主人公,話を聞かせてください。",
    "選択肢初期化",
    "選択肢追加,竜の話を聞く,竜",
    "選択肢追加,市場のことを聞く,市場",
    "選択肢実行",
    "ラベル,竜",
    "＠,ミナ,むかし、この丘には竜が住んでいたの。",
    "ジャンプ,終わり",
    "ラベル,市場",
    "＠,ミナ,市場は広場の東よ。\\n噂話を聞いてくるといいわ。",
    "ラベル,終わり",
    "条件分岐,${ミナ:筋力},5,以上",
    "＠,ソラ,ミナは見かけによらず力持ちだ。",
    "条件以外",
    "＠,ソラ,さあ、出かけよう。",
    "条件終了",
};
// Listed too, but its period (month 5) has not come.
constexpr Lines kEveningScript = {
    "# 5月1日の夕暮れの話：4月のうちは起こらない",
    "イベント名,夕暮れ",
    "期間,1/5/1",
    "条件終了",
    "＠,ミナ,夕暮れの丘はきれいね。",
};
// In Event_Auto but not in its list file: never listed.
constexpr Lines kDraftScript = {
    "イベント名,下書き",
    "条件終了",
    "＠,ミナ,これはまだ書きかけの話。",
};
// Event_Free: placed at the square (type 19) while it has not run.
constexpr Lines kMarketScript = {
    "# 広場に現れる自由行動イベント",
    "イベント名,市場",
    "出現名,市場の噂",
    "出現位置,広場",
    "発生回数,1",
    "条件終了",
    "＠,ソラ,市場では竜の鱗が売られているそうだ。",
};
// The other folder, found by the folder search: whenever Sora's charm
// (type 2) is 3 or more.
constexpr Lines kRumorScript = {
    "イベント名,噂話",
    "変数比較,${ソラ:魅力},3,以上",
    "条件終了",
    "＠,ソラ,北の洞窟には宝が眠っているらしい。",
};
// The dungeon: a 6 x 4 grid and two events on its cells; the rock moves
// only for a hero far stronger than the demo's.
constexpr Lines kCaveDungeon = {
    "DUNGEON_NAME,竜の洞窟",
    "DUNGEON_START,0",
    "DUNGEON_SIZE,6,4",
    "DUNGEON_MAP",
    "1,1,1,1,1,1",
    "1,0,0,0,2,1",
    "1,0,3,0,0,1",
    "1,1,1,1,1,1",
    "DUNGEON_MAPEND",
    "# 宝箱のマスの事件",
    "EVENT_START,4,1,0",
    "イベント名,洞窟の宝",
    "発生回数,1",
    "条件終了",
    "＠,ミナ,宝箱を見つけたわ！",
    "EVENTSTART",
    "# 岩のマスの事件：一歩動いてから",
    "EVENT_START,2,2,1",
    "MOVE,3,2",
    "イベント名,動く岩",
    "変数比較,${主人公:筋力},99,以上",
    "条件終了",
    "＠,主人公,岩が動いた！",
    "EVENTSTART",
};
// The data files' rows leave their first column empty, so the reader
// passes over every row: a kind's header row ("キャラ名", ...) shows its
// text in a message box that stops the game until it is closed, and any
// other row is reported on the error banner. The files still count as
// loaded items.
constexpr Lines kCharaData = {",ミナ,語り部", ",ソラ,旅の剣士"};
constexpr Lines kSchoolData = {",丘の学び舎,ミナ"};
constexpr Lines kCircleData = {",語り部の会,ミナ,ソラ"};
constexpr Lines kHomeData = {",丘の家,ミナ"};
constexpr Lines kEvPositionData = {",広場,10,7", ",港,3,12"};
constexpr Lines kTrainingData = {",素振り,筋力,1"};

EventCommand Hook(int32_t operation, const std::string& text = "", int8_t indent = 0) {
  return Cmd({kCmdScenarioHook, operation}, {text}, indent);
}

EventCommand SetText(int32_t variable, const std::string& text, int8_t indent = 0) {
  return Cmd({kCmdStringOperation, variable, 0, 0}, {text}, indent);
}

// target = A (a variable) + 0.
EventCommand CopyVariable(int32_t target, int32_t from, int8_t indent = 0) {
  return Variable(target, from, 0, kPlainB | Assign(0), indent);
}

constexpr int32_t kEqual = 2, kAtLeast = 1, kAbove = 0, kBelow = 4;

void Append(CommandList& list, std::initializer_list<EventCommand> commands) {
  list.insert(list.end(), commands.begin(), commands.end());
}

// Steps the run queue the hook's variable picks, one row a hook, until no
// group is left; a step that hands a line or a choice to a common event
// waits for it (the common event runs as this event's child).
void StepUntilEmpty(CommandList& list) {
  Append(list,
         {LoopStart(0), Hook(kScenarioStepOrQueueFree, "", 1), BranchOnVariables({{kScenarioGroupsLeft, 0, kEqual}}, 1),
          CaseMarker(1, 1), LoopBreak(2), BranchEnd(1), LoopEnd(0)});
}

// The story: the calendar set, the name maps rebuilt and the two folders
// listed, loaded a slice a frame until every item is in; the startable
// automatic events collected and stepped; the startable free events
// placed, the first at the square queued by its path and stepped; the
// dungeon read, its startable events collected and stepped.
CommandList StoryCommands() {
  const int32_t square = 1120000000;  // type 20, row 0 (the square): its count
  CommandList list = {SetTo(kScenarioPeriodPart1Variable, kDemoYear),
                      SetTo(kScenarioPeriodPart2Variable, kDemoMonth),
                      SetTo(kScenarioPeriodPart3Variable, kDemoDay),
                      SetTo(kScenarioDayVariable, kDemoDayCounter),
                      SetTo(kScenarioRunQueueChoice, kScenarioManagerQueue),
                      Hook(kScenarioRebuildNameMaps),
                      Hook(kScenarioLoadFolder, kDemoOfficialFolder),
                      Hook(kScenarioLoadFolder, kDemoExtraFolder),
                      LoopStart(0),
                      Hook(kScenarioLoadSlice, "", 1),
                      BranchOnVariables({{kScenarioItemsLoaded, kScenarioItemsTotal, kAtLeast, false}}, 1),
                      CaseMarker(1, 1),
                      LoopBreak(2),
                      BranchEnd(1),
                      Cmd({kCmdWait, 1}, {}, 1),
                      LoopEnd(0),
                      Hook(kScenarioCollectStartable)};
  StepUntilEmpty(list);
  // The place table's square names its first event's file at content 2;
  // the hook expands the code to that path.
  Append(list, {Hook(kScenarioListFreeEvents), BranchOnVariables({{square, 0, kAbove}}), CaseMarker(1),
                Hook(kScenarioStepOrQueueFree, "\\cdb[20:0:2]", 1), BranchEnd()});
  StepUntilEmpty(list);
  Append(list, {SetText(3000000, kDemoDungeonPrefix), SetTo(kScenarioRunQueueChoice, kScenarioDungeonQueue),
                Hook(kScenarioLoadDungeon, kDemoDungeonFile), Hook(kScenarioCollectStartable)});
  StepUntilEmpty(list);
  Append(list, {DemoWindowErased(), SetTo(kDemoToldVariable, 1), Cmd({kCmdBlank})});
  return list;
}

// A page of the confirm key, once the game has started, while the told
// flag has the value.
EventPage StorytellerPage(int32_t told, CommandList commands) {
  EventPage page;
  page.graphicName = kDemoStorytellerSheet;
  page.condition.trigger = 0;
  page.condition.flags[0] = 0x21;  // in use; ==
  page.condition.left[0] = kDemoToldVariable;
  page.condition.right[0] = told;
  page.condition.flags[1] = 0x21;
  page.condition.left[1] = kDemoStartedVariable;
  page.condition.right[1] = 1;
  page.commands = std::move(commands);
  return page;
}

// The speaker's name from type 0 (the text alone for "なし" and "中央"),
// in red for the exasperated face. The window stays up from line to line;
// the story erases it when it is over.
CommandList SpeechCommands() {
  constexpr int32_t kSpeaker = 1600000, kFace = 1600001;  // this common event's self variables 0 and 1
  const std::string name = "\\cdb[0:\\cself[0]:0]";
  return {DemoWindowShown(),
          SetText(kDemoSpeechText, "\\cself[5]"),
          CopyVariable(kDemoSpeakerVariable, kSpeaker),
          Variable(kDemoSpeechCountVariable, 0, 1, kPlainA | kPlainB | Assign(1)),
          BranchOnVariables({{kSpeaker, 0, kBelow}, {kFace, 1, kEqual}}),
          CaseMarker(1),
          Cmd({kCmdShowMessage}, {"\\cself[5]"}, 1),
          CaseMarker(2),
          Cmd({kCmdShowMessage}, {"\\c[1]" + name + "\\c[0]\n\\cself[5]"}, 1),
          CaseMarker(0),
          Cmd({kCmdShowMessage}, {"\\c[3]" + name + "\\c[0]\n\\cself[5]"}, 1),
          BranchEnd(),
          Cmd({kCmdBlank})};
}

// -1 forgets the choices gathered, 0 gathers one (its text; the lock mode
// and the extra text are not shown), -2 shows them (they cannot be
// cancelled) and writes the index picked into 2,800,003.
CommandList ChoiceCommands() {
  constexpr int32_t kCommand = 1600000;
  CommandList list = {BranchOnVariables({{kCommand, -1, kEqual}, {kCommand, 0, kEqual}, {kCommand, -2, kEqual}}),
                      CaseMarker(1), SetTo(kDemoChoiceCountVariable, 0, 1), CaseMarker(2),
                      BranchOnVariables({{kDemoChoiceCountVariable, 0, kEqual},
                                         {kDemoChoiceCountVariable, 1, kEqual},
                                         {kDemoChoiceCountVariable, 2, kEqual}},
                                        1)};
  for (int32_t n = 0; n < kDemoMaxChoices; ++n) {
    Append(list, {CaseMarker(n + 1, 1), SetText(kDemoChoiceTexts + n, "\\cself[5]", 2)});
  }
  Append(list, {BranchEnd(1), Variable(kDemoChoiceCountVariable, 0, 1, kPlainA | kPlainB | Assign(1), 1), CaseMarker(3),
                BranchOnVariables({{kDemoChoiceCountVariable, 2, kEqual}, {kDemoChoiceCountVariable, 3, kEqual}}, 1)});
  for (int32_t count = 2; count <= kDemoMaxChoices; ++count) {
    std::vector<std::string> texts;
    for (int32_t n = 0; n < count; ++n) texts.push_back("\\s[" + std::to_string(kDemoChoiceTexts - 3000000 + n) + "]");
    Append(list, {CaseMarker(count - 1, 1), Cmd({kCmdChoices, count | 1 << 4}, texts, 2)});
    for (int32_t n = 0; n < count; ++n) {
      Append(list, {CaseMarker(n + 2, 2), SetTo(kScenarioChosenChoiceVariable, n, 3)});
    }
    list.push_back(BranchEnd(2));
  }
  Append(list, {BranchEnd(1), BranchEnd(), Cmd({kCmdBlank})});
  return list;
}

}  // namespace

const std::vector<DemoCharacter>& DemoCharacters() {
  static const std::vector<DemoCharacter> characters = {
      {"ユウ", {4, 5, 6, 5, 5, 4}},
      {"ミナ", {6, 4, 5, 8, 7, 6}},
      {"ソラ", {7, 7, 6, 3, 4, 3}},
  };
  return characters;
}

const std::vector<const char*>& DemoPlaces() {
  static const std::vector<const char*> places = {"広場", "港"};
  return places;
}

MapEvent DemoStorytellerEvent() {
  MapEvent event(kDemoStorytellerEvent);
  event.name = "Storyteller";
  event.x = kDemoStorytellerX;
  event.y = kDemoStorytellerY;
  const std::string goodbye = "\\c[3]" + Utf8ToSjis("ミナ") + "\\c[0]\n" + Utf8ToSjis("また話を聞きに来てね。");
  event.pages = {
      StorytellerPage(0, StoryCommands()),
      StorytellerPage(1, {DemoWindowShown(), Cmd({kCmdShowMessage}, {goodbye}), DemoWindowErased(), Cmd({kCmdBlank})})};
  event.pageCount = static_cast<int32_t>(event.pages.size());
  return event;
}

std::vector<CommonEvent> DemoScenarioCommonEvents() {
  CommonEvent speech;
  speech.number = kDemoSpeechCommon;
  speech.name = "Scenario speech";
  speech.commands = SpeechCommands();
  CommonEvent choice;
  choice.number = kDemoChoiceCommon;
  choice.name = "Scenario choices";
  choice.commands = ChoiceCommands();
  return {speech, choice};
}

std::vector<std::pair<std::string, std::string>> DemoScenarioFiles() {
  const std::string official = std::string("Data/") + kDemoOfficialFolder + "/";
  const std::string extra = std::string("Data/") + kDemoExtraFolder + "/";
  return {
      {official + "Event_Auto/list.txt", TextFile({"Opening.txt", "Evening.txt"})},
      {official + "Event_Auto/Opening.txt", TextFile(kOpeningScript)},
      {official + "Event_Auto/Evening.txt", TextFile(kEveningScript)},
      {official + "Event_Auto/Draft.txt", TextFile(kDraftScript)},
      {official + "Event_Free/list.txt", TextFile({"Market.txt"})},
      {official + "Event_Free/Market.txt", TextFile(kMarketScript)},
      // CharaData by its list file, the other kinds by the folder search.
      {official + "CharaData/list.txt", TextFile({"chara.txt"})},
      {official + "CharaData/chara.txt", TextFile(kCharaData)},
      {official + "School/school.txt", TextFile(kSchoolData)},
      {official + "Circle/circle.txt", TextFile(kCircleData)},
      {official + "Home/home.txt", TextFile(kHomeData)},
      {official + "EvPosition/position.txt", TextFile(kEvPositionData)},
      {official + "Training/training.txt", TextFile(kTrainingData)},
      {official + "Dungeon/" + kDemoDungeonFile, TextFile(kCaveDungeon)},
      // Another folder: its scripts are found by the search for "*.tx?".
      {extra + "Event_Auto/Rumor.txt", TextFile(kRumorScript)},
      {extra + "Event_Auto/Rumor.bak", TextFile(kDraftScript)},
  };
}

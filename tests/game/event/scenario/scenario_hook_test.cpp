// The scenario hook (10001) from command lists: each operation with the
// variables it writes, the run queue that variable 2,000,000 picks (and
// none for other values), the free-event path expanded before the queue
// looks it up, and the event going on after the command.
#include "game/event/scenario/scenario_hook.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_objects.h"
#include "game/event/scenario/scenario_runtime.h"
#include "tests/game/event/event_test.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/game_files/dungeon_file_writer.h"
#include "tests/support/game_files/scenario_folder_writer.h"

#include <optional>

using namespace commands;

namespace {

constexpr int32_t kRunQueueChoice = kScenarioRunQueueChoice;
constexpr int32_t kItemsLoaded = kScenarioItemsLoaded, kItemsTotal = kScenarioItemsTotal,
                  kGroupsLeft = kScenarioGroupsLeft;
constexpr int32_t kAfter = 2000009;
// Written before each case so that a variable the operation leaves alone
// shows it.
constexpr int32_t kUntouched = -77;

EventCommand Hook(int32_t operation, const std::string& text = "") {
  return Cmd({kCmdScenarioHook, operation}, {text});
}

// An event of one label row: stepping it neither ends it nor calls a common event.
ScenarioEvent OneRowEvent(const std::string& fileName, int32_t kind = kScenarioAutomaticEvent) {
  ScenarioEvent event = ConstructScenarioEvent(fileName, kind);
  event.commandInts = {{kScenarioLabel}};
  event.commandTexts = {{}};
  return event;
}

ScenarioRunQueue Groups(int count) {
  ScenarioRunQueue queue;
  for (int i = 0; i < count; ++i) queue.push_back({OneRowEvent("Queued" + std::to_string(i))});
  return queue;
}

class ScenarioHook : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    // The occurrence table a first step writes: name, count, day.
    MakeType(*TheVariableDatabase, 17, {2000, 1000, 1001}, 0);
    for (int32_t id : {kItemsLoaded, kItemsTotal, kGroupsLeft}) SetVar(id, kUntouched);
  }
  // Runs the command (and a marker after it) on the main interpreter.
  void RunHook(int32_t operation, const std::string& text = "") {
    list_ = {Hook(operation, text), SetTo(kAfter, 1)};
    Run(list_);
    EXPECT_EQ(Var(kAfter), 1) << "the event goes on after the command";
    SetVar(kAfter, 0);
  }

  CommandList list_;
};

}  // namespace

// What each operation writes: 2,800,000-2,800,002 by operation and queue
// choice; the queues hold two groups (manager) and three (dungeon) of
// events that a step does not end.
TEST_F(ScenarioHook, EachOperationWritesItsVariables) {
  struct Case {
    const char* name;
    int32_t operation;
    int32_t queueChoice;
    std::optional<int32_t> loaded, total, groupsLeft;  // nullopt: left as it was
  };
  const Case cases[] = {
      {"a step of the manager's queue", kScenarioStepOrQueueFree, 0, {}, {}, 2},
      {"a step of the dungeon's queue", kScenarioStepOrQueueFree, 1, {}, {}, 3},
      {"a step of no queue", kScenarioStepOrQueueFree, 2, {}, {}, {}},
      {"a step of no queue (negative)", kScenarioStepOrQueueFree, -1, {}, {}, {}},
      {"a slice with nothing listed", kScenarioLoadSlice, 0, 0, 0, {}},
      {"collecting into the manager's queue, nothing listed", kScenarioCollectStartable, 0, {}, {}, 2},
      {"collecting into the dungeon's queue, no events", kScenarioCollectStartable, 1, {}, {}, 3},
      {"collecting into no queue", kScenarioCollectStartable, 5, {}, {}, {}},
      {"placing free events", kScenarioListFreeEvents, 0, {}, {}, {}},
      {"rebuilding the name maps", kScenarioRebuildNameMaps, 0, {}, {}, {}},
      {"operation 6", kScenarioHookNothing, 0, {}, {}, {}},
      {"a dungeon file that is missing", kScenarioLoadDungeon, 0, {}, {}, {}},
      {"an operation past the table", 8, 0, {}, {}, {}},
      {"a negative operation", -1, 1, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *TheScenarioManager = ScenarioManager();
    *TheScenarioDungeon = ScenarioDungeon();
    TheScenarioManager->runQueue = Groups(2);
    TheScenarioDungeon->runQueue = Groups(3);
    for (int32_t id : {kItemsLoaded, kItemsTotal, kGroupsLeft}) SetVar(id, kUntouched);
    SetVar(kRunQueueChoice, c.queueChoice);
    RunHook(c.operation);
    EXPECT_EQ(Var(kItemsLoaded), c.loaded.value_or(kUntouched));
    EXPECT_EQ(Var(kItemsTotal), c.total.value_or(kUntouched));
    EXPECT_EQ(Var(kGroupsLeft), c.groupsLeft.value_or(kUntouched));
    EXPECT_EQ(Var(kRunQueueChoice), c.queueChoice) << "only read";
    EXPECT_EQ(TheScenarioManager->runQueue.size() + TheScenarioDungeon->runQueue.size(), 5u)
        << "no group is added or removed";
  }
  EXPECT_TRUE(BannerLines().empty());
}

// Sub-operation 0 with an empty text, the manager chosen and nothing
// queued: the count becomes 0 and nothing else happens.
TEST_F(ScenarioHook, AStepOfAnEmptyQueueReportsZeroGroups) {
  SetVar(kRunQueueChoice, 0);
  RunHook(kScenarioStepOrQueueFree);
  EXPECT_EQ(Var(kGroupsLeft), 0);
  EXPECT_EQ(Var(kItemsLoaded), kUntouched);
  EXPECT_TRUE(TheScenarioManager->runQueue.empty());
  EXPECT_TRUE(TheScenarioDungeon->runQueue.empty());
  EXPECT_TRUE(BannerLines().empty());
}

// A text names free events: the manager's queue is replaced by them (none
// here), whatever queue 2,000,000 picks, and no step runs.
TEST_F(ScenarioHook, QueueingFreeEventsReplacesTheManagersQueue) {
  for (int32_t choice : {0, 1, 7}) {
    SCOPED_TRACE(choice);
    SetVar(kRunQueueChoice, choice);
    TheScenarioManager->runQueue = Groups(2);
    TheScenarioDungeon->runQueue = Groups(1);
    RunHook(kScenarioStepOrQueueFree, "DataOfficial/Event_Free/none.txt");
    EXPECT_EQ(Var(kGroupsLeft), 0);
    EXPECT_TRUE(TheScenarioManager->runQueue.empty());
    EXPECT_EQ(TheScenarioDungeon->runQueue.size(), 1u);
    EXPECT_EQ(TheScenarioDungeon->runQueue[0][0].currentCommand, kScenarioNotStarted);
  }
}

namespace {

// A game folder with the official scenario folder (an automatic and a free
// event by their list files, one data file), a dungeon file of one event,
// and the variable-database tables the scenario layer reads and writes.
class ScenarioHookOnAFolder : public ScenarioHook {
protected:
  void SetUp() override {
    ScenarioHook::SetUp();
    GameFolder = folder_.Path() + "/";
    DataFolder = GameFolder + "\\Data\\";
    ScenarioFolderLayout layout("DataOfficial");
    layout.ListFile("Event_Auto", {"a.txt"})
        .File("Event_Auto", "a.txt", ScenarioScript({"イベント名,朝", "条件終了", "＠,ミナ,おはよう"}))
        .ListFile("Event_Free", {"b.txt"})
        .File("Event_Free", "b.txt",
              ScenarioScript({"出現名,市場", "出現位置,広場", "条件終了", "＠,ミナ,いらっしゃい"}))
        .File("CharaData", "c.txt", ScenarioDataFile({{"", "passed over"}}))
        .File("Dungeon", "d.txt",
              WriteDungeonFile({"DUNGEON_NAME,洞窟", "DUNGEON_SIZE,2,1", "DUNGEON_MAP", "0,1", "DUNGEON_MAPEND",
                                "EVENT_START,1,0,0", "条件終了", "＠,ミナ,宝だ", "EVENTSTART"}));
    layout.WriteTo(folder_);
    Database& db = *TheVariableDatabase;
    MakeType(db, 0, {2000}, 2);  // the characters: row 1 is Mina
    SetDbTextItem(db, 0, 1, 0, Sjis("ミナ"));
    MakeType(db, 19, {2000}, 1);  // the places: row 0 is the square
    SetDbTextItem(db, 19, 0, 0, Sjis("広場"));
    MakeType(db, 20, {1000, 2000, 2001, 2002}, 1);  // the place table
  }
  static std::vector<std::string> Queued(const ScenarioRunQueue& queue) {
    std::vector<std::string> names;
    for (const auto& group : queue) {
      for (const ScenarioEvent& event : group) names.push_back(event.fileName);
    }
    return names;
  }

  FakeClock clock_;
};

}  // namespace

// The operations in the order a game's loading event runs them, each with
// what it leaves in the scenario objects and the variables.
TEST_F(ScenarioHookOnAFolder, TheOperationsLoadCollectPlaceAndReadADungeon) {
  const std::string autoEvent = "DataOfficial\\Event_Auto\\a.txt", freeEvent = "DataOfficial\\Event_Free\\b.txt";
  SetVar(kRunQueueChoice, 0);
  RunHook(kScenarioRebuildNameMaps);
  EXPECT_EQ(TheScenarioNameMaps->charaNameMap.at(Sjis("ミナ")), 1);
  RunHook(kScenarioLoadFolder, "DataOfficial");
  EXPECT_EQ(TheScenarioManager->autoOfficialEvents.size(), 1u);
  EXPECT_EQ(Var(kItemsLoaded), kUntouched) << "listing loads nothing yet";

  RunHook(kScenarioLoadSlice);
  EXPECT_EQ(Var(kItemsLoaded), 3) << "two scripts and a data file";
  EXPECT_EQ(Var(kItemsTotal), 3);
  ASSERT_EQ(TheScenarioManager->autoOfficialEvents[0].CommandCount(), 1) << "compiled";

  RunHook(kScenarioCollectStartable);
  EXPECT_EQ(Var(kGroupsLeft), 1);
  EXPECT_EQ(Queued(TheScenarioManager->runQueue), std::vector<std::string>{autoEvent});

  RunHook(kScenarioListFreeEvents);
  EXPECT_EQ(Var(1120000000), 1) << "one event at the square";
  EXPECT_EQ(Text(1120000002), freeEvent);
  EXPECT_EQ(Text(1120000003), Sjis("市場"));

  SetText(3000000, "DataOfficial\\");
  RunHook(kScenarioLoadDungeon, "d.txt");
  ASSERT_EQ(TheScenarioDungeon->events.size(), 1u);
  EXPECT_EQ(TheScenarioDungeon->events[0].fileName, "Data\\DataOfficial\\Dungeon\\d.txt_0");
  EXPECT_EQ(TheScenarioDungeon->grid, (std::vector<std::vector<int32_t>>{{0}, {1}}));
  SetVar(kRunQueueChoice, 1);
  RunHook(kScenarioCollectStartable);
  EXPECT_EQ(Var(kGroupsLeft), 1);
  EXPECT_EQ(TheScenarioDungeon->runQueue.size(), 1u);
  EXPECT_EQ(TheScenarioManager->runQueue.size(), 1u) << "the manager's queue is not served";
  EXPECT_TRUE(BannerLines().empty());
  EXPECT_TRUE(hooks_.MessageBoxes().empty());
}

// A text names the free events to queue: its variable codes are put in
// and the codes without parameters it holds are written back ("\E" of
// "\Event_Free" is no bold text here), "/" reads as "\", and a first line of
// "@" and digits goes to system variable 0.
TEST_F(ScenarioHookOnAFolder, QueueingAFreeEventByItsPathInEveryForm) {
  const std::string freeEvent = "DataOfficial\\Event_Free\\b.txt";
  RunHook(kScenarioRebuildNameMaps);
  RunHook(kScenarioLoadFolder, "DataOfficial");
  RunHook(kScenarioLoadSlice);
  SetText(3000001, freeEvent);
  struct Case {
    const char* name;
    std::string text;
    int32_t queued;
  };
  const Case cases[] = {
      {"written with slashes", "DataOfficial/Event_Free/b.txt", 1},
      {"written with backslashes", freeEvent, 1},
      {"from a string variable", "\\s[1]", 1},
      {"after a number line", "@7\nDataOfficial/Event_Free/b.txt", 1},
      {"another file", "DataOfficial/Event_Free/c.txt", 0},
      {"a difference of case", "dataofficial/event_free/b.txt", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheScenarioManager->runQueue = Groups(2);
    SetVar(kRunQueueChoice, 1);  // queueing by name serves the manager whatever the choice
    RunHook(kScenarioStepOrQueueFree, c.text);
    EXPECT_EQ(Var(kGroupsLeft), c.queued);
    EXPECT_EQ(Queued(TheScenarioManager->runQueue), std::vector<std::string>(c.queued, freeEvent));
    if (c.queued) {
      EXPECT_EQ(TheScenarioManager->runQueue[0][0].currentCommand, kScenarioNotStarted) << "no step is run";
    }
  }
  EXPECT_EQ(Var(9000000), 7) << "the number line";
  EXPECT_TRUE(BannerLines().empty()) << testing::PrintToString(BannerLines());
}

// Steps of the dungeon's queue one hook at a time: the first records the
// start, the second hands the line to common event 120 (missing here: in
// normal play nothing happens), the third ends the event and empties the
// queue; 2,800,002 follows the dungeon's groups, not the manager's.
TEST_F(ScenarioHookOnAFolder, StepsOfTheDungeonQueueCountItsGroupsDown) {
  SetVar(kRunQueueChoice, 0);
  RunHook(kScenarioRebuildNameMaps);
  SetText(3000000, "DataOfficial\\");
  RunHook(kScenarioLoadDungeon, "d.txt");
  SetVar(kRunQueueChoice, 1);
  RunHook(kScenarioCollectStartable);
  TheScenarioManager->runQueue = Groups(2);
  std::vector<int32_t> left;
  for (int step = 0; step < 3; ++step) {
    RunHook(kScenarioStepOrQueueFree);
    left.push_back(Var(kGroupsLeft));
  }
  EXPECT_EQ(left, (std::vector<int32_t>{1, 1, 0}));
  EXPECT_TRUE(TheScenarioDungeon->runQueue.empty());
  EXPECT_EQ(TheScenarioManager->runQueue.size(), 2u);
  EXPECT_EQ(Var(1117000001), 1) << "the occurrence recorded";
}

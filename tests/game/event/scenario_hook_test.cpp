// The scenario hook (10001) from command lists: each operation with the
// variables it writes, the run queue that variable 2,000,000 picks (and
// none for other values), the free-event path expanded before the queue
// looks it up, and the event going on after the command.
#include "game/event/scenario_hook.h"
#include "game/event/event_objects.h"
#include "game/event/scenario_objects.h"
#include "game/event/scenario_runtime.h"
#include "tests/game/event/event_test.h"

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

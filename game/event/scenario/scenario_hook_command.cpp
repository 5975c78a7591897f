// The scenario hook (10001): the game's one door into the scenario scripts.
// Int 1 picks the operation: step a run queue or queue a free event by its
// path, list a scenario folder, load it a slice at a time, collect the
// startable events, place the startable free events, rebuild the name maps,
// load a dungeon file. Results go into fixed variables for the game's own
// events to read; the event always goes on with its next command.
#include "game/data/records/event_command_codes.h"
#include "game/display/message_codes.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/command_text.h"
#include "game/event/event_objects.h"
#include "game/event/local_variables.h"
#include "game/event/scenario/scenario_conditions.h"
#include "game/event/scenario/scenario_dungeon_file.h"
#include "game/event/scenario/scenario_hook.h"
#include "game/event/scenario/scenario_loading.h"
#include "game/event/scenario/scenario_runtime.h"

namespace {

int32_t GroupCount(const ScenarioRunQueue& queue) { return static_cast<int32_t>(queue.size()); }

// Serves the run queue that variable 2,000,000 picks, then writes its group
// count; any other value serves neither queue and leaves the count as it was.
template <typename OnManager, typename OnDungeon>
void ServeRunQueue(const EventInterpreter& interpreter, OnManager onManager, OnDungeon onDungeon) {
  switch (GetLocalIntVariable(interpreter, kScenarioRunQueueChoice)) {
    case kScenarioManagerQueue:
      onManager(*TheScenarioManager);
      SetLocalIntVariable(interpreter, kScenarioGroupsLeft, GroupCount(TheScenarioManager->runQueue));
      break;
    case kScenarioDungeonQueue:
      onDungeon(*TheScenarioDungeon);
      SetLocalIntVariable(interpreter, kScenarioGroupsLeft, GroupCount(TheScenarioDungeon->runQueue));
      break;
    default: break;
  }
}

// The path's variable codes put in, the codes that have no parameter
// written back as typed ("\E" of "\Event_Free" stays), so the path names
// the file as the folder listing stored it.
void QueueFreeEvent(const EventInterpreter& interpreter, const std::string& text) {
  const std::string path = EscapeMessageCodes(ExpandCommandText(interpreter, text, true));
  QueueFreeEventByName(*TheScenarioManager, path);
  SetLocalIntVariable(interpreter, kScenarioGroupsLeft, GroupCount(TheScenarioManager->runQueue));
}

bool CmdScenarioHook(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const std::string& text = args.Text(0);
  switch (args.Int(1)) {
    case kScenarioStepOrQueueFree:
      if (text.empty()) {
        ServeRunQueue(
            interpreter, [](ScenarioManager& manager) { StepQueuedScenarioEvent(manager); },
            [](ScenarioDungeon& dungeon) { StepQueuedDungeonEvent(dungeon); });
      } else {
        QueueFreeEvent(interpreter, text);
      }
      break;
    case kScenarioLoadFolder: LoadOfficialFolder(*TheScenarioManager, text); break;
    case kScenarioLoadSlice: {
      const int32_t loaded = LoadScenarioSlice(*TheScenarioManager);
      SetLocalIntVariable(interpreter, kScenarioItemsLoaded, loaded);
      SetLocalIntVariable(interpreter, kScenarioItemsTotal, TheScenarioManager->total);
      break;
    }
    case kScenarioCollectStartable:
      ServeRunQueue(interpreter, CollectStartableScenarioEvents, CollectStartableDungeonEvents);
      break;
    case kScenarioListFreeEvents: ListStartableFreeEvents(*TheScenarioManager); break;
    case kScenarioRebuildNameMaps: RebuildScenarioNameMaps(*TheScenarioManager); break;
    case kScenarioLoadDungeon:
      LoadDungeonFile(*TheScenarioDungeon, GetLocalTextVariable(interpreter, kScenarioDungeonFolderText), text);
      break;
    case kScenarioHookNothing:
    default: break;
  }
  return true;
}

}  // namespace

void RegisterScenarioHookCommand(CommandTable& table) {
  table.Register(kCmdScenarioHook, "CmdScenarioHook", CommandKind::kReturns, CmdScenarioHook);
}

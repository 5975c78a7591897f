// Calling and reserving events. A call runs a common event (with int and
// text arguments in its self variables) or one page of a map event in a
// child interpreter, which holds its caller until it ends; a reservation
// leaves a common event or a map event to the main interpreter's next pick.
// Targets: 600,000 and up a common event relative to the running one
// (600,100 itself), 500,000 and up common event t - 500,000, -1 this map
// event (calls only), otherwise a map event's id.
#include "game/data/records/common_event.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/common_event_child.h"
#include "game/event/local_variables.h"
#include "game/world/characters/event_character.h"
#include "game/world/map_events.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCommonTargets = 500000, kRelativeTargets = 600000, kRelativeSelf = 600100;
constexpr int32_t kCommonSelfBase = 15000000;

// "存在しないマップEv%d,ページ%dを呼び出そうとしました"
constexpr char kNoMapEventPageFormat[] =
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2\x83}\x83"
    "b\x83vEv%d,\x83y\x81[\x83W%d\x82\xF0\x8C\xC4\x82\xD1\x8Fo"
    "\x82\xBB\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

int32_t CommonEventCount() { return static_cast<int32_t>(TheCommonEventList->events.size()); }

// The common event a target of 500,000 or more names. A relative target is
// held to the common events that exist.
int32_t CommonEventOfTarget(const EventInterpreter& interpreter, int32_t target) {
  if (target < kRelativeTargets) return target - kCommonTargets;
  const int64_t id = int64_t{interpreter.commonEventId} + (int64_t{target} - kRelativeSelf);
  return static_cast<int32_t>(std::clamp<int64_t>(id, 0, std::max(CommonEventCount() - 1, 0)));
}

void ShowTestPlayError(const std::string& line) {
  if (TestPlayFlag) ShowErrorBanner(kTestPlayError, line, "");
}

void CallCommonEvent(EventInterpreter& interpreter, const CommandArguments& args, int32_t id) {
  if (!CommonEventExists(id)) {
    ShowTestPlayError(
        FormatGameText(kNoCommonEventFormat, GetLocalIntVariable(interpreter, args.Int(1)) % kCommonTargets));
    return;
  }
  const int32_t ints = args.Int(2) & 0xF;
  const int32_t texts = (args.Int(2) >> 4) & 0xF;
  const int32_t base = kCommonSelfBase + id * 100;
  // Every argument is read before any is written: an event that calls
  // itself may pass its own argument slots in another order.
  std::vector<int32_t> intValues;
  std::vector<std::string> textValues;
  for (int32_t i = 0; i < ints; ++i) {
    intValues.push_back(GetLocalIntVariable(interpreter, args.Int(3 + static_cast<size_t>(i))));
  }
  for (int32_t j = 0; j < texts; ++j) {
    textValues.push_back(GetLocalTextVariable(interpreter, args.Int(3 + static_cast<size_t>(ints + j))));
  }
  VariableStore& store = *TheVariableStore;
  for (int32_t i = 0; i < ints; ++i) WriteIntVariable(store, base + i, intValues[static_cast<size_t>(i)]);
  for (int32_t j = 0; j < texts; ++j) WriteTextVariable(store, base + 5 + j, textValues[static_cast<size_t>(j)]);
  BeginCommonEvent(NewChildInterpreter(interpreter), id, interpreter.mapEventId);
}

// The map event's definition on the current map; null when it is not there.
const MapEvent* MapEventDefinition(int32_t id) {
  const MapData& map = TheMapState->map;
  const int32_t index = FindMapEventIndex(map, id);
  return index < 0 ? nullptr : &map.events[static_cast<size_t>(index)];
}

// A page of a map event runs on a copy: the page may change while it runs.
// The child counts in the call depth, so a page calling itself ends at the
// same limit as common events.
void CallMapEventPage(EventInterpreter& interpreter, const CommandArguments& args, int32_t target) {
  if (target == -1) target = interpreter.mapEventId;
  const int32_t page = GetLocalIntVariable(interpreter, args.Int(2));
  const MapEvent* event = MapEventDefinition(target);
  if (!event || page < 0 || static_cast<size_t>(page) >= event->pages.size()) {
    ShowTestPlayError(FormatGameText(kNoMapEventPageFormat, GetLocalIntVariable(interpreter, args.Int(1)),
                                     static_cast<int32_t>(int64_t{page} + 1)));
    return;
  }
  EventInterpreter& child = NewChildInterpreter(interpreter);
  child.ownCommandList = event->pages[static_cast<size_t>(page)].commands;
  BeginEventList(child, child.ownCommandList, target, -1);
}

bool CmdCallEvent(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t target = GetLocalIntVariable(interpreter, args.Int(1));
  if (target >= kCommonTargets) {
    CallCommonEvent(interpreter, args, CommonEventOfTarget(interpreter, target));
  } else {
    CallMapEventPage(interpreter, args, target);
  }
  return true;
}

bool CmdReserveEvent(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t target = GetLocalIntVariable(interpreter, args.Int(1));
  if (target >= kCommonTargets) {
    TheSystemState->reservedCommonEvent = CommonEventOfTarget(interpreter, target);
    return true;
  }
  const int32_t page = GetLocalIntVariable(interpreter, args.Int(2));
  const MapEvent* event = MapEventDefinition(target);
  if (!event || page < 0 || static_cast<size_t>(page) >= event->pages.size()) return true;
  if (EventCharacter* character = FindEventCharacter(target)) TriggerMapEvent(*character);
  return true;
}

}  // namespace

void RegisterCallCommands(CommandTable& table) {
  table.Register(kCmdCallEvent, "CmdCallEvent", CommandKind::kReturns, CmdCallEvent);
  table.Register(kCmdReserveEvent, "CmdReserveEvent", CommandKind::kReturns, CmdReserveEvent);
}

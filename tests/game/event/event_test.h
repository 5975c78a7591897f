// Tests of the event layer: a fresh game state with a map loaded (id 1) and
// handlers of a test's own on codes outside the game's table.
#pragma once

#include "game/data/state/event_interpreter.h"
#include "game/event/command_table.h"
#include "game/event/commands/keyboard_entry.h"
#include "game/event/interpreter_frame.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <vector>

// A handler on a code for the lifetime of the object.
class ScopedCommand {
public:
  ScopedCommand(int32_t code, CommandKind kind, CommandHandler handler) : code_(code) {
    previous_ = TheCommandTable().Swap(code, {"TestHandler", kind, handler});
  }
  ~ScopedCommand() { TheCommandTable().Swap(code_, previous_); }
  ScopedCommand(const ScopedCommand&) = delete;
  ScopedCommand& operator=(const ScopedCommand&) = delete;

private:
  int32_t code_;
  CommandEntry previous_;
};

// A command of the tests' own that notes the page-refresh flag as the
// command after the one under test sees it: the main interpreter refreshes
// the pages, clearing the flag, when its list ends.
constexpr int32_t kSeeRefreshFlag = 989;
inline int32_t refreshFlagSeen = -1;
inline bool SeeRefreshFlag(EventInterpreter&, const EventCommand&) {
  refreshFlagSeen = TheMapState->pageRefresh;
  return true;
}

class EventTest : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    TheMapState->mapId = 1;
  }

  // Begins the list on the main interpreter (the list must outlive the run).
  EventInterpreter& BeginMain(const CommandList& list, int32_t mapEventId = -1, int32_t commonEventId = -1) {
    BeginEventList(*TheMainInterpreter, list, mapEventId, commonEventId);
    return *TheMainInterpreter;
  }
  // Begins the list on the main interpreter and runs one frame.
  EventInterpreter& Run(const CommandList& list, int32_t mapEventId = -1, int32_t commonEventId = -1) {
    EventInterpreter& main = BeginMain(list, mapEventId, commonEventId);
    RunInterpreterFrame(main);
    return main;
  }
  static void RunFrames(EventInterpreter& interpreter, int frames) {
    for (int i = 0; i < frames; ++i) RunInterpreterFrame(interpreter);
  }
  // Gives the database a type with the contents' item codes (1000 + n a
  // number, 2000 + n a text), their defaults and rows.
  static void MakeType(Database& db, int32_t type, std::vector<int32_t> itemCodes, int32_t rows,
                       std::vector<int32_t> defaults = {}) {
    if (db.contents.size() <= static_cast<size_t>(type)) db.contents.resize(static_cast<size_t>(type) + 1);
    if (db.definitions.size() <= static_cast<size_t>(type)) db.definitions.resize(static_cast<size_t>(type) + 1);
    defaults.resize(itemCodes.size());
    db.contents[static_cast<size_t>(type)].itemCodes = std::move(itemCodes);
    db.definitions[static_cast<size_t>(type)].contentDefaults = std::move(defaults);
    db.contents[static_cast<size_t>(type)].rows.clear();
    SetDbDataCount(db, type, rows);
  }
  static int32_t Var(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }
  static void SetVar(int32_t id, int32_t value) { WriteIntVariable(*TheVariableStore, id, value); }
  static std::string Text(int32_t id) { return ReadTextVariable(*TheVariableStore, id); }
  static void SetText(int32_t id, const std::string& text) { WriteTextVariable(*TheVariableStore, id, text); }
};

// Tests of the event layer: a fresh game state with a map loaded (id 1),
// handlers of a test's own on codes outside the game's table, and the
// event layer's replaceable tables put back afterwards.
#pragma once

#include "game/data/event_interpreter.h"
#include "game/event/command_table.h"
#include "game/event/event_world.h"
#include "game/event/interpreter_frame.h"
#include "game/event/keyboard_entry.h"
#include "tests/support/event_writer.h"
#include "tests/support/game_state_fixture.h"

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

class EventTest : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    TheMapState->mapId = 1;
  }
  void TearDown() override {
    ResetEventWorld();
    ResetKeyboardEntry();
    GameState::TearDown();
  }

  // Begins the list on the main interpreter (the list must outlive the run).
  EventInterpreter& BeginMain(const CommandList& list, int32_t mapEventId = -1, int32_t commonEventId = -1) {
    BeginEventList(*TheMainInterpreter, list, mapEventId, commonEventId);
    return *TheMainInterpreter;
  }
  static void RunFrames(EventInterpreter& interpreter, int frames) {
    for (int i = 0; i < frames; ++i) RunInterpreterFrame(interpreter);
  }
  static int32_t Var(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }
  static void SetVar(int32_t id, int32_t value) { WriteIntVariable(*TheVariableStore, id, value); }
  static std::string Text(int32_t id) { return ReadTextVariable(*TheVariableStore, id); }
  static void SetText(int32_t id, const std::string& text) { WriteTextVariable(*TheVariableStore, id, text); }
};

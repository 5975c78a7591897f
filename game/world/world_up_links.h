// What the world asks of the layers above it, through tables those layers
// fill when the game state is built: running interpreters one frame (the
// event layer), whether a window or a screen transition holds the game, and
// sound effects. Until a table is filled, and after it is reset, the world
// gets a neutral answer: interpreters do not run, nothing holds the game,
// no sound plays.
#pragma once

#include <cstdint>

struct CommonEventRunner;
struct EventInterpreter;

struct WorldInterpreterLink {
  // Runs the interpreter for one frame (a parallel page's).
  void (*runInterpreterFrame)(EventInterpreter& interpreter);
  // One frame of a parallel common event.
  void (*runCommonEventRunner)(CommonEventRunner& runner);
};
void SetWorldInterpreterLink(const WorldInterpreterLink& link);
void ResetWorldInterpreterLink();

struct WorldSystemLink {
  // Whether the message or the choice window is open.
  bool (*windowOpen)();
  // Whether a screen transition runs that was started to hold the game
  // (the transition is active and its wait flag is set).
  bool (*transitionHoldsGame)();
  // Plays sound effect n (fade 1, from the start).
  void (*playSoundEffect)(int32_t number);
};
void SetWorldSystemLink(const WorldSystemLink& link);
void ResetWorldSystemLink();

// Both back to their neutral answers (when the game state is torn down).
void ResetWorldUpLinks();

// The questions, through the links.
void RunLinkedInterpreterFrame(EventInterpreter& interpreter);
void RunLinkedCommonEventRunner(CommonEventRunner& runner);
bool GameWindowOpen();
bool TransitionHoldsGame();
void PlaySoundEffect(int32_t number);

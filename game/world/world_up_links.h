// What the world asks of the layers above it, through tables those layers
// fill when the game state is built: running interpreters one frame (the
// event layer), the player's direction and confirm input, whether a window
// or a screen transition holds the game, and sound effects. Until a table
// is filled, and after it is reset, the world gets a neutral answer:
// interpreters do not run, no key is pressed, nothing holds the game, no
// sound plays.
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

struct WorldInputLink {
  // The held direction as a numpad code, 0 for none: eight ways (1-4,
  // 6-9) and four ways (2, 4, 6, 8).
  int32_t (*direction8)();
  int32_t (*direction4)();
  // Whether the confirm (decide) button went down in this frame.
  bool (*confirmPressed)();
};
void SetWorldInputLink(const WorldInputLink& link);
void ResetWorldInputLink();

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

// All three back to their neutral answers (when the game state is torn down).
void ResetWorldUpLinks();

// The questions, through the links.
void RunLinkedInterpreterFrame(EventInterpreter& interpreter);
void RunLinkedCommonEventRunner(CommonEventRunner& runner);
int32_t HeldDirection8();
int32_t HeldDirection4();
bool ConfirmPressed();
bool GameWindowOpen();
bool TransitionHoldsGame();
void PlaySoundEffect(int32_t number);

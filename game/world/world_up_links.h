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

// What the map drawing asks of the display and the system state: the
// colour tone's bright colour, the pictures drawn between the map's layers,
// and whether the tileset was switched this frame (character sprites of
// tile chips load their images again then). Unfilled, the bright colour is
// white, no picture is drawn and no switch is seen.
struct WorldDrawLink {
  // The screen tone's part before the map (both flags false), over it, or
  // back to white.
  void (*applyScreenTone)(bool brightPart, bool reset);
  // Pictures of the layer: -1 those with negative numbers, drawn below the
  // characters.
  void (*drawPictureLayer)(int32_t layer);
  bool (*tilesetSwitched)();
};
void SetWorldDrawLink(const WorldDrawLink& link);
// The unfilled table, for a layer that fills only some of its entries.
const WorldDrawLink& NeutralWorldDrawLink();
void ResetWorldDrawLink();

// All three back to their neutral answers (when the game state is torn down).
void ResetWorldUpLinks();

// The questions, through the links.
void RunLinkedInterpreterFrame(EventInterpreter& interpreter);
void RunLinkedCommonEventRunner(CommonEventRunner& runner);
bool GameWindowOpen();
bool TransitionHoldsGame();
void PlaySoundEffect(int32_t number);
void ApplyLinkedScreenTone(bool brightPart, bool reset);
void DrawLinkedPictureLayer(int32_t layer);
bool TilesetSwitched();

// What the world asks of the layers above it, through links those layers
// fill when the game state is built: running interpreters one frame (the
// event layer), and the screen tone and pictures drawn with the map (the
// display). Until a link is filled, and after it is reset, the world gets a
// neutral answer: interpreters do not run, the bright colour is white and
// no picture is drawn.
#pragma once

#include "platform/seam.h"

#include <cstdint>

struct CommonEventRunner;
struct EventInterpreter;

struct InterpreterRunners {
  // Runs the interpreter for one frame (a parallel page's).
  void (*runInterpreterFrame)(EventInterpreter& interpreter);
  // One frame of a parallel common event.
  void (*runCommonEventRunner)(CommonEventRunner& runner);
};
extern constinit Seam<InterpreterRunners> WorldInterpreterLinks;

// What the map drawing asks of the display: the colour tone's bright colour
// and the pictures drawn between the map's layers.
struct MapDrawDisplay {
  // The screen tone's part before the map (both flags false), over it
  // (overlay), or back to white (reset).
  void (*applyScreenTone)(bool overlay, bool reset);
  // Pictures of the layer: -1 those with negative numbers, drawn below the
  // characters.
  void (*drawPictureLayer)(int32_t layer);
};
extern constinit Seam<MapDrawDisplay> WorldDrawLinks;

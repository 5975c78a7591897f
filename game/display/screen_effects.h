// The screen's effects over the game scene: the screen tone, the flash,
// transitions and the frozen screen, and the two screen-size work graphs
// they draw through. Only the work graphs exist yet; the effects do
// nothing.
#pragma once

struct MainInterpreter;
struct SystemState;

// Frees the two work graphs of the system state and makes them again, 20 x
// 15 chips at the display scale (at every start, and after a load into the
// running game). Without the library the handles stay -1.
void RecreateScreenBuffers(SystemState& state);

void StepTransitionCounter(SystemState& state);
void DrawTransition(SystemState& state);
// The frozen screen, drawn in place of the map while it is not shown.
void DrawScreenBuffer(SystemState& state);

void UpdateScreenTone(MainInterpreter& interpreter);
// With (0, 0) sets the bright colour for the tone's negative channels; with
// (1, 0) draws an additive box for its positive channels; with reset 1 sets
// the bright colour back to white.
void ApplyScreenTone(MainInterpreter& interpreter, int brightPart, int reset);
void DrawScreenFlash(MainInterpreter& interpreter);

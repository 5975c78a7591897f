// The screen's effects over the game scene: the colour tone that shifts the
// map and its characters towards a colour, the flash that fades out, the
// screen-in transition from a captured screen (a plain fade or a wipe
// through a rule graphic) and the frozen screen shown in place of the map.
// Tone and flash live in the main interpreter's fields, the transition and
// the two screen-size work graphs in the system state's. The commands start
// the effects; the frame steps and draws them, in this order: the
// transition counter and the tone updated; the tone's dark part, the map
// (or the frozen screen), the tone's bright part, white again, the pictures
// and windows, the flash, the transition. Every draw goes through the
// world's draw entries (game/world/drawing/world_draw_calls.h).
#pragma once

#include <cstdint>

struct MainInterpreter;
struct SystemState;

// A change of the tone to (red, green, blue), each -255..255, over frames
// updates; a flash of the colour that fades over frames ticks. Frames are
// held at 0-32,766, so the length (frames + 1) fits the 16-bit field.
void StartScreenToneChange(MainInterpreter& interpreter, int32_t red, int32_t green, int32_t blue, int32_t frames);
void StartScreenFlash(MainInterpreter& interpreter, int32_t red, int32_t green, int32_t blue, int32_t frames);
// Once a frame: the tone one step nearer its target, the flash one step
// shorter.
void UpdateScreenTone(MainInterpreter& interpreter);
// Before the map (both false): the bright colour darkens by the tone's
// negative channels. Over it (overlay): an additive box of the positive
// channels, the blend mode left additive. reset: the bright colour white.
void ApplyScreenTone(MainInterpreter& interpreter, bool overlay, bool reset);
// The flash: a box of its colour, blended by the part of it that is left.
void DrawScreenFlash(MainInterpreter& interpreter);
// Puts the tone in the map drawing's link (WorldDrawLinks), over the game's
// main interpreter.
void FillScreenToneLink();

// Frees the two work graphs of the system state and makes them again, 20 x
// 15 chips at the display scale (at every start, and after a load into the
// running game). Without the library the handles stay -1.
void RecreateScreenBuffers(SystemState& state);
// The transition's rule graphic: number 0 or more names the file of system
// database type 11, row number (loaded with its alpha; -1 when it fails), a
// negative number a plain fade. frames its length; wait holds interpreters
// and the hero while it runs.
void SetTransitionGraphic(SystemState& state, int32_t number, int32_t frames, bool wait);
// Copies the whole game screen into the graph (the screen-out and freeze
// commands' captures).
void CaptureScreen(int32_t graph);
// Once a frame: the counter down by the frame step, not below -10.
void StepTransitionCounter(SystemState& state);
// Draws the active transition over the frame, and ends it at the first
// drawing with a negative counter. A missing capture or rule graph draws
// nothing.
void DrawTransition(SystemState& state);
// The frozen screen, drawn in place of the map while it is not shown.
void DrawScreenBuffer(SystemState& state);

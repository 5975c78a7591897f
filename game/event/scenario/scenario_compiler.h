// The scenario script compiler: one Shift-JIS script, a header of start
// conditions and a body of commands, into the rows of a ScenarioEvent.
#pragma once

#include "game/event/scenario/scenario_objects.h"

// Handle value that makes the compiler open "Data\" + the event's file name
// itself (and close it at the end).
inline constexpr int kScenarioOpenOwnFile = -1;

// Compiles into the event, whose file name and kind are set. Given an open
// file handle, reads on from its position and stops after the line
// "EVENTSTART", leaving the handle open. Always true.
bool CompileScenarioEvent(ScenarioEvent& event, int fileHandle = kScenarioOpenOwnFile);

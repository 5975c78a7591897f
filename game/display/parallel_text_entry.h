// The keyboard text-entry field of a parallel common event's interpreter.
#pragma once

struct CommonEventRunner;

// Draws the runner's open text-entry field, if any. Fields are not drawn
// yet (no font draws text).
void DrawParallelTextEntry(CommonEventRunner& runner);

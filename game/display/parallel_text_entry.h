// The keyboard text-entry field of a parallel common event's interpreter.
#pragma once

struct CommonEventRunner;

// Draws the text-entry field of the runner's interpreter, if one is open.
void DrawParallelTextEntry(CommonEventRunner& runner);

// The key-input command's read of the input, once at the command or every
// frame while the interpreter waits for a key.
#pragma once

struct EventInterpreter;

// Reads the input the command at the line asks for (the command before it
// while waiting) into its variable. Sampling writes what is held, 0
// included; waiting writes the first input and ends the wait. Nothing is
// read while a load aborts the frame or a text entry runs.
void StepKeyInputWait(EventInterpreter& interpreter);

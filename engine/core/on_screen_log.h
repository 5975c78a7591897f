// The on-screen log console: lines of text drawn over the screen by the
// present operations while it is shown. Nothing in this program shows it or
// writes lines into it.
#pragma once

// Sets the console up once; -1 when the screen and window it draws on are
// not there.
int InitOnScreenLog();
// Creates the console's font when it is marked for (re)creation.
int CreateOnScreenLogFont();
// Draws the console's lines over the screen.
int DrawOnScreenLog();
// Library end: when the console was set up, its font goes and it is marked
// as not set up. 0.
int EndOnScreenLog();
// The console's shown flag (0).
int IsOnScreenLogShown();

// The game's draw links filled with the library's entries while it runs:
// presenting, the screenshot file, text in the default font, boxes and the
// shaded text page.
#pragma once

// Fills the table with the library's entries (after the library's start).
void FillGameDrawLinks();

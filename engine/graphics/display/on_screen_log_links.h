// The graphics' side of the on-screen log console (engine/core).
#pragma once

// Fills the console's links: its font and its lines drawn through the text
// draw entries.
void RegisterOnScreenLogLinks();
// Draws the console over the draw screen when it is shown, with the whole
// screen as draw area, no blend and no bright colour; the draw state is put
// back afterwards.
void DrawShownOnScreenLog();

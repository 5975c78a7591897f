// The game's reload of its images after the screen lost its pixels (a
// device loss), which the library calls in place of its own reload.
#pragma once

// Rebuilds every image the game holds: the library's own graphs, the
// windows' skins and cursors, the graphic cache, the icons and the picture
// images. markedGraphs (the number of graphs the library marked) is not
// needed.
void RestoreGameGraphics(int markedGraphs);

// Registers RestoreGameGraphics with the library; called once at start-up.
void RegisterGameGraphicsRestore();

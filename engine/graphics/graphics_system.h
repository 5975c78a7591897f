// The graphics of the library as a whole: the device's start-up with its
// fall-back to software images, the graph management's start-up and end,
// and bringing every graph back after the display surfaces were lost (a
// device loss).
#pragma once

#include "platform/window/window_types.h"

// Starts DirectDraw for the main window (the window given is that window):
// 0. When it fails and drawing is not in software images yet, switches to
// software images and starts once more; a failure in software images ends
// the program.
int InitGraphicsDevice(HWND window);
// Ends DirectDraw; the started flag is cleared. Returns 0.
int EndGraphicsDevice();

// The graph management's start-up (nothing when started already): the
// graph, image and piece tables emptied, the draw state at its defaults
// (the game's restore handler kept), the front screen selected with the
// whole screen as draw area, the default font's settings at their start
// values and the fonts reset. Returns 0.
int InitGraphicsSystem();
// Frees every graph and every font and clears the started flag (nothing
// when not started). Returns 0.
int EndGraphicsSystem();

// --- Restore after a device loss.
// Sets every live graph's needs-restore flag and calls the restore handler
// (the game's, else ReloadAllGraphsFromFiles) with the number marked, then
// makes every font again with its handle kept. Returns that number.
int MarkAllGraphsForRestore();
// The built-in reload, now. Returns 0.
int RestoreAllGraphsNow();
// The built-in restore handler: every marked graph with a file is decoded
// again (consecutive graphs of the same file, folder and mirrored-load
// option share one decode) and written from its own source offset. A file
// that no longer decodes leaves its graph as it is. Flags are cleared.
void ReloadAllGraphsFromFiles(int markedGraphs);
// Restores the graph's lost surfaces: the OR of the results (-1 when
// pixels were lost); -1 for a bad handle; 0 while graphics are inactive.
int RestoreGraphSurfaces(int handle);
// The full rebuild after a device loss: surfaces, display object and
// clipper made again, the screen cleared and shown, every graph restored
// through the restore handler. Returns 0.
int RestoreGraphicsAfterDeviceLoss();
// Fills the main window's activation link: surfaces restored on every
// activation, and the full rebuild when an active full screen finds
// surfaces lost; and the display-change link of window mode.
void RegisterGraphicsRestoreLinks();

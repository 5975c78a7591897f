// Fills the world's table of questions to the system state and the sound
// manager (game/world/world_up_links.h): whether a window is open, whether a
// screen transition holds the game, and the sound effects; and the map
// drawing's question whether the tileset was switched this frame (the
// system state's sprite-change flag).
#pragma once

void FillWorldSystemLink();

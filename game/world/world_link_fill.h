// The world's answers to the data layer (game/data/world_link.h): the loaded
// map, the characters by target number and whether the hero is moving, read
// from TheMapState and TheHero.
#pragma once

// Fills the data layer's link; the world's objects must exist while it is
// filled (ResetWorldLink empties it again).
void FillWorldLink();

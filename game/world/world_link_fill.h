// The world's answers to the data layer (game/data/variables/world_link.h): the loaded
// map, the characters by target number and whether the hero is moving, read
// from TheMapState and TheHero.
#pragma once

// Fills the data layer's links; the world's objects must exist while they
// are filled (WorldLinks.Reset() empties them again).
void FillWorldLink();

// The game's state: the game-wide objects of every layer, made by one
// routine in one fixed order (game_state.cpp) and torn down in the reverse
// order.
//
// No constructor reads another object. What one object takes from another
// is done once both exist: the variable store is linked to the main
// interpreter and sized by the common events, the hero takes the main
// interpreter's party shadow number, and the world fills the data layer's
// link to it.
#pragma once

// Builds every object afresh (tearing down a state that exists first), with
// every game-wide value at its start value.
void BuildGameState();
// Tears every object down, in the reverse order, and puts the game-wide
// values and the links between the layers back to their start.
void TearDownGameState();

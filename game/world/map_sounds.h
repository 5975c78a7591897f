// The current map's background music and sound.
#pragma once

struct MapState;

// Starts the map's background music and background sound (system database
// type 0, contents 1 and 2; -2 leaves a sound as it is).
void PlayMapSounds(const MapState& state);

#include "game/world/map_sounds.h"

// Plays nothing until the sound manager plays sounds.
void PlayMapSounds(const MapState&) {}

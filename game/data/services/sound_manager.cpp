#include "game/data/services/sound_manager.h"

void PlayGameSound(int32_t, int32_t, int32_t, int32_t) {}
void UpdateSound() {}
void ReleaseSounds(int32_t) {}

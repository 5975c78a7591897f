/*
 * Notes each play, load and release call in TheSoundManager's request list, in call order, and
 * plays nothing. UpdateSound empties the list, so a request can be read only until the next
 * update.
 */
#include "game/data/services/sound_manager.h"

#include "game/data/state/data_objects.h"

void PlayGameSound(int32_t kind, int32_t number, int32_t fadeFrames, int32_t position) {
  TheSoundManager->requests.push_back({SoundEntry::kPlay, kind, number, fadeFrames, position});
}

void SoundControl(int32_t kind, int32_t number) {
  TheSoundManager->requests.push_back({SoundEntry::kLoad, kind, number});
}

bool ReleaseCachedSound(int32_t kind, int32_t number) {
  TheSoundManager->requests.push_back({SoundEntry::kRelease, kind, number});
  return false;  // nothing is ever cached yet
}

void UpdateSound() { TheSoundManager->requests.clear(); }
void ReleaseSounds(int32_t) {}

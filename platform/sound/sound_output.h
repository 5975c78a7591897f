// Where the mixer's samples go: the SDL audio device, whose callback asks
// the mixer for them, or, when SDL's audio driver is the dummy one
// (headless runs and tests), memory, where they are kept.
//
// A headless output runs on the replaceable clock: whenever the mixer is
// locked (every sound buffer call does) or the kept output is read, the
// mixer first mixes the frames the clock has run since the output opened,
// so cursors, stops and the kept samples follow the clock exactly and a
// fake clock drives them all. It keeps the last five minutes.
#pragma once

#include "platform/sound/sound_mixer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Opens the output for one more user (the first opens SDL's audio and the
// device). False when SDL's audio cannot start or no device opens.
bool OpenSoundOutput();
// The last user's close closes the device.
void CloseSoundOutput();
bool SoundOutputIsHeadless();
// What the output is, as the device list reports it.
std::string SoundOutputDescription();

// The process's one mixer, and its lock taken (a headless output first
// mixes up to now on the clock).
SoundMixer& TheSoundMixer();
std::unique_lock<std::mutex> LockSoundMixer();

// Stereo 16-bit frames at 44.1 kHz that a headless output has mixed since
// it opened or since the last reset; they stay after it closes, until it
// opens again. firstFrame counts the frames mixed before the first of them.
struct KeptSound {
  uint64_t firstFrame = 0;
  std::vector<int16_t> samples;  // left, right, left, ...
  size_t Frames() const { return samples.size() / kMixChannels; }
};
// Mixes up to now on the clock first.
KeptSound KeptSoundOutput();
// The frames a headless output has mixed since it opened, up to now on the
// clock (so the index, after firstFrame, of the next kept frame); 0 for no
// headless output.
uint64_t SoundOutputFramesMixed();
void ResetKeptSoundOutput();
// The kept samples as a 16-bit stereo 44.1 kHz WAVE file; false when it
// cannot be written.
bool SaveKeptSoundOutputWav(const std::string& path);

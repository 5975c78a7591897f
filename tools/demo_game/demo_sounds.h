// The demo's sounds, made from tones when the demo is written: an Ogg
// Vorbis theme with a loop point and a MIDI tune (the BGM rows), a WAVE
// hum (the BGS row) and four short WAVE effects (the SE rows: the choice's
// decide, cursor and cancel sounds and the route event's step). Each sound
// has a frequency of its own, so a listener can tell them apart in the mix.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Rows of the system database's BGM, BGS and SE types.
inline constexpr int kDemoThemeBgm = 0, kDemoMidiBgm = 1;
inline constexpr int kDemoHumBgs = 0;
inline constexpr int kDemoDecideSe = 0, kDemoCursorSe = 1, kDemoCancelSe = 2, kDemoStepSe = 3;

// The theme: a second of its first tone, then a phrase of four tones that
// the loop point (at that second) repeats.
inline constexpr double kDemoThemeFirstHz = 440;
inline constexpr int kDemoThemeLoopMs = 1000, kDemoThemeMs = 4000;
inline constexpr double kDemoHumHz = 150;
inline constexpr double kDemoDecideHz = 1760;

struct DemoSoundRow {
  std::string file;  // under the data folder
  int volume = 0;    // percent, 0 meaning 100
  int speed = 0;     // percent, 0 meaning the sound's own
  int extra = 0;     // loop point in ms (BGM, BGS) or release value (SE)
};
// The rows of the three types, in row order.
std::vector<DemoSoundRow> DemoBgmRows();
std::vector<DemoSoundRow> DemoBgsRows();
std::vector<DemoSoundRow> DemoSeRows();

// Every sound file of the demo: its name under the data folder and bytes.
std::vector<std::pair<std::string, std::string>> DemoSounds();

// The MIDI player's synthesiser: FluidSynth over a General MIDI SoundFont,
// with no audio driver of its own, rendering a song into 16-bit stereo at
// the mixer's rate when asked (platform/sound/midi_player.cpp makes it a voice of
// the sound mixer). Only the player uses it.
//
// Starting one reads the whole SoundFont, which takes a while; the player
// does it on a thread of its own. A started synthesiser belongs to one
// owner at a time, who serialises every call.
#pragma once

#include "platform/sound/midi_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// True when the file at path (UTF-8) opens and reads as a SoundFont on the
// outside: a RIFF form of type "sfbk" holding the lists "INFO", "sdta" and
// "pdta" within the file. Reads the chunk headers alone.
bool LooksLikeSoundFont(const std::string& path);

// The synthesiser library's own messages would go to stderr; they are
// dropped, a failure being reported by the caller's result instead. Call
// before any synthesiser starts, on one thread.
void QuietSynthesiserMessages();

// The synthesiser's output level. A General MIDI tune of a few parts and
// drums (melody, chords, bass) peaks about 1 dB under full scale with it,
// as the same tune recorded and normalised would: at one row volume MIDI
// music sounds as loud as a normalised Ogg. Denser songs may clip.
constexpr double kMidiSynthesiserGain = 1.4;

class MidiSynthesiser {
public:
  // The mixer's rate, no reverb or chorus, the gain, the SoundFont loaded;
  // null when the synthesiser or the SoundFont does not load.
  static std::unique_ptr<MidiSynthesiser> Start(const std::string& soundFont, double gain = kMidiSynthesiserGain);
  ~MidiSynthesiser();
  MidiSynthesiser(const MidiSynthesiser&) = delete;
  MidiSynthesiser& operator=(const MidiSynthesiser&) = delete;

  // Stops what plays and plays the song from tick at the tempo factor,
  // looping from its start at its end. False when the synthesiser cannot
  // start it (nothing plays then).
  bool Play(std::shared_ptr<const MidiSong> song, uint32_t tick, double tempo);
  // Cuts every voice at once and resets the controllers and programs.
  void Stop();
  // The speed factor of the song that plays and of later ones.
  void SetTempo(double tempo);
  // A song plays (it goes on until Stop, unless the synthesiser's own
  // reader refused it: then it stops by itself at its first block).
  bool Playing() const { return song_ != nullptr; }
  // The next frames (stereo, interleaved), without dither. Bounded work:
  // the song's events due in them, and at most one return to its start a
  // block of 64 frames.
  void Render(int16_t* out, int frames);

private:
  struct Fluid;  // the synthesiser library's objects

  MidiSynthesiser();
  void FollowSong();

  std::unique_ptr<Fluid> fluid_;
  std::shared_ptr<const MidiSong> song_;  // what plays, kept while it loops
  double tempo_ = 1;
  uint64_t rendered_ = 0;  // frames, to keep every render within the synthesiser's blocks
  std::vector<float> left_, right_;
};

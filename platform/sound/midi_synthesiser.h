// The MIDI player's synthesiser: FluidSynth over a General MIDI SoundFont,
// with no audio driver of its own, rendering a song into 16-bit stereo at
// the mixer's rate when asked (platform/sound/midi_player.cpp makes it a voice of
// the sound mixer). It plays the song's events itself, block by block as
// the frames are rendered, so the mixer's frames (and a test's clock) drive
// the song's time, and what a render starts is bounded. Only the player
// uses it.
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

// What a synthesiser may start: 32 events a block of 64 frames on average,
// with up to 1024 starts kept unused for a busy moment (the most one tick
// holds: kMidiNoteOnsAtOneTick + kMidiOtherEventsAtOneTick). An exclusive,
// which may reset every channel and costs the synthesiser about as much as
// eight notes, takes 8 starts. Events due past that are dropped. No song
// comes near: 32 a block is 22,000 events a second, and a dense song, even
// at double speed, sends under 6,000. A note costs the synthesiser a few
// microseconds, so a block's starts take a small part of its 1.45 ms, and
// the kept ones a part of a 1024-frame mixer request: no render runs past
// its frames' worth of work, whatever the song holds.
constexpr int kMidiStartsPerBlock = 32;
constexpr int kMidiKeptStarts = kMidiNoteOnsAtOneTick + kMidiOtherEventsAtOneTick;
constexpr int kMidiExclusiveStarts = 8;

// What a synthesiser did while songs played, since it started.
struct MidiRenderCounts {
  uint64_t blocks = 0;    // blocks of 64 frames rendered with a song playing
  uint64_t restarts = 0;  // returns to the song's start at its end
  uint64_t started = 0;   // events sent to the synthesiser
  uint64_t dropped = 0;   // events due past what their block could start
  uint64_t mostStartedInABlock = 0;
};

class MidiSynthesiser {
public:
  // The mixer's rate, no reverb or chorus, the gain, the SoundFont loaded;
  // null when the synthesiser or the SoundFont does not load.
  static std::unique_ptr<MidiSynthesiser> Start(const std::string& soundFont, double gain = kMidiSynthesiserGain);
  ~MidiSynthesiser();
  MidiSynthesiser(const MidiSynthesiser&) = delete;
  MidiSynthesiser& operator=(const MidiSynthesiser&) = delete;

  // Stops what plays and plays the song from tick at the tempo factor,
  // looping from its start at its end. The settings the events before tick
  // leave (programs, controllers, pitch bends, exclusives) are sent first.
  void Play(std::shared_ptr<const MidiSong> song, uint32_t tick, double tempo);
  // Cuts every voice at once and resets the controllers and programs.
  void Stop();
  // The speed factor of the song that plays and of later ones.
  void SetTempo(double tempo);
  // A song plays (until Stop).
  bool Playing() const { return song_ != nullptr; }
  // The next frames (stereo, interleaved), without dither. Before each
  // block of 64 frames the song's events due by its start are sent, within
  // the starts above, and a song that has reached its end goes back to its
  // start, cutting what sounds: at most once a block and once a loop of
  // the song's own length.
  void Render(int16_t* out, int frames);
  const MidiRenderCounts& Counts() const { return counts_; }

private:
  struct Fluid;  // the synthesiser library's objects

  MidiSynthesiser();
  void StartBlock();
  void Send(const MidiEvent& event);
  void SendSettingsBefore(size_t end);

  std::unique_ptr<Fluid> fluid_;
  std::shared_ptr<const MidiSong> song_;  // what plays, kept while it loops
  double tempo_ = 1;
  double position_ = 0;  // microseconds into the song at its own speed
  double length_ = 0;    // the song's, in the same microseconds
  size_t next_ = 0;      // the song's next event to send
  int starts_ = kMidiKeptStarts;
  uint64_t rendered_ = 0;  // frames, to keep every render within the synthesiser's blocks
  MidiRenderCounts counts_;
  std::vector<float> left_, right_;
};

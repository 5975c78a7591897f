#include "tests/support/media/heavy_midi_songs.h"

#include "tests/support/media/smf_writer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file of two tracks: the first 120 beats a minute and ending at endTick,
// the second the load (moved in, not copied: it is large).
std::string Song(uint16_t ticksPerQuarter, uint32_t endTick, SmfTrack&& load) {
  std::vector<SmfTrack> tracks(1);
  tracks[0].Tempo(0, 500000).End(endTick);
  tracks.push_back(std::move(load));
  return SmfFile(1, ticksPerQuarter, tracks);
}

// Notes struck at one tick, each a tick long, over every key of every
// channel in turn.
SmfTrack Chord(uint32_t tick, int count) {
  SmfTrack track;
  for (int i = 0; i < count; ++i) track.Note(tick, 1, (i / 128) % 16, i % 128);
  return track;
}

}  // namespace

std::vector<HeavyMidiSong> HeavyMidiSongs() {
  std::vector<HeavyMidiSong> songs;
  // One tick of 96 a quarter: 5.2 ms, looping some 190 times a second.
  for (const int notes : {2000, 20000, 200000}) {
    songs.push_back({"one tick long, " + std::to_string(notes) + " note-ons at tick 0", Song(96, 1, Chord(0, notes))});
  }
  // Five seconds of 480 ticks a quarter, the notes half a second in.
  songs.push_back({"five seconds long, 200000 note-ons at one tick", Song(480, 4800, Chord(480, 200000))});
  // A tempo change at every tick of a million, 1 to 7 microseconds a
  // quarter: the whole song lasts under a block.
  SmfTrack fast;
  for (uint32_t tick = 0; tick < 1000000; ++tick) fast.Tempo(tick, 1 + tick % 7);
  fast.Note(0, 1, 0, 60);
  songs.push_back({"1000000 tempo changes, one a tick", Song(480, 1000000, std::move(fast))});
  // A million tempo changes at tick 0 of a song one tick long.
  SmfTrack atOnce;
  for (uint32_t i = 0; i < 1000000; ++i) atOnce.Tempo(0, 400000 + i % 1000);
  atOnce.Note(0, 1, 0, 60);
  songs.push_back({"1000000 tempo changes at one tick", Song(480, 1, std::move(atOnce))});
  return songs;
}

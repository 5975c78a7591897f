#include "tests/support/media/heavy_midi_songs.h"

#include "tests/support/media/smf_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a file holds besides its load: the header, the first track (a tempo
// and its end) and the last track's chunk header, end and one note.
constexpr size_t kAroundTheLoad = 64;

// A file of two tracks: the first 120 beats a minute and ending at endTick,
// the second the load (moved in, not copied: it is large).
std::string Song(uint16_t ticksPerQuarter, uint32_t endTick, SmfTrack&& load) {
  std::vector<SmfTrack> tracks(1);
  tracks[0].Tempo(0, 500000).End(endTick);
  tracks.push_back(std::move(load));
  return SmfFile(1, ticksPerQuarter, tracks);
}

// Notes struck at one tick, each a tick long (its note off a note-on of
// velocity 0), over every key of every channel in turn, in running status:
// a status byte for each channel's first note-on and note off only. 128
// notes take their note-ons and note offs of three bytes each (delta time,
// key, velocity) and those two status bytes.
constexpr size_t kChordBytesPer128Notes = 128 * 6 + 2;
SmfTrack Chord(uint32_t tick, int count) {
  SmfTrack track;
  for (const int velocity : {100, 0}) {
    for (int i = 0; i < count; ++i) {
      const int channel = (i / 128) % 16, key = i % 128;
      std::string bytes;
      if (key == 0) bytes += static_cast<char>(0x90 | channel);
      bytes += static_cast<char>(key);
      bytes += static_cast<char>(velocity);
      track.Raw(velocity > 0 ? tick : tick + 1, bytes);
    }
  }
  return track;
}

// One tick of 96 a quarter: 5.2 ms, looping some 190 times a second.
HeavyMidiSong OneTickChord(int notes) {
  return {"one tick long, " + std::to_string(notes) + " note-ons at tick 0", Song(96, 1, Chord(0, notes))};
}

// Five seconds of 480 ticks a quarter, the notes half a second in.
HeavyMidiSong FiveSecondChord(int notes) {
  return {"five seconds long, " + std::to_string(notes) + " note-ons at one tick", Song(480, 4800, Chord(480, notes))};
}

// Tempo changes (seven bytes each) at every tick, 1 to 7 microseconds a
// quarter: the whole song lasts under a block.
constexpr size_t kTempoBytes = 7;
HeavyMidiSong TempoEveryTick(uint32_t changes) {
  SmfTrack fast;
  for (uint32_t tick = 0; tick < changes; ++tick) fast.Tempo(tick, 1 + tick % 7);
  fast.Note(0, 1, 0, 60);
  return {std::to_string(changes) + " tempo changes, one a tick", Song(480, changes, std::move(fast))};
}

// Tempo changes at tick 0 of a song one tick long.
HeavyMidiSong TemposAtOneTick(uint32_t changes) {
  SmfTrack atOnce;
  for (uint32_t i = 0; i < changes; ++i) atOnce.Tempo(0, 400000 + i % 1000);
  atOnce.Note(0, 1, 0, 60);
  return {std::to_string(changes) + " tempo changes at one tick", Song(480, 1, std::move(atOnce))};
}

}  // namespace

std::vector<HeavyMidiSong> HeavyMidiSongs(size_t maxBytes) {
  if (maxBytes == SIZE_MAX) {
    return {OneTickChord(2000),      OneTickChord(20000),     OneTickChord(200000),
            FiveSecondChord(200000), TempoEveryTick(1000000), TemposAtOneTick(1000000)};
  }
  const size_t load = std::max<size_t>(maxBytes, 1024) - kAroundTheLoad;
  const int notes = static_cast<int>(load * 128 / kChordBytesPer128Notes);
  const auto changes = static_cast<uint32_t>(load / kTempoBytes);
  return {OneTickChord(notes), FiveSecondChord(notes), TempoEveryTick(changes), TemposAtOneTick(changes)};
}

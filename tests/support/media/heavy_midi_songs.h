// Standard MIDI files made to load the MIDI player's synthesiser: many
// notes at one tick of a song one tick long or five seconds long, tempo
// changes one a tick or all at one tick. Each is a file of format 1 whose
// first track sets the song's length and whose last track holds the load,
// in running status where it has one, so the file cut anywhere in its load
// is still a song.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct HeavyMidiSong {
  std::string what;
  std::string file;
};

// The longest input the fuzzers take (tools/fuzz/run's -max_len): a
// longer seed reaches its harness cut.
constexpr size_t kFuzzInputBytes = 65536;

// Without a bound, the full loads (the first shape at three sizes), files
// of up to megabytes. With one, each shape once, with as much of its load
// as a file of at most that many bytes (1024 or more) holds.
std::vector<HeavyMidiSong> HeavyMidiSongs(size_t maxBytes = SIZE_MAX);

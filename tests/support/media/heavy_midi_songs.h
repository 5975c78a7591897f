// Standard MIDI files made to load the MIDI player's synthesiser: many
// notes at one tick of a song one tick long or five seconds long, a
// million tempo changes. Each is a file of format 1 whose first track sets
// the song's length and whose last track holds the load, so the file cut
// anywhere in its load is still a song (the fuzzers cut long seeds).
#pragma once

#include <string>
#include <vector>

struct HeavyMidiSong {
  std::string what;
  std::string file;
};

std::vector<HeavyMidiSong> HeavyMidiSongs();

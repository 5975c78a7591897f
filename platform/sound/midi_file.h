// Standard MIDI files as the MIDI player reads them: the header, the track
// chunks and every event walked with each length checked against the bytes
// present; the song's timing (the tempo changes of all its tracks), which
// turns a time in the song into a tick; and the song written again in the
// plainest form, which is what the synthesiser reads (its own reader loops
// without end on running status after an exclusive or meta event, and
// refuses escape events).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MidiTempoChange {
  uint32_t tick = 0;
  uint32_t microsecondsPerQuarter = 500000;
};

struct MidiSongTiming {
  int ticksPerQuarter = 0;
  // In tick order; the first at tick 0 (120 beats a minute unless the song
  // sets another tempo there).
  std::vector<MidiTempoChange> tempos;
  uint32_t endTick = 0;  // where the last track ends

  // The tick reached ms milliseconds into the song at its own speed (the
  // song's end for a time past it).
  uint32_t TickAtMs(uint64_t ms) const;
  // Microseconds from the song's start to tick.
  uint64_t MicrosecondsAtTick(uint32_t tick) const;
  uint64_t LengthMs() const { return MicrosecondsAtTick(endTick) / 1000; }
  // The microseconds a quarter in force at tick.
  uint32_t MicrosecondsPerQuarterAt(uint32_t tick) const;
};

struct MidiSong {
  MidiSongTiming timing;
  // The header, then the tracks alone: every event with its status byte,
  // each track ending with its end-of-track event and nothing after it.
  std::string file;
};

// The song of a file of format 0, 1 or 2 whose chunks and events all lie
// within size bytes, except that the last track may run past the file's
// end: it ends where the file does (an event cut there is left out).
// Escape events (0xF7: the rest of a divided exclusive, or bytes sent as
// they stand) are left out, their delta times kept; the synthesiser's
// reader takes none. Nothing for anything else: no "MThd" first, a header
// under 6 bytes, no track, fewer "MTrk" chunks than the header counts, a
// song that ends at tick 0 (its loop would have no length), a chunk before
// the last track past the file, an event running past its chunk, a data
// byte with no running status (none at the track's start), a status byte
// where a data byte belongs, a status byte no file holds (0xF1-0xF6,
// 0xF8-0xFE), an end of track, tempo, time offset, time or key signature
// of another length than its own, a tempo of 0, time-code division (the
// synthesiser counts ticks in quarters only) or a song longer than
// 2^31 - 1 ticks; refusal (when given) then names the fault in a few
// English words. Chunks of other kinds are passed over.
std::optional<MidiSong> ReadMidiSong(const uint8_t* bytes, size_t size, const char** refusal = nullptr);

// Standard MIDI files as the MIDI player reads them: the header, the track
// chunks and every event walked with each length checked against the bytes
// present, and the song's timing (the tempo changes of all its tracks), which
// turns a time in the song into a tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
};

// The timing of a file of format 0, 1 or 2 whose chunks and events all lie
// within size bytes; nothing for anything else: no "MThd" first, a header
// under 6 bytes, fewer "MTrk" chunks than the header counts, a chunk or an
// event running past its chunk, a data byte with no running status, a
// status byte no file holds (0xF1-0xFE), a tempo of 0, time-code division
// (the synthesiser counts ticks in quarters only) or a song longer than
// 2^31 - 1 ticks. Chunks of other kinds are passed over.
std::optional<MidiSongTiming> ReadMidiSongTiming(const uint8_t* bytes, size_t size);

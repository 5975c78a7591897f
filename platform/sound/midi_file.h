// Standard MIDI files as the MIDI player reads them: the header, the track
// chunks and every event walked with each length checked against the bytes
// present; the song's timing (the tempo changes of all its tracks), which
// turns a time in the song into a tick and back; and the events the
// synthesiser plays, every track's in one list in tick order, with no more
// at one tick than the synthesiser starts at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MidiTempoChange {
  uint32_t tick = 0;
  uint32_t microsecondsPerQuarter = 500000;
  uint64_t microseconds = 0;  // from the song's start to tick
};

struct MidiSongTiming {
  int ticksPerQuarter = 0;
  // In tick order, one a tick (the last read at a tick: the others there
  // would last no time); the first at tick 0 (120 beats a minute unless the
  // song sets another tempo there).
  std::vector<MidiTempoChange> tempos;
  uint32_t endTick = 0;  // where the last track ends

  // The tick reached microseconds (ms milliseconds) into the song at its
  // own speed; the song's end for a time past it.
  uint32_t TickAtMicroseconds(uint64_t microseconds) const;
  uint32_t TickAtMs(uint64_t ms) const;
  // Microseconds from the song's start to tick.
  uint64_t MicrosecondsAtTick(uint32_t tick) const;
  uint64_t LengthMs() const { return MicrosecondsAtTick(endTick) / 1000; }
  // The microseconds a quarter in force at tick.
  uint32_t MicrosecondsPerQuarterAt(uint32_t tick) const;
};

// A channel message or an exclusive, at its tick.
struct MidiEvent {
  uint32_t tick = 0;
  uint8_t status = 0;  // 0x80-0xEF a channel message with its channel; 0xF0 an exclusive
  uint8_t data1 = 0, data2 = 0;
  // An exclusive's bytes: exclusiveLength of MidiSong::exclusiveBytes from exclusiveAt.
  uint32_t exclusiveAt = 0, exclusiveLength = 0;
};

// What one tick of a song may hold; past it the reader leaves the later
// events of the tick out. The synthesiser has 256 voices: more notes struck
// at one moment would only take voices from each other, and no song
// strikes that many. Other events: every channel set up at once (bank,
// program, volume, pan, expression, effects, the pitch-bend range: some
// fifteen events each, 240 for all 16) and all 256 voices released come to
// about 500. Tempo changes: one a tick (see MidiSongTiming::tempos).
constexpr int kMidiNoteOnsAtOneTick = 256;
constexpr int kMidiOtherEventsAtOneTick = 768;

struct MidiSong {
  MidiSongTiming timing;
  // Every track's channel messages and exclusives (meta and escape events
  // play nothing), in tick order; at one tick in the order of the tracks.
  std::vector<MidiEvent> events;
  // The bytes of the exclusives in events, each after its 0xF0 and without
  // a closing 0xF7, one after another. The song holds what it plays and no
  // more: no bytes of an exclusive left out, no list with room to spare.
  std::string exclusiveBytes;
  // Events left out for the bounds of one tick.
  uint64_t noteOnsLeftOut = 0, othersLeftOut = 0;

  std::string_view Exclusive(const MidiEvent& event) const {
    return std::string_view(exclusiveBytes).substr(event.exclusiveAt, event.exclusiveLength);
  }
  // The bytes the song's lists hold, room included.
  size_t HeldBytes() const;
};

// The song of a file of format 0, 1 or 2 whose chunks and events all lie
// within size bytes, except that the last track may run past the file's
// end: it ends where the file does (an event cut there is left out).
// Escape events (0xF7: the rest of a divided exclusive, or bytes sent as
// they stand) and meta events are left out, their times kept. Nothing for
// anything else: no "MThd" first, a header under 6 bytes, no track, fewer
// "MTrk" chunks than the header counts, a song that ends at tick 0 (its
// loop would have no length), a chunk before the last track past the file,
// an event running past its chunk, a data byte with no running status
// (none at the track's start), a status byte where a data byte belongs, a
// status byte no file holds (0xF1-0xF6, 0xF8-0xFE), an end of track,
// tempo, time offset, time or key signature of another length than its
// own, a tempo of 0, time-code division (the song's time is counted in
// quarters), a song longer than 2^31 - 1 ticks or a file of 4 GiB or more
// (the events count its bytes in 32 bits); refusal (when given)
// then names the fault in a few English words. Chunks of other kinds are
// passed over.
std::optional<MidiSong> ReadMidiSong(const uint8_t* bytes, size_t size, const char** refusal = nullptr);

// What the reader left out of the song for the bounds of one tick, in a few
// English words for the log; empty when it left nothing out.
std::string MidiSongLeftOut(const MidiSong& song);

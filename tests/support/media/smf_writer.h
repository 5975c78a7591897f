// Standard MIDI file fixtures: tracks of timed events (tempo changes,
// programs, notes, markers, any raw event) written as a file of format 0 or
// 1. Events are written in tick order; at one tick meta events come first,
// then note offs, then the rest, each kind in the order it was added.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SmfTrack {
public:
  SmfTrack& Tempo(uint32_t tick, uint32_t microsecondsPerQuarter);
  SmfTrack& Program(uint32_t tick, int channel, int program);
  // A note on at tick and its note off length ticks later.
  SmfTrack& Note(uint32_t tick, uint32_t length, int channel, int key, int velocity = 100);
  // A marker meta event (0xFF 0x06) naming a moment of the song.
  SmfTrack& Marker(uint32_t tick, const std::string& text);
  // The end of the track at tick; without it, the end follows the last event.
  SmfTrack& End(uint32_t tick);
  // An event's bytes as they stand (status and data), to damage a track.
  SmfTrack& Raw(uint32_t tick, const std::string& bytes);

  // The "MTrk" chunk: delta times, the events, the end of track.
  std::string Chunk() const;

private:
  struct Event {
    uint32_t tick;
    int rank;  // at one tick: meta 0, note off 1, others 2
    std::string bytes;
  };
  SmfTrack& Add(uint32_t tick, int rank, std::string bytes);
  std::vector<Event> events_;
  int64_t end_ = -1;
};

// "MThd" (6 bytes: format, track count, ticks a quarter) and the tracks.
std::string SmfFile(int format, uint16_t ticksPerQuarter, const std::vector<SmfTrack>& tracks);

// A variable-length quantity and big-endian numbers, for hand-spelled files.
std::string SmfQuantity(uint32_t value);
std::string SmfBigEndian(uint32_t value, int bytes);

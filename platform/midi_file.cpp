#include "platform/midi_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kLastTick = 0x7FFFFFFF;  // the synthesiser counts ticks in an int

// Reads within [at, end); every read fails once past it.
struct ByteCursor {
  const uint8_t* at;
  const uint8_t* end;

  size_t Left() const { return static_cast<size_t>(end - at); }
  bool Byte(uint8_t& value) {
    if (at == end) return false;
    value = *at++;
    return true;
  }
  bool BigEndian(int count, uint32_t& value) {
    if (Left() < static_cast<size_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | *at++;
    return true;
  }
  // A variable-length quantity: at most four bytes of seven bits.
  bool Quantity(uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t byte;
      if (!Byte(byte)) return false;
      value = value << 7 | (byte & 0x7F);
      if (!(byte & 0x80)) return true;
    }
    return false;
  }
  bool Skip(size_t count) {
    if (Left() < count) return false;
    at += count;
    return true;
  }
  bool Tag(const char* tag) {
    if (Left() < 4 || std::memcmp(at, tag, 4) != 0) return false;
    at += 4;
    return true;
  }
};

// Data bytes that follow a channel status.
int DataBytesOf(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// The length a meta event of a fixed size must have; -1 for one of any
// length. The synthesiser stalls for ever on a song with one of these sized
// otherwise.
int FixedMetaLength(uint8_t type) {
  switch (type) {
    case 0x2F: return 0;  // end of track
    case 0x51: return 3;  // tempo
    case 0x54: return 5;  // time offset
    case 0x58: return 4;  // time signature
    case 0x59: return 2;  // key signature
    default: return -1;
  }
}

// Copies count data bytes, each below 0x80 (a status byte among them is
// damage).
bool CopyDataBytes(ByteCursor& track, int count, std::string& out) {
  for (int i = 0; i < count; ++i) {
    uint8_t byte;
    if (!track.Byte(byte) || byte >= 0x80) return false;
    out += static_cast<char>(byte);
  }
  return true;
}

void PutQuantity(uint32_t value, std::string& out) {
  char bytes[4];
  int n = 0;
  do {
    bytes[n++] = static_cast<char>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n > 1) out += static_cast<char>(bytes[--n] | 0x80);
  out += bytes[0];
}

void PutBigEndian(uint32_t value, int count, std::string& out) {
  for (int i = count - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
}

// Walks one track's events, writing them into events with every status
// byte spelled out and an end of track last; false when one is damaged.
// Adds its tempo changes and moves endTick to its end.
bool WalkTrack(ByteCursor track, MidiSongTiming& timing, std::string& events) {
  uint64_t tick = 0;
  uint8_t running = 0;
  bool ended = false;
  while (!ended && track.Left() > 0) {
    uint32_t delta;
    uint8_t status;
    if (!track.Quantity(delta) || !track.Byte(status)) return false;
    tick += delta;
    if (tick > kLastTick) return false;
    PutQuantity(delta, events);
    if (status < 0x80) {
      // A data byte first: the running status's message, this byte its first.
      if (running == 0) return false;
      events += static_cast<char>(running);
      events += static_cast<char>(status);
      if (!CopyDataBytes(track, DataBytesOf(running) - 1, events)) return false;
    } else if (status < 0xF0) {
      running = status;
      events += static_cast<char>(status);
      if (!CopyDataBytes(track, DataBytesOf(status), events)) return false;
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      if (!track.Quantity(length) || track.Left() < length) return false;
      events += static_cast<char>(status);
      PutQuantity(length, events);
      events.append(reinterpret_cast<const char*>(track.at), length);
      track.Skip(length);
    } else if (status == 0xFF) {
      uint8_t type;
      uint32_t length;
      if (!track.Byte(type) || !track.Quantity(length) || track.Left() < length) return false;
      const int fixed = FixedMetaLength(type);
      if (fixed >= 0 && length != static_cast<uint32_t>(fixed)) return false;
      if (type == 0x51) {
        ByteCursor data{track.at, track.at + 3};
        uint32_t microseconds;
        data.BigEndian(3, microseconds);
        if (microseconds == 0) return false;
        timing.tempos.push_back({static_cast<uint32_t>(tick), microseconds});
      }
      // The track's end: bytes after it are not events.
      ended = type == 0x2F;
      events += static_cast<char>(status);
      events += static_cast<char>(type);
      PutQuantity(length, events);
      events.append(reinterpret_cast<const char*>(track.at), length);
      track.Skip(length);
    } else {
      return false;
    }
  }
  if (!ended) {
    PutQuantity(0, events);
    for (const uint8_t byte : {0xFF, 0x2F, 0x00}) events += static_cast<char>(byte);  // end of track
  }
  timing.endTick = std::max(timing.endTick, static_cast<uint32_t>(tick));
  return true;
}

}  // namespace

std::optional<MidiSong> ReadMidiSong(const uint8_t* bytes, size_t size) {
  if (!bytes) return std::nullopt;
  ByteCursor file{bytes, bytes + size};
  uint32_t headerSize, format, tracks, division;
  if (!file.Tag("MThd") || !file.BigEndian(4, headerSize) || headerSize < 6 || headerSize > file.Left()) {
    return std::nullopt;
  }
  ByteCursor header{file.at, file.at + headerSize};
  file.Skip(headerSize);
  header.BigEndian(2, format);
  header.BigEndian(2, tracks);
  header.BigEndian(2, division);
  if (format > 2 || tracks == 0 || (division & 0x8000) || division == 0) return std::nullopt;

  MidiSong song;
  MidiSongTiming& timing = song.timing;
  timing.ticksPerQuarter = static_cast<int>(division);
  song.file = "MThd";
  PutBigEndian(6, 4, song.file);
  PutBigEndian(format, 2, song.file);
  PutBigEndian(tracks, 2, song.file);
  PutBigEndian(division, 2, song.file);
  uint32_t walked = 0;
  while (walked < tracks) {
    uint32_t chunkSize;
    const bool isTrack = file.Tag("MTrk");
    if (!isTrack && !file.Skip(4)) return std::nullopt;
    if (!file.BigEndian(4, chunkSize) || chunkSize > file.Left()) return std::nullopt;
    if (isTrack) {
      std::string events;
      if (!WalkTrack(ByteCursor{file.at, file.at + chunkSize}, timing, events)) return std::nullopt;
      song.file += "MTrk";
      PutBigEndian(static_cast<uint32_t>(events.size()), 4, song.file);
      song.file += events;
      ++walked;
    }
    file.Skip(chunkSize);
  }
  // A song of no length would loop without end at one moment.
  if (timing.endTick == 0) return std::nullopt;
  // Tempo changes of all tracks in tick order; at one tick the last read wins.
  std::stable_sort(timing.tempos.begin(), timing.tempos.end(),
                   [](const MidiTempoChange& a, const MidiTempoChange& b) { return a.tick < b.tick; });
  if (timing.tempos.empty() || timing.tempos.front().tick != 0)
    timing.tempos.insert(timing.tempos.begin(), MidiTempoChange{});
  return song;
}

uint64_t MidiSongTiming::MicrosecondsAtTick(uint32_t tick) const {
  uint64_t microseconds = 0;
  for (size_t i = 0; i < tempos.size() && tempos[i].tick < tick; ++i) {
    const uint32_t until = i + 1 < tempos.size() ? std::min(tempos[i + 1].tick, tick) : tick;
    // Ticks and microseconds a quarter both under 2^31 and 2^24: the product fits 64 bits.
    microseconds += uint64_t{until - tempos[i].tick} * tempos[i].microsecondsPerQuarter / ticksPerQuarter;
  }
  return microseconds;
}

uint32_t MidiSongTiming::TickAtMs(uint64_t ms) const {
  // Microseconds; times a tick count a quarter it fits 64 bits.
  const uint64_t target = std::min<uint64_t>(ms, uint64_t{1} << 31) * 1000;
  uint64_t reached = 0;  // microseconds at the start of tempo i
  for (size_t i = 0; i < tempos.size(); ++i) {
    const uint32_t from = tempos[i].tick;
    const uint32_t until = i + 1 < tempos.size() ? tempos[i + 1].tick : endTick;
    if (from >= endTick) break;
    const uint64_t span = uint64_t{until - from} * tempos[i].microsecondsPerQuarter / ticksPerQuarter;
    if (reached + span > target) {
      const uint64_t ticks =
          (target - reached) * static_cast<uint64_t>(ticksPerQuarter) / tempos[i].microsecondsPerQuarter;
      return static_cast<uint32_t>(std::min<uint64_t>(from + ticks, until));
    }
    reached += span;
  }
  return endTick;
}

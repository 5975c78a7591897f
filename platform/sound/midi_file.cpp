#include "platform/sound/midi_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kLastTick = 0x7FFFFFFF;         // the synthesiser counts ticks in an int
constexpr uint32_t kLongestQuantity = 0x0FFFFFFF;  // four bytes of seven bits
// Meta events written after a delta time: the track's end, and an empty text
// that only carries ticks.
constexpr char kEndOfTrack[] = {'\xFF', '\x2F', '\x00'};
constexpr char kEmptyText[] = {'\xFF', '\x01', '\x00'};

constexpr char kRunsPastTrack[] = "an event runs past the end of its track";

// Reads within [at, end); every read fails once past it, and a read that
// failed for want of bytes sets ranOut.
struct ByteCursor {
  const uint8_t* at;
  const uint8_t* end;
  bool ranOut = false;

  size_t Left() const { return static_cast<size_t>(end - at); }
  bool Has(size_t count) {
    if (Left() >= count) return true;
    ranOut = true;
    return false;
  }
  bool Byte(uint8_t& value) {
    if (!Has(1)) return false;
    value = *at++;
    return true;
  }
  bool BigEndian(int count, uint32_t& value) {
    if (!Has(static_cast<size_t>(count))) return false;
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
    if (!Has(count)) return false;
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

// One track's events walked and written again into events, every status
// byte spelled out, the events the synthesiser cannot read left out and an
// end of track last.
class TrackWalk {
public:
  TrackWalk(ByteCursor track, MidiSongTiming& timing, std::string& events)
      : track_(track), timing_(timing), events_(events) {}

  // Walks the events up to the track's end of track or the end of its
  // bytes, adding its tempo changes and moving endTick to its end. With
  // endsAtFileEnd the bytes stop where the file does: an event they end
  // inside is left out and the track ends before it. Null when the track
  // is whole; else why it is refused.
  const char* Walk(bool endsAtFileEnd) {
    bool ended = false;
    while (!ended && track_.Left() > 0) {
      const size_t written = events_.size();
      const uint64_t tick = tick_, carried = carried_;
      if (Event(ended)) continue;
      if (!(endsAtFileEnd && track_.ranOut)) return refusal_;
      events_.resize(written);
      tick_ = tick;
      carried_ = carried;
      break;
    }
    if (!ended) {
      PutDelta(0);
      events_.append(kEndOfTrack, sizeof kEndOfTrack);
    }
    timing_.endTick = std::max(timing_.endTick, static_cast<uint32_t>(tick_));
    return nullptr;
  }

private:
  bool Refuse(const char* why) {
    refusal_ = track_.ranOut ? kRunsPastTrack : why;
    return false;
  }

  // Writes the delta time of the next event written, with the ticks of the
  // events left out before it. A stretch longer than one delta time holds
  // is filled with empty text events.
  void PutDelta(uint32_t delta) {
    uint64_t ticks = carried_ + delta;
    carried_ = 0;
    for (; ticks > kLongestQuantity; ticks -= kLongestQuantity) {
      PutQuantity(kLongestQuantity, events_);
      events_.append(kEmptyText, sizeof kEmptyText);
    }
    PutQuantity(static_cast<uint32_t>(ticks), events_);
  }

  // Copies count data bytes, each below 0x80 (a status byte among them is
  // damage).
  bool CopyDataBytes(int count) {
    for (int i = 0; i < count; ++i) {
      uint8_t byte;
      if (!track_.Byte(byte)) return Refuse(kRunsPastTrack);
      if (byte >= 0x80) return Refuse("a status byte among data bytes");
      events_ += static_cast<char>(byte);
    }
    return true;
  }

  // The length and bytes of an exclusive or meta event, written as read.
  bool CopySized(uint32_t length) {
    if (!track_.Has(length)) return Refuse(kRunsPastTrack);
    PutQuantity(length, events_);
    events_.append(reinterpret_cast<const char*>(track_.at), length);
    track_.Skip(length);
    return true;
  }

  // One event; sets ended at the end of track. False for damage.
  bool Event(bool& ended) {
    uint32_t delta;
    uint8_t status;
    if (!track_.Quantity(delta)) return Refuse("a delta time of more than four bytes");
    if (!track_.Byte(status)) return Refuse(kRunsPastTrack);
    tick_ += delta;
    if (tick_ > kLastTick) return Refuse("longer than 2^31 - 1 ticks");
    if (status < 0x80) {
      // A data byte first: the running status's message, this byte its first.
      if (running_ == 0) return Refuse("a data byte with no running status");
      PutDelta(delta);
      events_ += static_cast<char>(running_);
      events_ += static_cast<char>(status);
      return CopyDataBytes(DataBytesOf(running_) - 1);
    }
    if (status < 0xF0) {
      running_ = status;
      PutDelta(delta);
      events_ += static_cast<char>(status);
      return CopyDataBytes(DataBytesOf(status));
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      if (!track_.Quantity(length)) return Refuse("a length of more than four bytes");
      if (status == 0xF7) {
        // An escape or the rest of a divided exclusive: the synthesiser's
        // reader takes neither, and plays nothing from them. Left out, its
        // delta time carried to the next event.
        if (!track_.Skip(length)) return Refuse(kRunsPastTrack);
        carried_ += delta;
        return true;
      }
      PutDelta(delta);
      events_ += static_cast<char>(status);
      return CopySized(length);
    }
    if (status != 0xFF) return Refuse("a status byte no MIDI file holds");
    uint8_t type;
    uint32_t length;
    if (!track_.Byte(type)) return Refuse(kRunsPastTrack);
    if (!track_.Quantity(length)) return Refuse("a length of more than four bytes");
    if (!track_.Has(length)) return Refuse(kRunsPastTrack);
    const int fixed = FixedMetaLength(type);
    if (fixed >= 0 && length != static_cast<uint32_t>(fixed)) {
      return Refuse("a meta event of another length than its own");
    }
    if (type == 0x51) {
      const uint32_t microseconds = uint32_t{track_.at[0]} << 16 | uint32_t{track_.at[1]} << 8 | track_.at[2];
      if (microseconds == 0) return Refuse("a tempo of 0");
      timing_.tempos.push_back({static_cast<uint32_t>(tick_), microseconds});
    }
    // The track's end: bytes after it are not events.
    ended = type == 0x2F;
    PutDelta(delta);
    events_ += static_cast<char>(status);
    events_ += static_cast<char>(type);
    return CopySized(length);
  }

  ByteCursor track_;
  MidiSongTiming& timing_;
  std::string& events_;
  const char* refusal_ = nullptr;
  uint64_t tick_ = 0;
  uint64_t carried_ = 0;  // delta ticks of events left out
  uint8_t running_ = 0;
};

std::optional<MidiSong> Refused(const char** refusal, const char* why) {
  if (refusal) *refusal = why;
  return std::nullopt;
}

}  // namespace

std::optional<MidiSong> ReadMidiSong(const uint8_t* bytes, size_t size, const char** refusal) {
  if (refusal) *refusal = nullptr;
  if (!bytes) return Refused(refusal, "no bytes");
  ByteCursor file{bytes, bytes + size};
  uint32_t headerSize, format, tracks, division;
  if (!file.Tag("MThd")) return Refused(refusal, "no \"MThd\" header");
  if (!file.BigEndian(4, headerSize) || headerSize < 6) return Refused(refusal, "a header of under 6 bytes");
  if (headerSize > file.Left()) return Refused(refusal, "a header that runs past the end of the file");
  ByteCursor header{file.at, file.at + headerSize};
  file.Skip(headerSize);
  header.BigEndian(2, format);
  header.BigEndian(2, tracks);
  header.BigEndian(2, division);
  if (format > 2) return Refused(refusal, "a format other than 0, 1 and 2");
  if (tracks == 0) return Refused(refusal, "no track");
  if ((division & 0x8000) || division == 0) return Refused(refusal, "no quarter-note division");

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
    if ((!isTrack && !file.Skip(4)) || !file.BigEndian(4, chunkSize)) {
      return Refused(refusal, "fewer tracks than the header counts");
    }
    // The last track may be cut by the end of the file, as a file whose
    // writer stopped short is: it is played up to there.
    const bool endsAtFileEnd = chunkSize > file.Left();
    if (endsAtFileEnd && !(isTrack && walked + 1 == tracks)) {
      return Refused(refusal, "a chunk that runs past the end of the file");
    }
    const size_t present = std::min<size_t>(chunkSize, file.Left());
    if (isTrack) {
      std::string events;
      if (const char* why = TrackWalk(ByteCursor{file.at, file.at + present}, timing, events).Walk(endsAtFileEnd)) {
        return Refused(refusal, why);
      }
      song.file += "MTrk";
      PutBigEndian(static_cast<uint32_t>(events.size()), 4, song.file);
      song.file += events;
      ++walked;
    }
    file.Skip(present);
  }
  // A song of no length would loop without end at one moment.
  if (timing.endTick == 0) return Refused(refusal, "no length (it ends at tick 0)");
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

uint32_t MidiSongTiming::MicrosecondsPerQuarterAt(uint32_t tick) const {
  const auto after = std::upper_bound(tempos.begin(), tempos.end(), tick,
                                      [](uint32_t t, const MidiTempoChange& change) { return t < change.tick; });
  return after == tempos.begin() ? MidiTempoChange{}.microsecondsPerQuarter : std::prev(after)->microsecondsPerQuarter;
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

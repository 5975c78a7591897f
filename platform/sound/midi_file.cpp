#include "platform/sound/midi_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t kLastTick = 0x7FFFFFFF;  // ticks stay within an int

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

bool IsNoteOn(const MidiEvent& event) { return (event.status & 0xF0) == 0x90 && event.data2 > 0; }

// One tick's events counted against what a tick may hold, in the order they
// come; an event at another tick starts its count afresh.
class TickBounds {
public:
  // True when the event fits its tick; else it is counted as left out.
  bool Admit(const MidiEvent& event, MidiSong& song) {
    if (event.tick != tick_) {
      tick_ = event.tick;
      noteOns_ = others_ = 0;
    }
    const bool noteOn = IsNoteOn(event);
    if (noteOn ? ++noteOns_ <= kMidiNoteOnsAtOneTick : ++others_ <= kMidiOtherEventsAtOneTick) return true;
    ++(noteOn ? song.noteOnsLeftOut : song.othersLeftOut);
    return false;
  }

private:
  uint32_t tick_ = UINT32_MAX;  // past every tick a song holds
  int noteOns_ = 0, others_ = 0;
};

// The length a meta event of a fixed size must have; -1 for one of any
// length. Another length is damage.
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

// One track's events walked, its channel messages and exclusives added to
// the song's and its tempo changes to the timing. The bounds of one tick
// hold within the track as it is walked: what a track leaves out at a tick
// the merged tracks would leave out too (its own earlier events there come
// first), and the song never holds more than it keeps, whatever the file
// repeats at one tick. Of a track's tempo changes at one tick only the last
// is kept, as the merge would.
class TrackWalk {
public:
  TrackWalk(ByteCursor track, MidiSong& song) : track_(track), song_(song), firstTempo_(song.timing.tempos.size()) {}

  // Walks the events up to the track's end of track or the end of its
  // bytes, moving endTick to its end. With endsAtFileEnd the bytes stop
  // where the file does: an event they end inside is left out and the track
  // ends before it. Null when the track is whole; else why it is refused.
  const char* Walk(bool endsAtFileEnd) {
    bool ended = false;
    while (!ended && track_.Left() > 0) {
      const size_t events = song_.events.size(), exclusiveBytes = song_.exclusiveBytes.size(),
                   tempos = song_.timing.tempos.size();
      const uint64_t tick = tick_;
      if (Event(ended)) continue;
      if (!(endsAtFileEnd && track_.ranOut)) return refusal_;
      song_.events.resize(events);
      song_.exclusiveBytes.resize(exclusiveBytes);
      song_.timing.tempos.resize(tempos);
      tick_ = tick;
      break;
    }
    song_.timing.endTick = std::max(song_.timing.endTick, static_cast<uint32_t>(tick_));
    return nullptr;
  }

private:
  bool Refuse(const char* why) {
    refusal_ = track_.ranOut ? kRunsPastTrack : why;
    return false;
  }

  // The data bytes of a channel message, each below 0x80 (a status byte
  // among them is damage); the first may have been read already.
  bool ChannelMessage(uint8_t status, int read, uint8_t first) {
    MidiEvent event{.tick = static_cast<uint32_t>(tick_), .status = status, .data1 = first};
    uint8_t* const data[] = {&event.data1, &event.data2};
    for (int i = read; i < DataBytesOf(status); ++i) {
      if (!track_.Byte(*data[i])) return Refuse(kRunsPastTrack);
      if (*data[i] >= 0x80) return Refuse("a status byte among data bytes");
    }
    if (bounds_.Admit(event, song_)) song_.events.push_back(event);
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
      return ChannelMessage(running_, 1, status);
    }
    if (status < 0xF0) {
      running_ = status;
      return ChannelMessage(status, 0, 0);
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      if (!track_.Quantity(length)) return Refuse("a length of more than four bytes");
      if (!track_.Has(length)) return Refuse(kRunsPastTrack);
      // An escape (the rest of a divided exclusive, or bytes sent as they
      // stand) plays nothing here: left out, its time kept.
      if (status == 0xF0) {
        // Within a file under 4 GiB: its bytes count in 32 bits.
        const uint32_t sent = length > 0 && track_.at[length - 1] == 0xF7 ? length - 1 : length;
        const MidiEvent event{.tick = static_cast<uint32_t>(tick_),
                              .status = 0xF0,
                              .exclusiveAt = static_cast<uint32_t>(song_.exclusiveBytes.size()),
                              .exclusiveLength = sent};
        if (bounds_.Admit(event, song_)) {
          song_.events.push_back(event);
          song_.exclusiveBytes.append(reinterpret_cast<const char*>(track_.at), sent);
        }
      }
      track_.Skip(length);
      return true;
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
      std::vector<MidiTempoChange>& tempos = song_.timing.tempos;
      if (tempos.size() > firstTempo_ && tempos.back().tick == tick_) {
        tempos.back().microsecondsPerQuarter = microseconds;
      } else {
        tempos.push_back({.tick = static_cast<uint32_t>(tick_), .microsecondsPerQuarter = microseconds});
      }
    }
    // The track's end: bytes after it are not events.
    ended = type == 0x2F;
    track_.Skip(length);
    return true;
  }

  ByteCursor track_;
  MidiSong& song_;
  const size_t firstTempo_;  // the track's first tempo change in the timing's
  TickBounds bounds_;
  const char* refusal_ = nullptr;
  uint64_t tick_ = 0;
  uint8_t running_ = 0;
};

// Every track's events in tick order (at one tick in track order), with no
// more at one tick than it may hold, and only the bytes of the exclusives
// kept.
void MergeTracks(MidiSong& song) {
  std::vector<MidiEvent>& events = song.events;
  std::stable_sort(events.begin(), events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
  TickBounds bounds;
  size_t kept = 0, keptBytes = 0;
  for (size_t i = 0; i < events.size(); ++i) {
    if (!bounds.Admit(events[i], song)) continue;
    if (events[i].status == 0xF0) keptBytes += events[i].exclusiveLength;
    events[kept++] = events[i];
  }
  events.resize(kept);
  events.shrink_to_fit();
  if (keptBytes < song.exclusiveBytes.size()) {
    std::string bytes;
    bytes.reserve(keptBytes);
    for (MidiEvent& event : events) {
      if (event.status != 0xF0) continue;
      const auto at = static_cast<uint32_t>(bytes.size());
      bytes.append(song.exclusiveBytes, event.exclusiveAt, event.exclusiveLength);
      event.exclusiveAt = at;
    }
    song.exclusiveBytes = std::move(bytes);
  }
  song.exclusiveBytes.shrink_to_fit();
}

// Tempo changes of all tracks in tick order, the last read at a tick
// standing for it, and the time each starts at.
void OrderTempos(MidiSongTiming& timing) {
  std::vector<MidiTempoChange>& tempos = timing.tempos;
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const MidiTempoChange& a, const MidiTempoChange& b) { return a.tick < b.tick; });
  size_t kept = 0;
  for (size_t i = 0; i < tempos.size(); ++i) {
    if (kept > 0 && tempos[kept - 1].tick == tempos[i].tick) --kept;
    tempos[kept++] = tempos[i];
  }
  tempos.resize(kept);
  if (tempos.empty() || tempos.front().tick != 0) tempos.insert(tempos.begin(), MidiTempoChange{});
  tempos.shrink_to_fit();
  for (size_t i = 1; i < tempos.size(); ++i) {
    // Ticks and microseconds a quarter both under 2^31 and 2^24: the product fits 64 bits.
    tempos[i].microseconds = tempos[i - 1].microseconds + uint64_t{tempos[i].tick - tempos[i - 1].tick} *
                                                              tempos[i - 1].microsecondsPerQuarter /
                                                              static_cast<uint64_t>(timing.ticksPerQuarter);
  }
}

std::optional<MidiSong> Refused(const char** refusal, const char* why) {
  if (refusal) *refusal = why;
  return std::nullopt;
}

}  // namespace

std::optional<MidiSong> ReadMidiSong(const uint8_t* bytes, size_t size, const char** refusal) {
  if (refusal) *refusal = nullptr;
  if (!bytes) return Refused(refusal, "no bytes");
  if (size > UINT32_MAX) return Refused(refusal, "a file of 4 GiB or more");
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
      if (const char* why = TrackWalk(ByteCursor{file.at, file.at + present}, song).Walk(endsAtFileEnd)) {
        return Refused(refusal, why);
      }
      ++walked;
    }
    file.Skip(present);
  }
  // A song of no length would loop without end at one moment.
  if (timing.endTick == 0) return Refused(refusal, "no length (it ends at tick 0)");
  MergeTracks(song);
  OrderTempos(timing);
  return song;
}

size_t MidiSong::HeldBytes() const {
  return events.capacity() * sizeof(MidiEvent) + timing.tempos.capacity() * sizeof(MidiTempoChange) +
         exclusiveBytes.capacity();
}

std::string MidiSongLeftOut(const MidiSong& song) {
  if (song.noteOnsLeftOut == 0 && song.othersLeftOut == 0) return {};
  char words[160];
  std::snprintf(words, sizeof words,
                "%llu note-ons past %d at one tick and %llu other events past %d at one tick are left out",
                static_cast<unsigned long long>(song.noteOnsLeftOut), kMidiNoteOnsAtOneTick,
                static_cast<unsigned long long>(song.othersLeftOut), kMidiOtherEventsAtOneTick);
  return words;
}

namespace {

// The tempo in force at tick: the last change at or before it (120 beats
// a minute before the first).
const MidiTempoChange& TempoAt(const std::vector<MidiTempoChange>& tempos, uint32_t tick) {
  static constexpr MidiTempoChange kFirst{};
  const auto after = std::upper_bound(tempos.begin(), tempos.end(), tick,
                                      [](uint32_t t, const MidiTempoChange& change) { return t < change.tick; });
  return after == tempos.begin() ? kFirst : *std::prev(after);
}

}  // namespace

uint64_t MidiSongTiming::MicrosecondsAtTick(uint32_t tick) const {
  const MidiTempoChange& tempo = TempoAt(tempos, tick);
  return tempo.microseconds +
         uint64_t{tick - tempo.tick} * tempo.microsecondsPerQuarter / static_cast<uint64_t>(ticksPerQuarter);
}

uint32_t MidiSongTiming::MicrosecondsPerQuarterAt(uint32_t tick) const {
  return TempoAt(tempos, tick).microsecondsPerQuarter;
}

uint32_t MidiSongTiming::TickAtMicroseconds(uint64_t microseconds) const {
  // The last tempo that starts by then (of several starting at one time,
  // the one that lasts: the others start where it does).
  const auto after =
      std::upper_bound(tempos.begin(), tempos.end(), microseconds,
                       [](uint64_t us, const MidiTempoChange& change) { return us < change.microseconds; });
  const MidiTempoChange& tempo = after == tempos.begin() ? TempoAt(tempos, 0) : *std::prev(after);
  if (tempo.tick >= endTick) return endTick;
  const uint32_t until = after != tempos.end() ? std::min(after->tick, endTick) : endTick;
  const uint64_t span =
      uint64_t{until - tempo.tick} * tempo.microsecondsPerQuarter / static_cast<uint64_t>(ticksPerQuarter);
  if (microseconds - tempo.microseconds >= span) return until;
  // Under the span: times a tick count a quarter it stays under 2^55.
  const uint64_t ticks =
      (microseconds - tempo.microseconds) * static_cast<uint64_t>(ticksPerQuarter) / tempo.microsecondsPerQuarter;
  return static_cast<uint32_t>(std::min<uint64_t>(tempo.tick + ticks, until));
}

uint32_t MidiSongTiming::TickAtMs(uint64_t ms) const {
  return TickAtMicroseconds(std::min<uint64_t>(ms, uint64_t{1} << 31) * 1000);
}

/*
 * Collects MIDI events in any order and turns them into the bytes of a Standard MIDI File. The
 * track methods store absolute ticks with a rank for ties; sorting and the change to delta times
 * wait until the chunk is built. Building leaves the track unchanged, so it can be extended and
 * written again.
 */
#include "tests/support/media/smf_writer.h"

#include <algorithm>

namespace {

// Seven bits a byte, the most significant first, each but the last with
// its top bit set.
void AppendQuantity(uint32_t value, std::string& out) {
  // 32 bits in groups of seven need at most five bytes. The groups are gathered lowest first and
  // written out backwards: 200 gives 0x48, then 0x81, and is written as 81 48.
  char bytes[5];
  int n = 0;
  bytes[n++] = static_cast<char>(value & 0x7F);
  while (value >>= 7) bytes[n++] = static_cast<char>(0x80 | (value & 0x7F));
  while (n > 0) out += bytes[--n];
}

}  // namespace

std::string SmfQuantity(uint32_t value) {
  std::string bytes;
  AppendQuantity(value, bytes);
  return bytes;
}

std::string SmfBigEndian(uint32_t value, int bytes) {
  std::string text;
  for (int i = bytes - 1; i >= 0; --i) text += static_cast<char>(value >> (8 * i));
  return text;
}

SmfTrack& SmfTrack::Add(uint32_t tick, int rank, std::string bytes) {
  events_.push_back({tick, rank, std::move(bytes)});
  return *this;
}

// The tempo has three bytes, so it must stay below 2^24; 500000 is written as 07 A1 20.
SmfTrack& SmfTrack::Tempo(uint32_t tick, uint32_t microsecondsPerQuarter) {
  return Add(tick, 0,
             {'\xFF', '\x51', '\x03', static_cast<char>(microsecondsPerQuarter >> 16),
              static_cast<char>(microsecondsPerQuarter >> 8), static_cast<char>(microsecondsPerQuarter)});
}

SmfTrack& SmfTrack::Program(uint32_t tick, int channel, int program) {
  return Add(tick, 2, {static_cast<char>(0xC0 | channel), static_cast<char>(program)});
}

// The channel is ORed into the status byte and must be 0 to 15. A length of at least 1 keeps the
// note off behind its note on, as offs sort first at the same tick.
SmfTrack& SmfTrack::Note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
  Add(tick, 2, {static_cast<char>(0x90 | channel), static_cast<char>(key), static_cast<char>(velocity)});
  return Add(tick + length, 1, {static_cast<char>(0x80 | channel), static_cast<char>(key), 0});
}

SmfTrack& SmfTrack::Marker(uint32_t tick, const std::string& text) {
  return Add(tick, 0, "\xFF\x06" + SmfQuantity(static_cast<uint32_t>(text.size())) + text);
}

SmfTrack& SmfTrack::End(uint32_t tick) {
  end_ = tick;
  return *this;
}

SmfTrack& SmfTrack::Raw(uint32_t tick, const std::string& bytes) { return Add(tick, 2, bytes); }

std::string SmfTrack::Chunk() const {
  std::vector<uint32_t> order(events_.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // When a key's first note ends at tick 480 and its next begins there, rank 1 before rank 2 stops
  // the old note before the new one starts.
  std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
    return events_[a].tick != events_[b].tick ? events_[a].tick < events_[b].tick : events_[a].rank < events_[b].rank;
  });
  std::string body;
  body.reserve(events_.size() * 8 + 8);
  uint32_t at = 0;
  for (const uint32_t i : order) {
    AppendQuantity(events_[i].tick - at, body);
    body += events_[i].bytes;
    at = events_[i].tick;
  }
  // An end earlier than the last event moves up to that event, so the final delta cannot wrap
  // below zero.
  const uint32_t end = end_ >= 0 ? std::max(at, static_cast<uint32_t>(end_)) : at;
  AppendQuantity(end - at, body);
  // The explicit length keeps the trailing zero byte, at which a plain C string would stop.
  body.append("\xFF\x2F\x00", 3);
  return "MTrk" + SmfBigEndian(static_cast<uint32_t>(body.size()), 4) + body;
}

std::string SmfFile(int format, uint16_t ticksPerQuarter, const std::vector<SmfTrack>& tracks) {
  std::string file = "MThd" + SmfBigEndian(6, 4) + SmfBigEndian(static_cast<uint32_t>(format), 2) +
                     SmfBigEndian(static_cast<uint32_t>(tracks.size()), 2) + SmfBigEndian(ticksPerQuarter, 2);
  for (const SmfTrack& track : tracks) file += track.Chunk();
  return file;
}

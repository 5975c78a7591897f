#include "tests/support/media/smf_writer.h"

#include <algorithm>

std::string SmfQuantity(uint32_t value) {
  std::string bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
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

SmfTrack& SmfTrack::Tempo(uint32_t tick, uint32_t microsecondsPerQuarter) {
  return Add(tick, 0, "\xFF\x51\x03" + SmfBigEndian(microsecondsPerQuarter, 3));
}

SmfTrack& SmfTrack::Program(uint32_t tick, int channel, int program) {
  return Add(tick, 2, {static_cast<char>(0xC0 | channel), static_cast<char>(program)});
}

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
  std::vector<Event> events = events_;
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank; });
  std::string body;
  uint32_t at = 0;
  for (const Event& event : events) {
    body += SmfQuantity(event.tick - at) + event.bytes;
    at = event.tick;
  }
  const uint32_t end = end_ >= 0 ? std::max(at, static_cast<uint32_t>(end_)) : at;
  body += SmfQuantity(end - at) + std::string("\xFF\x2F\x00", 3);
  return "MTrk" + SmfBigEndian(static_cast<uint32_t>(body.size()), 4) + body;
}

std::string SmfFile(int format, uint16_t ticksPerQuarter, const std::vector<SmfTrack>& tracks) {
  std::string file = "MThd" + SmfBigEndian(6, 4) + SmfBigEndian(static_cast<uint32_t>(format), 2) +
                     SmfBigEndian(static_cast<uint32_t>(tracks.size()), 2) + SmfBigEndian(ticksPerQuarter, 2);
  for (const SmfTrack& track : tracks) file += track.Chunk();
  return file;
}

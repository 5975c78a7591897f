// Installs a recorder of the sound requests the game's commands, move
// routes and windows make (SoundRequestSeam) for the lifetime of the object:
// each is kept in order and goes no further.
#pragma once

#include "game/data/sound/sound_manager.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

// A request: play (PlayGameSound), load into the cache (SoundControl) or
// release from it (ReleaseCachedSound).
enum class SoundEntry : uint8_t { kPlay, kLoad, kRelease };
struct SoundRequest {
  SoundEntry entry;
  int32_t kind, number;
  int32_t ticks = 0, startMs = 0;  // of a play
  bool operator==(const SoundRequest&) const = default;
};
// "play 0 12 30 1500" in test failures.
inline void PrintTo(const SoundRequest& r, std::ostream* out) {
  static const char* const kNames[] = {"play", "load", "release"};
  *out << kNames[static_cast<int>(r.entry)] << ' ' << r.kind << ' ' << r.number << ' ' << r.ticks << ' ' << r.startMs;
}

class SoundRequestRecorder {
public:
  SoundRequestRecorder();
  ~SoundRequestRecorder();  // puts back the requests in force before
  SoundRequestRecorder(const SoundRequestRecorder&) = delete;
  SoundRequestRecorder& operator=(const SoundRequestRecorder&) = delete;

  const std::vector<SoundRequest>& Requests() const { return requests_; }
  void Clear() { requests_.clear(); }

private:
  static SoundRequestRecorder* current_;
  std::vector<SoundRequest> requests_;
  std::optional<Seam<SoundRequests>::Override> override_;
};

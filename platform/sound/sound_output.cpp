/*
 * Runs one process-wide mixer and delivers its samples to an SDL device or into memory. The first
 * OpenSoundOutput starts SDL, and OpenDevice chooses between the two; later opens raise a user
 * count, and the last close shuts the output down. With a device, SDL's callback locks the mixer
 * and pulls samples. Headless, LockSoundMixer calls CatchUp, which mixes what the clock says is
 * due before the caller gets the lock. Where both locks are needed, openMutex is taken first.
 */
#include "platform/sound/sound_output.h"

#include "platform/kernel/clock.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Bounds one Mix call, and with it the mixer's working buffers, when the clock has jumped far
// ahead.
constexpr int kChunkFrames = 4096;
constexpr size_t kKeptFrames = size_t{kMixRate} * 60 * 5;
constexpr size_t kDroppedFrames = size_t{kMixRate} * 60;  // dropped at once when the keeper is full

struct Output {
  SoundMixer mixer;
  // Opening and closing; never held while the mixer is locked (closing the
  // device waits for its callback, which locks the mixer).
  std::mutex openMutex;
  int users = 0;
  SDL_AudioDeviceID device = 0;
  // Under the mixer's lock.
  bool headless = false;
  uint64_t anchorUs = 0;  // clock time of frame framesSinceAnchor = 0
  uint64_t framesSinceAnchor = 0;
  uint64_t framesMixed = 0;  // since the output opened
  uint64_t keptFirst = 0;
  std::vector<int16_t> kept;
};

// Never destroyed: a device callback or a late buffer may still use it
// while the process ends.
Output& TheOutput() {
  static Output* const output = new Output;
  return *output;
}

void DeviceCallback(void* user, Uint8* stream, int length) {
  Output& output = *static_cast<Output*>(user);
  std::lock_guard lock(output.mixer.Mutex());
  output.mixer.Mix(reinterpret_cast<int16_t*>(stream), length / (kMixChannels * 2));
}

void KeepMixing(Output& output, uint64_t frames) {
  while (frames > 0) {
    const int n = static_cast<int>(std::min<uint64_t>(frames, kChunkFrames));
    const size_t at = output.kept.size();
    output.kept.resize(at + static_cast<size_t>(n) * kMixChannels);
    output.mixer.Mix(output.kept.data() + at, n);
    frames -= n;
    output.framesSinceAnchor += n;
    output.framesMixed += n;
    // Erasing from the front moves the remaining samples, so a whole minute goes at once rather
    // than a little per chunk. keptFirst moves with it, which keeps keptFirst plus the kept frames
    // equal to framesMixed.
    if (output.kept.size() > kKeptFrames * kMixChannels) {
      output.kept.erase(output.kept.begin(), output.kept.begin() + kDroppedFrames * kMixChannels);
      output.keptFirst += kDroppedFrames;
    }
  }
}

// With the mixer locked: a headless output mixes the frames due by now.
// A clock that went back (a test's clock put in place) starts a new count.
void CatchUp(Output& output) {
  if (!output.headless) return;
  const uint64_t now = ReadClockMicroseconds();
  if (now < output.anchorUs) {
    output.anchorUs = now;
    output.framesSinceAnchor = 0;
    return;
  }
  // Counted from the anchor and not from the last call, so rounding does not pile up: ten calls 1
  // ms apart reach 441 frames, where adding 44 each time would give 440.
  const uint64_t due = (now - output.anchorUs) * kMixRate / 1000000;
  if (due > output.framesSinceAnchor) KeepMixing(output, due - output.framesSinceAnchor);
}

bool OpenDevice(Output& output) {
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    std::lock_guard lock(output.mixer.Mutex());
    output.headless = true;
    output.anchorUs = ReadClockMicroseconds();
    output.framesSinceAnchor = 0;
    output.framesMixed = 0;
    output.keptFirst = 0;
    output.kept.clear();
    return true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kMixRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kMixChannels;
  wanted.samples = 1024;
  wanted.callback = DeviceCallback;
  wanted.userdata = &output;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device takes.
  output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (output.device == 0) return false;
  // SDL opens a device paused; the callback starts running from here.
  SDL_PauseAudioDevice(output.device, 0);
  return true;
}

}  // namespace

bool OpenSoundOutput() {
  Output& output = TheOutput();
  std::lock_guard open(output.openMutex);
  if (output.users > 0) {
    ++output.users;
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (!OpenDevice(output)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  output.users = 1;
  return true;
}

void CloseSoundOutput() {
  Output& output = TheOutput();
  std::lock_guard open(output.openMutex);
  // A close without an open is ignored: the count is tested before it is lowered, so it cannot
  // pass below 0.
  if (output.users == 0 || --output.users > 0) return;
  if (output.device != 0) {
    SDL_CloseAudioDevice(output.device);
    output.device = 0;
  }
  {
    std::lock_guard lock(output.mixer.Mutex());
    // Mixes the frames up to the moment of closing while the output still counts as headless; once
    // the flag is cleared, CatchUp does nothing and the kept sound stops growing.
    CatchUp(output);
    output.headless = false;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundOutputIsHeadless() {
  Output& output = TheOutput();
  std::lock_guard lock(output.mixer.Mutex());
  return output.headless;
}

std::string SoundOutputDescription() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string("SDL audio (") + (driver ? driver : "none") + ")";
}

SoundMixer& TheSoundMixer() { return TheOutput().mixer; }

// A change made under this lock takes effect at its own clock time, as the frames before it are
// mixed first. The mutex is not recursive, so a caller that holds it must not call this again, nor
// the functions below that do.
std::unique_lock<std::mutex> LockSoundMixer() {
  Output& output = TheOutput();
  std::unique_lock lock(output.mixer.Mutex());
  CatchUp(output);
  return lock;
}

KeptSound KeptSoundOutput() {
  Output& output = TheOutput();
  const auto lock = LockSoundMixer();
  return KeptSound{.firstFrame = output.keptFirst, .samples = output.kept};
}

uint64_t SoundOutputFramesMixed() {
  Output& output = TheOutput();
  const auto lock = LockSoundMixer();
  return output.headless ? output.framesMixed : 0;
}

void ResetKeptSoundOutput() {
  Output& output = TheOutput();
  const auto lock = LockSoundMixer();
  output.kept.clear();
  output.kept.shrink_to_fit();
  output.keptFirst = output.framesMixed;
}

bool SaveKeptSoundOutputWav(const std::string& path) {
  const KeptSound sound = KeptSoundOutput();
  const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
  std::vector<uint8_t> bytes;
  const auto put = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  const auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
  tag("RIFF");
  // The RIFF size leaves out the file's first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
  // the data header make 36.
  put(36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(kMixChannels, 2);
  put(kMixRate, 4);
  put(kMixRate * kMixChannels * 2, 4);
  put(kMixChannels * 2, 2);
  put(16, 2);
  tag("data");
  put(dataBytes, 4);
  for (int16_t sample : sound.samples) put(static_cast<uint16_t>(sample), 2);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and a failure to flush
  // the last bytes counts too.
  return std::fclose(file) == 0 && written;
}

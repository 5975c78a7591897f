#include "platform/midi_player.h"

#include "platform/midi_file.h"
#include "platform/sound_mixer.h"
#include "platform/sound_output.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

const char* DebianSoundFont() { return "/usr/share/sounds/sf2/default-GM.sf2"; }

constexpr int32_t kSilentVolume = -2500;

// The synthesiser and what it plays. Read and changed with the mixer locked
// once it is attached to the mixer.
struct Synthesiser {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;  // the song that plays; none while stopped
  RenderVoice voice;
  std::map<int32_t, MidiSong> songs;
  int32_t depth = 0;
  std::vector<float> left, right;

  Synthesiser() = default;
  Synthesiser(const Synthesiser&) = delete;
  Synthesiser& operator=(const Synthesiser&) = delete;
  ~Synthesiser() {
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

Synthesiser* TheSynthesiser = nullptr;

void Quiet(int, const char*, void*) {}

// The synthesiser's own messages would go to stderr; a failure it meets is
// reported by the caller's result instead.
void QuietFluidLog() {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
    fluid_set_log_function(level, Quiet, nullptr);
  }
}

int16_t ToSample(float value) {
  return static_cast<int16_t>(std::clamp(std::lrint(value * 32768.0f), -32768L, 32767L));
}

// The mixer's render call: the synthesiser's next frames, without dither,
// so that the same song always gives the same samples.
void Render(void* context, int16_t* out, int frames) {
  Synthesiser& s = *static_cast<Synthesiser*>(context);
  s.left.resize(static_cast<size_t>(frames));
  s.right.resize(static_cast<size_t>(frames));
  fluid_synth_write_float(s.synth, frames, s.left.data(), 0, 1, s.right.data(), 0, 1);
  for (int i = 0; i < frames; ++i) {
    out[2 * i] = ToSample(s.left[static_cast<size_t>(i)]);
    out[2 * i + 1] = ToSample(s.right[static_cast<size_t>(i)]);
  }
}

double TempoOfDepth(int32_t depth) {
  const double tempo = depth >= 0 ? (100.0 + 2.0 * depth) / 100.0 : (200.0 + depth) / 200.0;
  return std::clamp(tempo, 0.001, 1000.0);
}

// With the mixer locked. Every voice is cut and the controllers and
// programs reset, so the next song starts from silence. The synthesiser
// ends a cut voice only in the next block it renders: that block is
// rendered here and dropped.
void StopSong(Synthesiser& s) {
  if (s.player) {
    fluid_player_stop(s.player);
    delete_fluid_player(s.player);
    s.player = nullptr;
  }
  fluid_synth_all_sounds_off(s.synth, -1);
  constexpr int kBlock = 64;  // the synthesiser's own block
  float dropped[2][kBlock];
  fluid_synth_write_float(s.synth, kBlock, dropped[0], 0, 1, dropped[1], 0, 1);
  fluid_synth_system_reset(s.synth);
  s.voice.playing = false;
}

std::unique_ptr<Synthesiser> StartSynthesiser() {
  QuietFluidLog();
  auto s = std::make_unique<Synthesiser>();
  s->settings = new_fluid_settings();
  if (!s->settings) return nullptr;
  fluid_settings_setnum(s->settings, "synth.sample-rate", kMixRate);
  fluid_settings_setint(s->settings, "synth.lock-memory", 0);
  // No reverb or chorus: their tails would outlast a stop and sound into
  // the next song, and a song would not sound the same from every start.
  fluid_settings_setint(s->settings, "synth.reverb.active", 0);
  fluid_settings_setint(s->settings, "synth.chorus.active", 0);
  // Louder than the synthesiser's cautious default of 0.2: one piano note
  // peaks near -25 dB, a full song stays clear of the mix's limit.
  fluid_settings_setnum(s->settings, "synth.gain", 0.5);
  // The song's time runs with the samples rendered, not with a timer thread:
  // the mixer's frames (and so a test's clock) drive it.
  fluid_settings_setstr(s->settings, "player.timing-source", "sample");
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth) return nullptr;
  if (fluid_synth_sfload(s->synth, MidiPlayerFilesSeam->soundFont(), 1) == FLUID_FAILED) return nullptr;
  s->voice.render = Render;
  s->voice.context = s.get();
  return s;
}

}  // namespace

constinit Seam<MidiPlayerFiles> MidiPlayerFilesSeam{{.soundFont = DebianSoundFont}};

bool LoadMidiPlayer() {
  if (MidiPlayerLoaded()) return true;
  // Started without the lock: loading the SoundFont takes a while.
  std::unique_ptr<Synthesiser> started = StartSynthesiser();
  if (!started) return false;
  const auto lock = LockSoundMixer();
  if (TheSynthesiser) return true;  // another caller was first; started goes
  TheSynthesiser = started.release();
  TheSoundMixer().Attach(&TheSynthesiser->voice);
  return true;
}

bool MidiPlayerLoaded() {
  const auto lock = LockSoundMixer();
  return TheSynthesiser != nullptr;
}

int MidiPlayerSetDevice(int, int) { return MidiPlayerLoaded() ? 0 : -1; }

int MidiPlayerReadList(const void* image, int32_t size, int, int32_t listNumber) {
  if (size < 0) return -1;
  const auto* bytes = static_cast<const uint8_t*>(image);
  std::optional<MidiSong> song = ReadMidiSong(bytes, static_cast<size_t>(size));
  if (!song) return -1;
  const auto lock = LockSoundMixer();
  if (!TheSynthesiser) return -1;
  TheSynthesiser->songs[listNumber] = std::move(*song);
  return 0;
}

int MidiPlayerPlay(int, int32_t listNumber, int32_t startMs) {
  const auto lock = LockSoundMixer();
  if (!TheSynthesiser) return -1;
  Synthesiser& s = *TheSynthesiser;
  const auto found = s.songs.find(listNumber);
  if (found == s.songs.end()) return -1;
  const MidiSong& song = found->second;
  StopSong(s);
  s.player = new_fluid_player(s.synth);
  if (!s.player) return -1;
  if (fluid_player_add_mem(s.player, song.file.data(), song.file.size()) != FLUID_OK) {
    StopSong(s);
    return -1;
  }
  fluid_player_set_loop(s.player, -1);
  fluid_player_set_tempo(s.player, FLUID_PLAYER_TEMPO_INTERNAL, TempoOfDepth(s.depth));
  const uint64_t length = song.timing.LengthMs();
  const uint64_t ms = length > 0 ? static_cast<uint64_t>(std::max(startMs, 0)) % length : 0;
  const uint32_t tick = song.timing.TickAtMs(ms);
  if (tick > 0) fluid_player_seek(s.player, static_cast<int>(tick));
  if (fluid_player_play(s.player) != FLUID_OK) {
    StopSong(s);
    return -1;
  }
  s.voice.playing = true;
  return 0;
}

void MidiPlayerStop() {
  const auto lock = LockSoundMixer();
  if (TheSynthesiser) StopSong(*TheSynthesiser);
}

void MidiPlayerMasterVolume(int32_t volume) {
  const auto lock = LockSoundMixer();
  if (!TheSynthesiser) return;
  TheSynthesiser->voice.gain = volume <= kSilentVolume ? 0 : GainOfVolume(std::min(volume, 0));
}

void MidiPlayerTempoDepth(int32_t depth) {
  const auto lock = LockSoundMixer();
  if (!TheSynthesiser) return;
  TheSynthesiser->depth = depth;
  if (TheSynthesiser->player) {
    fluid_player_set_tempo(TheSynthesiser->player, FLUID_PLAYER_TEMPO_INTERNAL, TempoOfDepth(depth));
  }
}

void FreeMidiPlayer() {
  std::unique_ptr<Synthesiser> ending;
  {
    const auto lock = LockSoundMixer();
    if (!TheSynthesiser) return;
    TheSoundMixer().Detach(&TheSynthesiser->voice);
    StopSong(*TheSynthesiser);
    ending.reset(TheSynthesiser);
    TheSynthesiser = nullptr;
  }
}

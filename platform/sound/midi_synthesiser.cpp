#include "platform/sound/midi_synthesiser.h"

#include "platform/sound/sound_font_file.h"
#include "platform/sound/sound_mixer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// FluidSynth renders in blocks of this many frames; the song's events fall
// on their starts.
constexpr int kBlock = 64;

void Quiet(int, const char*, void*) {}

int16_t ToSample(float value) {
  return static_cast<int16_t>(std::clamp(std::lrint(value * 32768.0f), -32768L, 32767L));
}

uint32_t LittleEndian32(const unsigned char* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// The SoundFont's file, read through SoundFontFile.
void* OpenSoundFont(const char* path) { return SoundFontFile::Open(path).release(); }
int ReadSoundFont(void* into, fluid_long_long_t count, void* file) {
  return static_cast<SoundFontFile*>(file)->Read(into, count) ? FLUID_OK : FLUID_FAILED;
}
int SeekSoundFont(void* file, fluid_long_long_t offset, int origin) {
  return static_cast<SoundFontFile*>(file)->Seek(offset, origin) ? FLUID_OK : FLUID_FAILED;
}
fluid_long_long_t SoundFontPosition(void* file) { return static_cast<SoundFontFile*>(file)->Position(); }
int CloseSoundFont(void* file) {
  delete static_cast<SoundFontFile*>(file);
  return FLUID_OK;
}

}  // namespace

struct MidiSynthesiser::Fluid {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;  // the song's sequencer; none while stopped

  ~Fluid() {
    if (player) delete_fluid_player(player);
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

MidiSynthesiser::MidiSynthesiser() : fluid_(std::make_unique<Fluid>()) {}

MidiSynthesiser::~MidiSynthesiser() = default;

bool LooksLikeSoundFont(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  unsigned char form[12];
  long size = -1;
  bool riff = std::fread(form, 1, sizeof form, file) == sizeof form && std::memcmp(form, "RIFF", 4) == 0 &&
              std::memcmp(form + 8, "sfbk", 4) == 0 && std::fseek(file, 0, SEEK_END) == 0 &&
              (size = std::ftell(file)) > 0;
  const uint64_t end =
      riff ? std::min<uint64_t>(uint64_t{LittleEndian32(form + 4)} + 8, static_cast<uint64_t>(size)) : 0;
  bool info = false, samples = false, presets = false;
  // Each chunk: its id, its size, its bytes (padded to an even count).
  for (uint64_t at = sizeof form; riff && at + 12 <= end;) {
    unsigned char chunk[12];
    if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(chunk, 1, sizeof chunk, file) != sizeof chunk) {
      break;
    }
    const uint64_t next = at + 8 + LittleEndian32(chunk + 4) + (LittleEndian32(chunk + 4) & 1);
    if (next > end + 1) break;  // a chunk past the file: the lists it would hold are not there
    if (std::memcmp(chunk, "LIST", 4) == 0) {
      info |= std::memcmp(chunk + 8, "INFO", 4) == 0;
      samples |= std::memcmp(chunk + 8, "sdta", 4) == 0;
      presets |= std::memcmp(chunk + 8, "pdta", 4) == 0;
    }
    at = next;
  }
  std::fclose(file);
  return info && samples && presets;
}

void QuietSynthesiserMessages() {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
    fluid_set_log_function(level, Quiet, nullptr);
  }
}

std::unique_ptr<MidiSynthesiser> MidiSynthesiser::Start(const std::string& soundFont, double gain) {
  std::unique_ptr<MidiSynthesiser> s(new MidiSynthesiser);
  Fluid& f = *s->fluid_;
  f.settings = new_fluid_settings();
  if (!f.settings) return nullptr;
  fluid_settings_setnum(f.settings, "synth.sample-rate", kMixRate);
  fluid_settings_setint(f.settings, "synth.lock-memory", 0);
  // No reverb or chorus: their tails would outlast a stop and sound into
  // the next song, and a song would not sound the same from every start.
  fluid_settings_setint(f.settings, "synth.reverb.active", 0);
  fluid_settings_setint(f.settings, "synth.chorus.active", 0);
  fluid_settings_setnum(f.settings, "synth.gain", gain);
  // The song's time runs with the samples rendered, not with a timer thread:
  // the mixer's frames (and so a test's clock) drive it.
  fluid_settings_setstr(f.settings, "player.timing-source", "sample");
  f.synth = new_fluid_synth(f.settings);
  if (!f.synth) return nullptr;
  // The SoundFont is read through our own file, not the library's stdio
  // stream: the synthesiser owns the loader and asks it before its own.
  fluid_sfloader_t* loader = new_fluid_defsfloader(f.settings);
  if (!loader) return nullptr;
  fluid_sfloader_set_callbacks(loader, OpenSoundFont, ReadSoundFont, SeekSoundFont, SoundFontPosition, CloseSoundFont);
  fluid_synth_add_sfloader(f.synth, loader);
  if (fluid_synth_sfload(f.synth, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
  return s;
}

// The synthesiser ends a cut voice only in the next block it renders: that
// block is rendered here and dropped, so that nothing of the song sounds
// in the next one.
void MidiSynthesiser::Stop() {
  Fluid& f = *fluid_;
  if (f.player) {
    fluid_player_stop(f.player);
    delete_fluid_player(f.player);
    f.player = nullptr;
  }
  song_.reset();
  fluid_synth_all_sounds_off(f.synth, -1);
  float dropped[2][kBlock];
  fluid_synth_write_float(f.synth, kBlock, dropped[0], 0, 1, dropped[1], 0, 1);
  rendered_ += kBlock;
  fluid_synth_system_reset(f.synth);
}

bool MidiSynthesiser::Play(std::shared_ptr<const MidiSong> song, uint32_t tick, double tempo) {
  Stop();
  tempo_ = tempo;
  Fluid& f = *fluid_;
  f.player = new_fluid_player(f.synth);
  if (!f.player) return false;
  // The player plays the song once (its default): the loop is Render's.
  // Its own endless loop would read the song again and again inside one
  // render call when its reader refuses it.
  if (fluid_player_add_mem(f.player, song->file.data(), song->file.size()) != FLUID_OK) {
    Stop();
    return false;
  }
  fluid_player_set_tempo(f.player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
  if (tick > 0) fluid_player_seek(f.player, static_cast<int>(tick));
  if (fluid_player_play(f.player) != FLUID_OK) {
    Stop();
    return false;
  }
  song_ = std::move(song);
  return true;
}

void MidiSynthesiser::SetTempo(double tempo) {
  tempo_ = tempo;
  if (fluid_->player) fluid_player_set_tempo(fluid_->player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
}

// Before each block: the player's tick is where the last block began. A
// song whose end falls before the next block goes back to its start there,
// as a loop of the player's own would; one that ended before its first tick
// was refused by the synthesiser's reader and stops.
void MidiSynthesiser::FollowSong() {
  fluid_player_t* player = fluid_->player;
  const int tick = fluid_player_get_current_tick(player);
  if (fluid_player_get_status(player) == FLUID_PLAYER_DONE) {
    if (tick <= 0) {
      Stop();
    } else {
      Play(song_, 0, tempo_);
    }
    return;
  }
  const MidiSongTiming& timing = song_->timing;
  const double ticksPerBlock = kBlock * 1e6 / kMixRate * timing.ticksPerQuarter * tempo_ /
                               timing.MicrosecondsPerQuarterAt(static_cast<uint32_t>(std::max(tick, 0)));
  if (tick + ticksPerBlock >= timing.endTick) fluid_player_seek(player, 0);
}

void MidiSynthesiser::Render(int16_t* out, int frames) {
  left_.resize(static_cast<size_t>(frames));
  right_.resize(static_cast<size_t>(frames));
  for (int at = 0; at < frames;) {
    if (fluid_->player) FollowSong();
    // Up to the synthesiser's next block, so each check comes before one.
    const int n = std::min(kBlock - static_cast<int>(rendered_ % kBlock), frames - at);
    const size_t from = static_cast<size_t>(at);
    fluid_synth_write_float(fluid_->synth, n, left_.data() + from, 0, 1, right_.data() + from, 0, 1);
    at += n;
    rendered_ += static_cast<uint64_t>(n);
  }
  for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
    out[2 * i] = ToSample(left_[i]);
    out[2 * i + 1] = ToSample(right_[i]);
  }
}

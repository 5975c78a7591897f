#include "platform/sound/midi_synthesiser.h"

#include "platform/sound/sound_font_file.h"
#include "platform/sound/sound_mixer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <string_view>

namespace {

// FluidSynth renders in blocks of this many frames; the song's events fall
// on their starts.
constexpr int kBlock = 64;
constexpr double kMicrosecondsPerFrame = 1e6 / kMixRate;

void Quiet(int, const char*, void*) {}

int16_t ToSample(float value) {
  return static_cast<int16_t>(std::clamp(std::lrint(value * 32768.0f), -32768L, 32767L));
}

// Controllers that act in sequence: the registered and non-registered
// parameter numbers (98-101) and the data entries that set them (6, 38, 96,
// 97).
bool IsParameterController(uint8_t controller) {
  return controller == 6 || controller == 38 || (controller >= 96 && controller <= 101);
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

  ~Fluid() {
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
  fluid_synth_t* synth = fluid_->synth;
  song_.reset();
  fluid_synth_all_sounds_off(synth, -1);
  float dropped[2][kBlock];
  fluid_synth_write_float(synth, kBlock, dropped[0], 0, 1, dropped[1], 0, 1);
  rendered_ += kBlock;
  fluid_synth_system_reset(synth);
}

void MidiSynthesiser::Play(std::shared_ptr<const MidiSong> song, uint32_t tick, double tempo) {
  Stop();
  tempo_ = tempo;
  starts_ = kMidiKeptStarts;  // each song the same from its start, whatever played before
  const MidiSongTiming& timing = song->timing;
  position_ = static_cast<double>(timing.MicrosecondsAtTick(tick));
  length_ = static_cast<double>(timing.MicrosecondsAtTick(timing.endTick));
  const std::vector<MidiEvent>& events = song->events;
  next_ = static_cast<size_t>(std::lower_bound(events.begin(), events.end(), tick,
                                               [](const MidiEvent& event, uint32_t t) { return event.tick < t; }) -
                              events.begin());
  song_ = std::move(song);
  SendSettingsBefore(next_);
}

void MidiSynthesiser::SetTempo(double tempo) { tempo_ = tempo; }

void MidiSynthesiser::Send(const MidiEvent& event) {
  fluid_synth_t* synth = fluid_->synth;
  const int channel = event.status & 0x0F;
  switch (event.status & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, channel, event.data1); break;
    case 0x90: fluid_synth_noteon(synth, channel, event.data1, event.data2); break;  // velocity 0: a note off
    case 0xA0: fluid_synth_key_pressure(synth, channel, event.data1, event.data2); break;
    case 0xB0: fluid_synth_cc(synth, channel, event.data1, event.data2); break;
    case 0xC0: fluid_synth_program_change(synth, channel, event.data1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, channel, event.data1); break;
    case 0xE0: fluid_synth_pitch_bend(synth, channel, event.data1 | event.data2 << 7); break;
    default: {
      const std::string_view bytes = song_->Exclusive(event);
      fluid_synth_sysex(synth, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)), nullptr,
                        nullptr, nullptr, 0);
    }
  }
}

// A song played from past its start first gets the settings its earlier
// events leave: each channel's last program, pitch bend, channel pressure
// and value of each controller, the parameter numbers and data entries
// (which act in sequence) and exclusives each up to their last 64, all sent
// in the order they came. Notes are not. At most some 2,200 events, however
// many came before.
void MidiSynthesiser::SendSettingsBefore(size_t end) {
  constexpr size_t kSettingsOfAChannel = 128 + 3;  // controllers, program, pitch bend, pressure
  constexpr size_t kKeptInSequence = 64;
  const std::vector<MidiEvent>& events = song_->events;
  std::vector<size_t> last(16 * kSettingsOfAChannel, SIZE_MAX);
  std::deque<size_t> parameters, exclusives;
  const auto keep = [](std::deque<size_t>& kept, size_t i) {
    kept.push_back(i);
    if (kept.size() > kKeptInSequence) kept.pop_front();
  };
  for (size_t i = 0; i < end; ++i) {
    const MidiEvent& event = events[i];
    const size_t channel = event.status & 0x0F;
    switch (event.status & 0xF0) {
      case 0xB0:
        if (IsParameterController(event.data1)) {
          keep(parameters, i);
        } else {
          last[channel * kSettingsOfAChannel + event.data1] = i;
        }
        break;
      case 0xC0: last[channel * kSettingsOfAChannel + 128] = i; break;
      case 0xD0: last[channel * kSettingsOfAChannel + 129] = i; break;
      case 0xE0: last[channel * kSettingsOfAChannel + 130] = i; break;
      case 0xF0: keep(exclusives, i); break;
      default: break;  // notes and key pressures
    }
  }
  std::vector<size_t> sent(parameters.begin(), parameters.end());
  sent.insert(sent.end(), exclusives.begin(), exclusives.end());
  std::copy_if(last.begin(), last.end(), std::back_inserter(sent), [](size_t i) { return i != SIZE_MAX; });
  std::sort(sent.begin(), sent.end());
  for (const size_t i : sent) Send(events[i]);
}

// Before each block: a song past its end goes back to its start (cutting
// what sounds, as a stop would), keeping the time it ran past (or, in a
// song shorter than the block, the time into its last round), so it loops
// at its own length; then the events due by the block's start are sent
// while the starts last, and the rest of them dropped. The dropped ones
// may hold the note offs of notes that sound, which would then sound until
// the song loops; finding them would mean reading every dropped event, and
// a block may have a million due. So a block that drops releases every
// note instead: each goes into its release as at its note off (not cut as
// a stop cuts), and a held sustain pedal keeps its notes as it would.
void MidiSynthesiser::StartBlock() {
  if (position_ >= length_) {
    position_ = length_ > 0 ? std::fmod(position_, length_) : 0;
    next_ = 0;
    fluid_synth_all_sounds_off(fluid_->synth, -1);
    ++counts_.restarts;
  }
  starts_ = std::min(starts_ + kMidiStartsPerBlock, kMidiKeptStarts);
  const std::vector<MidiEvent>& events = song_->events;
  const uint32_t due = song_->timing.TickAtMicroseconds(static_cast<uint64_t>(position_));
  uint64_t started = 0;
  for (; next_ < events.size() && events[next_].tick <= due; ++next_) {
    const int cost = events[next_].status == 0xF0 ? kMidiExclusiveStarts : 1;
    if (starts_ < cost) {
      const auto rest = std::upper_bound(events.begin() + static_cast<ptrdiff_t>(next_), events.end(), due,
                                         [](uint32_t t, const MidiEvent& event) { return t < event.tick; });
      const size_t past = static_cast<size_t>(rest - events.begin());
      counts_.dropped += past - next_;
      next_ = past;
      fluid_synth_all_notes_off(fluid_->synth, -1);
      break;
    }
    starts_ -= cost;
    Send(events[next_]);
    ++started;
  }
  ++counts_.blocks;
  counts_.started += started;
  counts_.mostStartedInABlock = std::max(counts_.mostStartedInABlock, started);
}

void MidiSynthesiser::Render(int16_t* out, int frames) {
  left_.resize(static_cast<size_t>(frames));
  right_.resize(static_cast<size_t>(frames));
  for (int at = 0; at < frames;) {
    if (song_ && rendered_ % kBlock == 0) StartBlock();
    // Up to the synthesiser's next block, so each start comes before one.
    const int n = std::min(kBlock - static_cast<int>(rendered_ % kBlock), frames - at);
    const size_t from = static_cast<size_t>(at);
    fluid_synth_write_float(fluid_->synth, n, left_.data() + from, 0, 1, right_.data() + from, 0, 1);
    at += n;
    rendered_ += static_cast<uint64_t>(n);
    if (song_) position_ += n * kMicrosecondsPerFrame * tempo_;
  }
  for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
    out[2 * i] = ToSample(left_[i]);
    out[2 * i + 1] = ToSample(right_[i]);
  }
}

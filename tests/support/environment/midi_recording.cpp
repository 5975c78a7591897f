/*
 * Renders the whole song in one call, then scales every sample by one factor so that the loudest
 * lands on the wanted level.
 */
#include "tests/support/environment/midi_recording.h"

#include "platform/sound/midi_file.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/midi_synthesiser.h"
#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

std::vector<int16_t> RecordNormalisedMidi(const std::string& smf, double peakDb) {
  std::optional<MidiSong> song = ReadMidiSong(reinterpret_cast<const uint8_t*>(smf.data()), smf.size());
  // A gain low enough that no sample of a tune of a few parts is clipped,
  // whatever the player's own.
  std::unique_ptr<MidiSynthesiser> synth = MidiSynthesiser::Start(MidiPlayerSeam.Real().soundFont(), 0.25);
  if (!song || !synth) return {};
  const size_t frames = static_cast<size_t>(song->timing.LengthMs() * kMixRate / 1000);
  synth->Play(std::make_shared<const MidiSong>(std::move(*song)), 0, 1);
  // Two samples to a frame, left and right.
  std::vector<int16_t> samples(2 * frames);
  synth->Render(samples.data(), static_cast<int>(frames));
  // Starting at 1 keeps a silent recording from dividing by zero.
  int peak = 1;
  for (const int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  // With peakDb -6 the target is 32767 * 0.501, about 16422; a peak of 8000 then gives a scale of
  // about 2.05. A peakDb above 0 would go past the 16-bit range.
  const double scale = 32767 * std::pow(10, peakDb / 20) / peak;
  for (int16_t& sample : samples) sample = static_cast<int16_t>(std::lround(sample * scale));
  return samples;
}

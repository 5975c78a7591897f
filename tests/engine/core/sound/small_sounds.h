// One small sound of each kind a decoder takes, written when the tests
// run, with the samples the whole file holds.
#pragma once

#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/media/sound_encoders.h"
#include "tests/support/media/wave_writer.h"

#include <string>
#include <vector>

// bytes is a complete file as a decoder is handed it, and pcm is the decoder's expected output as
// raw 16-bit sample bytes, channels interleaved.
struct SoundKind {
  const char* name;
  std::string bytes;
  std::string pcm;  // the whole file's samples
};

// The cut test decodes each file once per byte of its length, so longer tones here raise its run
// time steeply.
inline std::vector<SoundKind> SmallSounds() {
  const std::vector<int16_t> tone = ToneSamples(1500, 2, 11025);
  const EncodedSound ima = EncodeImaAdpcm(tone, 2, 11025, 256);
  const EncodedSound adpcm = EncodeMsAdpcm(tone, 2, 11025, 256);
  const EncodedSound alaw = EncodeG711(tone, 2, 11025, 6);
  const std::string mp3 = EncodeMpegAudio(ToneSamples(3000, 1, 22050), 1, 22050, {.kbps = 32});
  const std::string ogg = EncodeOggVorbis(ToneSamples(3000, 1, 11025), 1, 11025, 0.0f);
  auto pcmOf = [](const std::vector<int16_t>& s) { return Pcm16Bytes(s); };
  // The compressed formats lose detail, so their expected samples are the encoder's own
  // reconstruction or a reference decode, not the tone that went in.
  return {
      {"PCM", WaveFile(PcmFormatChunkBody(2, 11025, 16, true), Pcm16Bytes(tone), {{"LIST", "odd"}}), Pcm16Bytes(tone)},
      {"IMA ADPCM", WaveFile(ima.format, ima.data), pcmOf(ima.decoded)},
      {"block ADPCM", WaveFile(adpcm.format, adpcm.data), pcmOf(adpcm.decoded)},
      {"A-law", WaveFile(alaw.format, alaw.data), pcmOf(alaw.decoded)},
      {"MPEG audio", mp3, pcmOf(ReferenceMpegDecode(mp3, 1, 22050))},
      {"Ogg Vorbis", ogg, pcmOf(ReferenceOggDecode(ogg))}};
}

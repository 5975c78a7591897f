// Damaged sources through the audio compression manager stand-in: cut short
// at every offset, hostile block headers and frames, seeded mutants of
// format and data. Each is refused at the open, or converts to a prefix of
// what the whole source gives (or less), never past its bytes and never
// without end.
#include "platform/sound/acm.h"
#include "tests/platform/sound/acm_fixture.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/sound_encoders.h"
#include "tests/support/media/wave_writer.h"
#include "tests/support/mutation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Source {
  const char* name;
  std::string format;
  std::string data;
};

// Small sources of every codec, a few blocks or frames each.
std::vector<Source> SmallSources() {
  const std::vector<int16_t> stereo = ToneSamples(700, 2, 22050, 700.0, 25000.0);
  const std::vector<int16_t> mono = ToneSamples(3000, 1, 22050, 300.0, 20000.0);
  std::vector<Source> sources;
  for (const auto& [name, sound] : {std::pair{"mu-law", EncodeG711(stereo, 2, 22050, WAVE_FORMAT_MULAW)},
                                    std::pair{"IMA ADPCM", EncodeImaAdpcm(stereo, 2, 22050, 256)},
                                    std::pair{"block ADPCM", EncodeMsAdpcm(stereo, 2, 22050, 256)}}) {
    sources.push_back({name, sound.format, sound.data});
  }
  sources.push_back({"MPEG audio", MpegFormatBody(1, 22050), EncodeMpegAudio(mono, 1, 22050, {.kbps = 32})});
  return sources;
}

bool IsPrefix(const std::vector<int16_t>& part, const std::vector<int16_t>& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// Every frame header of a constant-rate stream, rewritten.
std::string WithFrameHeaders(std::string bytes, uint8_t bitrateIndex) {
  const size_t frameBytes = 144000 * 64 / 44100;  // MPEG-1 Layer III at 64 kbit/s, no padding
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const bool padded = bytes[at + 2] & 2;
    bytes[at + 2] = static_cast<char>((bytes[at + 2] & 0x0F) | bitrateIndex << 4);
    at += frameBytes + (padded ? 1 : 0);
  }
  return bytes;
}

}  // namespace

TEST(AcmDamaged, SourcesCutShortAtEveryOffsetGiveAPrefix) {
  for (const Source& source : SmallSources()) {
    SCOPED_TRACE(source.name);
    const std::vector<int16_t> whole = AcmDecode(source.format, source.data).samples;
    ASSERT_FALSE(whole.empty());
    for (size_t cut = 0; cut < source.data.size(); ++cut) {
      const AcmDecodeResult result = AcmDecode(source.format, source.data.substr(0, cut));
      ASSERT_EQ(result.opened, MMSYSERR_NOERROR);
      EXPECT_TRUE(IsPrefix(result.samples, whole)) << "cut at " << cut;
      EXPECT_GE(result.estimate, 2 * result.samples.size()) << "cut at " << cut;
    }
  }
}

TEST(AcmDamaged, HostileBlocksAndFrames) {
  ByteWriter imaExtra, msExtra;
  imaExtra.U16(3);
  msExtra.U16(4);
  msExtra.U16(1);
  msExtra.U16(256);
  msExtra.U16(0);
  const std::string ima =
      FormatChunkBody({.tag = 0x11, .rate = 8000, .blockAlign = 5, .bits = 4}, true, imaExtra.Take());
  const std::string ms = FormatChunkBody({.tag = 2, .rate = 8000, .blockAlign = 8, .bits = 4}, true, msExtra.Take());
  const std::vector<int16_t> tone = ToneSamples(11025, 1, 44100, 440.0);
  const std::string mpeg = EncodeMpegAudio(tone, 1, 44100, {.kbps = 64, .infoFrame = false});
  std::mt19937 random(26);
  std::string garbage(4096, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  garbage[0] = '\xFF';
  garbage[1] = '\xFB';

  struct Case {
    const char* name;
    std::string format;
    std::string data;
    std::vector<int16_t> samples;  // what comes out; empty: nothing
    bool anyPrefix = false;        // instead: whatever comes out, the conversions end
  };
  // clang-format off
  const Case cases[] = {
      {"IMA step index past the table", ima, std::string("\x00\x00\x59\x00\x77", 5), {}},
      {"IMA second block damaged", ima, std::string("\xE8\x03\x0A\x00\x3F\x00\x00\xFF\x00\x00", 10),
       {1000, 966, 1001}},
      {"block ADPCM pair past the format's pairs", ms, std::string("\x01\x10\x00\x00\x00\x00\x00\x77", 8), {}},
      // Steps from either end of 16 bits, codes that push them further; a
      // negative step turns into the least after one code.
      {"block ADPCM extreme steps", ms,
       std::string("\x00\xFF\x7F\x00\x80\xFF\x7F\x77"
                   "\x00\x00\x80\xFF\x7F\x00\x80\x88",
                   16),
       {32767, -32768, 32767, 32767, -32768, 32767, 32767, 32639}},
      {"MPEG free-format frames", MpegFormatBody(1, 44100),
       EncodeMpegAudio(tone, 1, 44100, {.kbps = 64, .infoFrame = false, .freeFormat = true}), {}},
      {"MPEG frames of bit-rate index 0", MpegFormatBody(1, 44100), WithFrameHeaders(mpeg, 0), {}},
      {"MPEG frames of bit-rate index 15", MpegFormatBody(1, 44100), WithFrameHeaders(mpeg, 15), {}},
      {"MPEG frames of another rate than the format's", MpegFormatBody(1, 48000), mpeg, {}},
      {"MPEG garbage after a sync word", MpegFormatBody(2, 44100), garbage, {}, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcmDecodeResult result = AcmDecode(c.format, c.data);
    ASSERT_EQ(result.opened, MMSYSERR_NOERROR);
    if (!c.anyPrefix) {
      EXPECT_EQ(result.samples, c.samples);
    }
    EXPECT_GE(result.estimate, 2 * result.samples.size());
  }
}

TEST(AcmDamaged, MonoFramesInAStereoFormatComeOutOnBothChannels) {
  const std::string mono = EncodeMpegAudio(ToneSamples(4000, 1, 32000), 1, 32000, {.kbps = 48});
  const std::vector<int16_t> reference = ReferenceMpegDecode(mono, 1, 32000);
  const AcmDecodeResult result = AcmDecode(MpegFormatBody(2, 32000), mono);
  ASSERT_EQ(result.samples.size(), 2 * reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    ASSERT_EQ(result.samples[2 * i], reference[i]) << i;
    ASSERT_EQ(result.samples[2 * i + 1], reference[i]) << i;
  }
}

// A mutant is a format block followed by data; a block whose extra bytes
// run past the mutant is refused as a decoder refuses a short "fmt " chunk.
TEST(AcmDamaged, MutatedFormatsAndDataAreRefusedOrConverted) {
  uint32_t seed = 2600;
  for (const Source& source : SmallSources()) {
    SCOPED_TRACE(source.name);
    const MutationTally tally =
        RunMutants(source.format + source.data, seed++,
                   [](const Mutant& mutant) {
                     if (mutant.bytes.size() < sizeof(WAVEFORMATEX)) return MutantOutcome::kRefused;
                     const size_t formatBytes = sizeof(WAVEFORMATEX) + static_cast<uint8_t>(mutant.bytes[16]) +
                                                256 * static_cast<uint8_t>(mutant.bytes[17]);
                     if (formatBytes > mutant.bytes.size()) return MutantOutcome::kRefused;
                     const AcmDecodeResult result =
                         AcmDecode(mutant.bytes.substr(0, formatBytes), mutant.bytes.substr(formatBytes), 65536);
                     if (result.opened != MMSYSERR_NOERROR) return MutantOutcome::kRefused;
                     EXPECT_GE(result.estimate, 2 * result.samples.size()) << mutant.what;
                     return MutantOutcome::kLoaded;
                   },
                   {.cappedBytes = size_t{1} << 20});
    EXPECT_GT(tally.loaded, 0);
    EXPECT_GT(tally.refused, 0);
  }
}

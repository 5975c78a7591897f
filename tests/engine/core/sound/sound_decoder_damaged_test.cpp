// Damaged sound files: hostile sizes and formats, files cut at every
// offset, and seeded mutants. Each is refused or clipped to what it holds;
// never a crash, a hang, a read past the file or a runaway allocation.
#include "engine/core/sound/sound_decoder.h"
#include "tests/engine/core/sound/small_sounds.h"
#include "tests/engine/core/sound/sound_fixture.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/media/sound_encoders.h"
#include "tests/support/media/wave_writer.h"
#include "tests/support/mutation_run.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <optional>

namespace {

// 16-bit mono samples whose bytes hold no 0xFF, so no MPEG frame sync is
// found in them when a WAVE is refused and the file tried as MPEG audio.
std::string RampBytes(int frames) {
  std::vector<int16_t> samples;
  for (int i = 0; i < frames; ++i) samples.push_back(static_cast<int16_t>(i * 3 % 3000));
  return Pcm16Bytes(samples);
}

// A PCM WAVE: "RIFF" size "WAVE" "fmt " size body ["LIST" chunk] "data" size bytes.
std::string RawWave(const std::string& formatSizeField, const std::string& formatBody, const std::string& dataSizeField,
                    const std::string& data, const std::string& between = "") {
  const std::string body = "WAVEfmt " + formatSizeField + formatBody + between + "data" + dataSizeField + data;
  return "RIFF" + Le32Bytes(static_cast<uint32_t>(body.size())) + body;
}

WaveFormatFields MonoPcm16() {
  WaveFormatFields f;
  f.channels = 1;
  f.rate = 8000;
  f.bits = 16;
  return f;
}

TEST(SoundDecoderDamaged, HostileSizesAndFormatsAreRefusedOrClipped) {
  const std::string data = RampBytes(400);
  const std::string body16 = FormatChunkBody(MonoPcm16(), false);
  auto withFields = [](auto change) {
    WaveFormatFields f = MonoPcm16();
    change(f);
    return FormatChunkBody(f, true);
  };
  const std::string imaFormat = EncodeImaAdpcm(ToneSamples(2000, 1, 8000), 1, 8000, 256).format;
  std::string imaHugeExtra = imaFormat;
  imaHugeExtra[16] = '\x40';  // extra size 64: more than the chunk holds
  const struct {
    const char* name;
    std::string file;
    std::optional<std::string> pcm;  // nullopt: refused
  } cases[] = {
      {"sound as written", RawWave(Le32Bytes(16), body16, Le32Bytes(800), data), data},
      {"fmt of 14 bytes", RawWave(Le32Bytes(14), body16.substr(0, 14), Le32Bytes(800), data), std::nullopt},
      {"fmt of 0 bytes", RawWave(Le32Bytes(0), "", Le32Bytes(800), data), std::nullopt},
      {"fmt past the file", RawWave(Le32Bytes(0x7FFFFFF0), body16, Le32Bytes(800), data), std::nullopt},
      {"fmt of 4 GiB - 1", RawWave(Le32Bytes(0xFFFFFFFF), body16, Le32Bytes(800), data), std::nullopt},
      {"data past the file", RawWave(Le32Bytes(16), body16, Le32Bytes(100000), data), data},
      {"data of 4 GiB - 1", RawWave(Le32Bytes(16), body16, Le32Bytes(0xFFFFFFFF), data), data},
      {"data of 2 GiB", RawWave(Le32Bytes(16), body16, Le32Bytes(0x80000000), data), data},
      {"chunk before data past the file",
       RawWave(Le32Bytes(16), body16, Le32Bytes(800), data, "LIST" + Le32Bytes(0xFFFFFFF0)), std::nullopt},
      {"0 channels", RawWave(Le32Bytes(18), withFields([](auto& f) { f.channels = 0; }), Le32Bytes(800), data),
       std::nullopt},
      {"0 channels, 16-byte fmt",
       RawWave(Le32Bytes(16), withFields([](auto& f) { f.channels = 0; }).substr(0, 16), Le32Bytes(800), data),
       std::nullopt},
      {"rate 0", RawWave(Le32Bytes(18), withFields([](auto& f) { f.rate = 0; }), Le32Bytes(800), data), std::nullopt},
      {"block align 0", RawWave(Le32Bytes(18), withFields([](auto& f) { f.blockAlign = 0; }), Le32Bytes(800), data),
       std::nullopt},
      {"3 channels", RawWave(Le32Bytes(18), withFields([](auto& f) { f.channels = 3; }), Le32Bytes(800), data),
       std::nullopt},
      {"24 bits", RawWave(Le32Bytes(18), withFields([](auto& f) { f.bits = 24; }), Le32Bytes(800), data), std::nullopt},
      {"block align against the bits",
       RawWave(Le32Bytes(18), withFields([](auto& f) { f.blockAlign = 3; }), Le32Bytes(800), data), std::nullopt},
      {"rate x block align past 32 bits",
       RawWave(Le32Bytes(18), withFields([](auto& f) { f.rate = 0xFFFFFFF0; }), Le32Bytes(800), data), std::nullopt},
      {"bytes a second 0 (taken from rate and block align)",
       RawWave(Le32Bytes(18), withFields([](auto& f) { f.averageBytes = 0; }), Le32Bytes(800), data), data},
      {"IMA ADPCM, rate 0",
       RawWave(Le32Bytes(static_cast<uint32_t>(imaFormat.size())),
               imaFormat.substr(0, 4) + Le32Bytes(0) + imaFormat.substr(8), Le32Bytes(800), data),
       std::nullopt},
      {"IMA ADPCM, extra size past its chunk",
       RawWave(Le32Bytes(static_cast<uint32_t>(imaHugeExtra.size())), imaHugeExtra, Le32Bytes(800), data),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AllocationWatch watch;
    const DecodedSound sound = DecodeSoundBytes(c.file);
    // Sizes are checked against the file before anything is taken for them.
    EXPECT_LT(watch.Largest(), size_t{1} << 20);
    EXPECT_EQ(sound.opened, c.pcm.has_value());
    if (c.pcm && sound.opened) {
      EXPECT_EQ(sound.pcm, *c.pcm);
      EXPECT_EQ(sound.pcmSize, static_cast<int64_t>(c.pcm->size()));  // the length it reports
      EXPECT_EQ(sound.format.averageBytes, sound.format.rate * sound.format.blockAlign);
    }
  }
}

// Free-format frames (bit rate index 0) state no length: the frame walk
// could never pass one.
TEST(SoundDecoderDamaged, FreeFormatMpegAudioIsRefused) {
  MpegAudioOptions options;
  options.freeFormat = true;
  options.kbps = 64;
  const std::string mp3 = EncodeMpegAudio(ToneSamples(4000, 1, 22050), 1, 22050, options);
  ASSERT_EQ(static_cast<uint8_t>(mp3[2]) >> 4, 0);
  EXPECT_FALSE(DecodeSoundBytes(mp3).opened);
  // The same after a good frame.
  const std::string good = EncodeMpegAudio(ToneSamples(4000, 1, 22050), 1, 22050, {.kbps = 64, .infoFrame = false});
  EXPECT_TRUE(DecodeSoundBytes(good).opened);
  EXPECT_FALSE(DecodeSoundBytes(good + mp3).opened);
}

// The Ogg Vorbis file with its last page's granule position replaced (the
// page's checksum made right again).
std::string WithLastGranule(std::string ogg, int64_t granule) {
  const size_t at = ogg.rfind("OggS");
  auto* page = reinterpret_cast<unsigned char*>(ogg.data() + at);
  for (int i = 0; i < 8; ++i) page[6 + i] = static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i));
  const long segments = page[26];
  long body = 0;
  for (long i = 0; i < segments; ++i) body += page[27 + i];
  ogg_page header{page, 27 + segments, page + 27 + segments, body};
  ogg_page_checksum_set(&header);
  return ogg;
}

// The length an Ogg Vorbis stream claims comes from its last page: a huge
// one is taken without overflow, and only the real samples are delivered.
TEST(SoundDecoderDamaged, OggVorbisClaimingAHugeLength) {
  const std::string ogg = EncodeOggVorbis(ToneSamples(3000, 1, 11025), 1, 11025, 0.0f);
  const std::vector<int16_t> reference = ReferenceOggDecode(ogg);
  for (int64_t granule : {INT64_MAX, INT64_MAX - 44100, int64_t{1} << 40, int64_t{-2}}) {
    SCOPED_TRACE(granule);
    AllocationWatch watch;
    const DecodedSound sound = DecodeSoundBytes(WithLastGranule(ogg, granule));
    EXPECT_LT(watch.Largest(), size_t{1} << 20);
    if (!sound.opened) continue;
    EXPECT_GE(sound.pcmSize, 0);
    EXPECT_LE(sound.pcm.size(), reference.size() * 2 + 4096 * 2);
  }
}

// A page damaged in the middle of the stream is a hole: the read passes over
// it and goes on to the end, as libvorbisfile's own loop does.
TEST(SoundDecoderDamaged, OggVorbisReadsOnPastAHole) {
  const std::string ogg = EncodeOggVorbis(ToneSamples(200000, 2, 22050), 2, 22050, 0.8f);
  std::vector<size_t> pages;
  for (size_t at = ogg.find("OggS"); at != std::string::npos; at = ogg.find("OggS", at + 1)) pages.push_back(at);
  ASSERT_GE(pages.size(), 6u);
  std::string damaged = ogg;
  const size_t middle = pages[pages.size() / 2];
  damaged[(middle + pages[pages.size() / 2 + 1]) / 2] ^= 0x55;  // its checksum no longer holds
  const std::vector<int16_t> reference = ReferenceOggDecode(damaged);
  ASSERT_LT(reference.size(), ReferenceOggDecode(ogg).size());
  const DecodedSound sound = DecodeSoundBytes(damaged);
  ASSERT_TRUE(sound.opened);
  EXPECT_EQ(Samples16(sound.pcm), reference);
}

// A file cut anywhere is refused, or gives the start of its samples and no
// more than it announced.
TEST(SoundDecoderDamaged, CutAtEveryOffsetGivesAPrefixOrNothing) {
  for (const SoundKind& kind : SmallSounds()) {
    SCOPED_TRACE(kind.name);
    ASSERT_EQ(DecodeSoundBytes(kind.bytes).pcm, kind.pcm);
    int opened = 0;
    for (size_t cut = 0; cut < kind.bytes.size(); ++cut) {
      const DecodedSound sound = DecodeSoundBytes(kind.bytes.substr(0, cut));
      if (!sound.opened) continue;
      ++opened;
      ASSERT_LE(sound.pcm.size(), kind.pcm.size()) << "cut at " << cut;
      ASSERT_LE(static_cast<int64_t>(sound.pcm.size()), sound.pcmSize) << "cut at " << cut;
      ASSERT_EQ(sound.pcm, kind.pcm.substr(0, sound.pcm.size())) << "cut at " << cut;
    }
    EXPECT_GT(opened, 0);
  }
}

TEST(SoundDecoderDamaged, SeededMutantsLoadOrAreRefused) {
  uint32_t seed = 2600;
  for (const SoundKind& kind : SmallSounds()) {
    SCOPED_TRACE(kind.name);
    MutationLimits limits;
    // Compressed sounds give more bytes than they take, up to about 100
    // per byte for a quiet Ogg Vorbis tone; libvorbis keeps its codebooks.
    limits.largestPerInputByte = 400;
    limits.heldPerInputByte = 2048;
    const MutationTally tally = RunMutants(
        kind.bytes, seed++,
        [](const Mutant& mutant) {
          const DecodedSound sound = DecodeSoundBytes(mutant.bytes);
          if (!sound.opened) return MutantOutcome::kRefused;
          EXPECT_LE(static_cast<int64_t>(sound.pcm.size()), std::max<int64_t>(sound.pcmSize, 0)) << mutant.what;
          EXPECT_EQ(sound.format.averageBytes, sound.format.rate * sound.format.blockAlign) << mutant.what;
          return MutantOutcome::kLoaded;
        },
        limits);
    EXPECT_GT(tally.loaded, 0);
  }
}

}  // namespace

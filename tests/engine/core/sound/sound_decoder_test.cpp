// The sound decoders against references: the PCM written, our encoders'
// reconstruction of compressed WAVE data, and libmpg123's and
// libvorbisfile's own decodes of the same bytes.
#include "engine/core/sound/sound_decoder.h"
#include "tests/engine/core/sound/sound_fixture.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/media/sound_encoders.h"
#include "tests/support/media/wave_writer.h"

#include <gtest/gtest.h>

namespace {

// One uncompressed layout to write; the test derives the format fields it expects back from these
// values.
struct PcmCase {
  const char* name;
  int channels;
  int bits;
  uint32_t rate;
  bool shortFormat;  // a 16-byte "fmt "
};

// PCM needs no conversion, so the decoder must hand the data chunk back byte for byte, 8-bit
// samples included, and report the file's own format.
TEST(SoundDecoder, PcmWaveGivesTheSamplesWritten) {
  const PcmCase cases[] = {{"16-bit mono", 1, 16, 22050, false},
                           {"16-bit stereo, 16-byte fmt", 2, 16, 44100, true},
                           {"8-bit mono, 16-byte fmt", 1, 8, 11025, true},
                           {"8-bit stereo", 2, 8, 8000, false}};
  for (const PcmCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int16_t> tone = ToneSamples(1000, c.channels, c.rate);
    const std::string data = c.bits == 16 ? Pcm16Bytes(tone) : Pcm8Bytes(tone);
    // The additional chunks hold nothing the decoder needs and must not end up in the samples. The
    // three-byte LIST body has an odd size, the case in which RIFF adds a pad byte.
    const std::string file = WaveFile(PcmFormatChunkBody(c.channels, c.rate, c.bits, !c.shortFormat), data,
                                      {{"LIST", "odd"}, {"fact", "1234"}});
    const DecodedSound sound = DecodeSoundBytes(file);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.format.tag, WAVE_FORMAT_PCM);
    EXPECT_EQ(sound.format.channels, c.channels);
    EXPECT_EQ(sound.format.rate, static_cast<int>(c.rate));
    EXPECT_EQ(sound.format.bits, c.bits);
    // For 16-bit stereo this is 2 x 16 / 8 = 4 bytes, and at 44,100 Hz the next check expects
    // 176,400 bytes a second.
    EXPECT_EQ(sound.format.blockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(sound.format.averageBytes, static_cast<int>(c.rate) * c.channels * c.bits / 8);
    EXPECT_EQ(sound.format.extra, 0);
    // For PCM the announced size is exact, unlike the compressed kinds, where it may exceed what
    // is delivered.
    EXPECT_EQ(sound.pcmSize, static_cast<int64_t>(data.size()));
    EXPECT_EQ(sound.pcm, data);
  }
}

// A 16-byte "fmt " states bits that its block align contradicts: the block
// align decides.
TEST(SoundDecoder, ShortFormatTakesItsBitsFromTheBlockAlign) {
  // A block align of 4 over 2 channels leaves 2 bytes a sample, so the decoder must report 16 bits
  // although the field says 8. Trusting the field would misread the 16-bit data below.
  WaveFormatFields fields;
  fields.channels = 2;
  fields.bits = 8;
  fields.blockAlign = 4;
  const std::string data = Pcm16Bytes(ToneSamples(100, 2, 22050));
  const DecodedSound sound = DecodeSoundBytes(WaveFile(FormatChunkBody(fields, false), data));
  ASSERT_TRUE(sound.opened);
  EXPECT_EQ(sound.format.bits, 16);
  EXPECT_EQ(sound.pcm, data);
}

// These codecs are lossy, so the output is compared with what the encoder says its blocks decode
// to. A match means that decoder and encoder agree on every sample, predictor state included.
TEST(SoundDecoder, CompressedWaveGivesTheEncodersReconstruction) {
  const std::vector<int16_t> mono = ToneSamples(3000, 1, 22050);
  const std::vector<int16_t> stereo = ToneSamples(3000, 2, 22050);
  const struct {
    const char* name;
    EncodedSound encoded;
    int channels;
  } cases[] = {{"A-law", EncodeG711(mono, 1, 22050, 6), 1},
               {"mu-law stereo", EncodeG711(stereo, 2, 22050, 7), 2},
               {"IMA ADPCM", EncodeImaAdpcm(mono, 1, 22050, 256), 1},
               {"IMA ADPCM stereo", EncodeImaAdpcm(stereo, 2, 22050, 512), 2},
               {"block ADPCM", EncodeMsAdpcm(mono, 1, 22050, 256), 1},
               {"block ADPCM stereo", EncodeMsAdpcm(stereo, 2, 22050, 512), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedSound sound = DecodeSoundBytes(WaveFile(c.encoded.format, c.encoded.data, {{"fact", "abcd"}}));
    ASSERT_TRUE(sound.opened);
    // The reported format describes the decoded output, not the file: whatever tag the WAVE
    // carries, callers see 16-bit PCM.
    EXPECT_EQ(sound.format.tag, WAVE_FORMAT_PCM);
    EXPECT_EQ(sound.format.channels, c.channels);
    EXPECT_EQ(sound.format.bits, 16);
    // The announced size is only an upper bound here, so a caller must go by the bytes that reads
    // return.
    EXPECT_GE(sound.pcmSize, static_cast<int64_t>(sound.pcm.size()));
    EXPECT_EQ(Samples16(sound.pcm), c.encoded.decoded);
  }
}

// The same MPEG stream is decoded bare, wrapped in tags and inside a WAVE, and each way must give
// the reference samples, with no tag byte taken for audio.
TEST(SoundDecoder, MpegAudioRawAndInWaveGivesEveryFramesSamples) {
  const std::vector<int16_t> tone = ToneSamples(44100, 2, 44100);
  const std::string mp3 = EncodeMpegAudio(tone, 2, 44100);
  const std::vector<int16_t> reference = ReferenceMpegDecode(mp3, 2, 44100);
  const int64_t frames = CountMpegAudioFrameSamples(mp3);
  // The frame count is per channel while the reference holds interleaved stereo values, hence the
  // factor of 2. This ties the reference to the frame headers before the decoder is judged by it.
  ASSERT_EQ(static_cast<int64_t>(reference.size()), frames * 2);

  // Raw, and raw between an ID3v2 tag (with a footer) and an ID3v1 trailer.
  std::string tagged = std::string("ID3\x04\x00\x10\x00\x00\x01\x05", 10) + std::string(133, 'x') +
                       std::string("3DI\x04\x00\x10\x00\x00\x01\x05", 10) + mp3 + "TAG" + std::string(125, '\xFF');
  // The ID3v2 size field stores 7 bits a byte, so 01 05 means 1 x 128 + 5 = 133, the length of the
  // filler. The flag 0x10 announces the 10-byte footer, which that size leaves out. The ID3v1
  // trailer is 3 + 125 = 128 bytes, and its 0xFF filling looks like frame sync, so a decoder that
  // failed to cut it off could search it for frames.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"raw", mp3}, {"tagged", tagged}, {"in a WAVE", WaveFile(MpegFormatBody(2, 44100), mp3)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedSound sound = DecodeSoundBytes(c.bytes);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.rate, 44100);
    EXPECT_GE(sound.pcmSize, static_cast<int64_t>(sound.pcm.size()));
    EXPECT_EQ(Samples16(sound.pcm), reference);
  }
  // For the raw file the size must be exact: each sample frame takes 2 channels x 2 bytes = 4
  // bytes.
  EXPECT_EQ(DecodeSoundBytes(mp3).pcmSize, frames * 4);
}

// The parser answers 0 for a usable header, -1 when the sync is there but a field is unusable, and
// -2 when the first twelve bits are not all set, as with 0xFE first or 0xEB second. Lengths round
// down: 144 x 128,000 / 44,100 = 417.96 gives 417, and the padding bit makes it 418. MPEG-2 Layer
// III has half the samples, so its factor is 72: 72 x 144,000 / 24,000 = 432.
TEST(SoundDecoder, MpegFrameHeaders) {
  const struct {
    uint8_t bytes[4];
    int result;
    int length;
    int samples;
  } cases[] = {
      {{0xFF, 0xFB, 0x90, 0x44}, 0, 417, 1152},  // MPEG-1 Layer III 128 kbit/s 44.1 kHz
      {{0xFF, 0xFB, 0x92, 0x44}, 0, 418, 1152},  // padded
      {{0xFF, 0xF3, 0xD4, 0xC4}, 0, 432, 576},   // MPEG-2 Layer III index 13: 144 kbit/s at 24 kHz, mono
      {{0xFF, 0xFD, 0x90, 0x44}, 0, 522, 1152},  // Layer II 160 kbit/s at 44.1 kHz
      {{0xFF, 0xFF, 0x90, 0x44}, 0, 312, 384},   // Layer I 288 kbit/s at 44.1 kHz: (12000 x 288 / 44100) x 4
      {{0xFF, 0xFB, 0x00, 0x44}, -1, 0, 0},      // bit rate index 0: free format
      {{0xFF, 0xFB, 0xF0, 0x44}, -1, 0, 0},      // bit rate index 15
      {{0xFF, 0xFB, 0x9C, 0x44}, -1, 0, 0},      // rate index 3
      {{0xFF, 0xF9, 0x90, 0x44}, -1, 0, 0},      // reserved layer
      {{0xFE, 0xFB, 0x90, 0x44}, -2, 0, 0},     {{0xFF, 0xEB, 0x90, 0x44}, -2, 0, 0},
  };
  for (const auto& c : cases) {
    MpegFrame frame{};
    SCOPED_TRACE(testing::Message() << std::hex << int{c.bytes[1]} << ' ' << int{c.bytes[2]});
    ASSERT_EQ(ParseMpegFrameHeader(c.bytes, &frame), c.result);
    // A refused header promises nothing about the frame, so its fields are left unchecked.
    if (c.result != 0) continue;
    EXPECT_EQ(frame.length, c.length);
    EXPECT_EQ(frame.samples, c.samples);
  }
}

TEST(SoundDecoder, OggVorbisGivesLibvorbisfilesSamples) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const std::string ogg = EncodeOggVorbis(ToneSamples(30000, channels, 32000), channels, 32000);
    const std::vector<int16_t> reference = ReferenceOggDecode(ogg);
    // Without this, a reference decode that failed would match a decoder that delivered nothing.
    ASSERT_FALSE(reference.empty());
    const DecodedSound sound = DecodeSoundBytes(ogg);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.format.channels, channels);
    EXPECT_EQ(sound.format.rate, 32000);
    EXPECT_EQ(sound.format.blockAlign, channels * 2);
    // 44,100 samples more than the stream holds are announced; only the
    // real ones are delivered.
    EXPECT_EQ(sound.pcmSize, (OggVorbisTotalSamples(ogg) + 44100) * channels * 2);
    EXPECT_EQ(Samples16(sound.pcm), reference);
  }
}

// Reads from a sample after a seek, for each kind, forward and back.
TEST(SoundDecoder, SeeksLandOnTheSample) {
  // Sample positions count one value per channel, so in these stereo sounds sample n starts at
  // index n x 2 of the interleaved values and at byte n x 4.
  const std::vector<int16_t> tone = ToneSamples(20000, 2, 22050);
  const EncodedSound ima = EncodeImaAdpcm(tone, 2, 22050, 512);
  const std::string mp3 = EncodeMpegAudio(ToneSamples(30000, 2, 44100), 2, 44100);
  const std::string ogg = EncodeOggVorbis(tone, 2, 22050);
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int16_t> whole;
  } cases[] = {{"PCM", WaveFile(PcmFormatChunkBody(2, 22050, 16, true), Pcm16Bytes(tone)), tone},
               {"IMA ADPCM", WaveFile(ima.format, ima.data), ima.decoded},
               {"MPEG audio", mp3, ReferenceMpegDecode(mp3, 2, 44100)},
               {"Ogg Vorbis", ogg, ReferenceOggDecode(ogg)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream* stream = OpenMemoryStream(c.bytes.data(), c.bytes.size());
    SoundDecoder decoder;
    ASSERT_EQ(OpenSoundDecoder(*GetMemoryStreamOps(), stream, &decoder), 0);
    // The order matters: 15000 skips ahead, 1234 goes back, 1300 is a short step forward, 0
    // returns to the very start and 9000 moves ahead again.
    for (int64_t sample : {int64_t{15000}, int64_t{1234}, int64_t{1300}, int64_t{0}, int64_t{9000}}) {
      SCOPED_TRACE(sample);
      SeekSoundDecoder(&decoder, sample);
      int16_t got[200];
      ASSERT_EQ(ReadDecodedPcm(&decoder, got, sizeof got), static_cast<int>(sizeof got));
      // The 200 values are 100 samples of two channels, or 400 bytes.
      const std::vector<int16_t> expected(c.whole.begin() + sample * 2, c.whole.begin() + sample * 2 + 200);
      EXPECT_EQ(std::vector<int16_t>(got, got + 200), expected);
      SeekSoundDecoder(&decoder, sample);  // 400 bytes on: moves back
      ASSERT_EQ(ReadDecodedPcm(&decoder, got, 4), 4);
      EXPECT_EQ(got[0], expected[0]);
    }
    // Within 15 bytes of the position, a seek does nothing.
    SeekSoundDecoder(&decoder, 100);
    // The seek to 100 puts the position at byte 400 and the 8-byte read moves it to 408. Sample 99
    // is byte 396, only 12 bytes away, so the next read still starts at sample 102.
    int16_t got[4];
    ReadDecodedPcm(&decoder, got, 8);  // position: sample 102
    SeekSoundDecoder(&decoder, 99);    // 12 bytes back: ignored
    ASSERT_EQ(ReadDecodedPcm(&decoder, got, 4), 4);
    EXPECT_EQ(got[0], c.whole[102 * 2]);
    // The decoder reads through the stream but does not own it: the caller closes the decoder
    // first, then the stream.
    CloseSoundDecoder(&decoder);
    CloseMemoryStream(stream);
  }
}

// With a look-ahead target (a loop point), a second conversion is kept
// decoded to within 10 KB of it while the sound plays; the seek back there at
// the end takes it over instead of decoding from the start, every round.
TEST(SoundDecoder, CompressedLoopPointsSeekBackThroughTheLookAhead) {
  // Each round plays to the end and seeks back to the loop point, checking both the samples and
  // how far the look-ahead conversion has got.
  const std::vector<int16_t> tone = ToneSamples(60000, 2, 22050);
  const EncodedSound ima = EncodeImaAdpcm(tone, 2, 22050, 512);
  const EncodedSound adpcm = EncodeMsAdpcm(tone, 2, 22050, 512);
  const std::string mp3 = EncodeMpegAudio(ToneSamples(60000, 2, 44100), 2, 44100);
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int16_t> whole;
  } cases[] = {{"IMA ADPCM", WaveFile(ima.format, ima.data), ima.decoded},
               {"block ADPCM", WaveFile(adpcm.format, adpcm.data), adpcm.decoded},
               {"MPEG audio", mp3, ReferenceMpegDecode(mp3, 2, 44100)}};
  constexpr int64_t kLoop = 25000;  // samples
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryStream* stream = OpenMemoryStream(c.bytes.data(), c.bytes.size());
    SoundDecoder decoder;
    ASSERT_EQ(OpenSoundDecoder(*GetMemoryStreamOps(), stream, &decoder), 0);
    // The target is in bytes of decoded output, not samples: 25,000 x 4 = 100,000.
    decoder.lookAheadTarget = kLoop * 4;
    const std::vector<int16_t> fromLoop(c.whole.begin() + kLoop * 2, c.whole.end());
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      // The first round plays the whole sound. Later rounds start at the loop point and ask for 8
      // values more than remain, so surplus output would show up as a length mismatch.
      std::vector<int16_t> got(round == 0 ? c.whole.size() : fromLoop.size() + 8);
      const int bytes = ReadDecodedPcm(&decoder, got.data(), got.size() * 2);
      got.resize(static_cast<size_t>(bytes) / 2);
      EXPECT_EQ(got, round == 0 ? c.whole : fromLoop);
      // Together the two checks put the look-ahead between 89,760 and 100,000 bytes: near enough
      // for a quick finish, and never past the target, since a conversion cannot step back.
      EXPECT_LE(decoder.acm.lookProduced, kLoop * 4);
      EXPECT_LE(kLoop * 4 - decoder.acm.lookProduced, 10240);
      // The look-ahead count has to fall after this seek. If the conversion were not taken over,
      // it would still stand within 10,240 bytes of the target and the next check would fail.
      SeekSoundDecoder(&decoder, kLoop);
      // Taken over, it starts again from the beginning (and has made a step
      // or two while the seek decoded forward).
      EXPECT_LT(decoder.acm.lookProduced, kLoop * 4 - 10240);
    }
    // A target moved back restarts the look-ahead; a seek before what it
    // made starts the main conversion over.
    decoder.lookAheadTarget = 2000 * 4;
    // Asking for more than the decoder's buffer holds means the read cannot be met from decoded
    // bytes already waiting there.
    std::vector<uint8_t> step(decoder.bufferSize + 16);  // at least one decode step
    ReadDecodedPcm(&decoder, step.data(), step.size());
    EXPECT_LE(decoder.acm.lookProduced, 2000 * 4);
    int16_t some[8];
    // Sample 10 lies far behind the position reached above, so this covers the path that decodes
    // again from the start. The expected values begin at index 10 x 2 = 20.
    SeekSoundDecoder(&decoder, 10);
    ASSERT_EQ(ReadDecodedPcm(&decoder, some, sizeof some), static_cast<int>(sizeof some));
    EXPECT_EQ(std::vector<int16_t>(some, some + 8), std::vector<int16_t>(c.whole.begin() + 20, c.whole.begin() + 28));
    CloseSoundDecoder(&decoder);
    CloseMemoryStream(stream);
  }
}

// Ten mono 16-bit samples are 20 bytes, so the first read comes back short of the 64 asked for.
// Further reads give 0, which marks the end and not an error, until a seek makes the data readable
// again.
TEST(SoundDecoder, ReadsEndWithTheDataUntilASeek) {
  const std::string data = Pcm16Bytes(ToneSamples(10, 1, 8000));
  const std::string file = WaveFile(PcmFormatChunkBody(1, 8000, 16, true), data);
  MemoryStream* stream = OpenMemoryStream(file.data(), file.size());
  SoundDecoder decoder;
  ASSERT_EQ(OpenSoundDecoder(*GetMemoryStreamOps(), stream, &decoder), 0);
  char out[64];
  EXPECT_EQ(ReadDecodedPcm(&decoder, out, sizeof out), 20);
  EXPECT_EQ(ReadDecodedPcm(&decoder, out, sizeof out), 0);
  SeekSoundDecoder(&decoder, 0);
  EXPECT_EQ(ReadDecodedPcm(&decoder, out, sizeof out), 20);
  EXPECT_EQ(CloseSoundDecoder(&decoder), 0);
  // A closed decoder remembers that it is closed: a second close and a later read answer -1
  // instead of touching the stream.
  EXPECT_EQ(CloseSoundDecoder(&decoder), -1);
  EXPECT_EQ(ReadDecodedPcm(&decoder, out, sizeof out), -1);
  CloseMemoryStream(stream);
}

TEST(SoundDecoder, WaveImageLayout) {
  // The fields must agree with each other: 1 channel x 16 bits makes a block of 2 bytes, and 8000
  // x 2 = 16,000 bytes a second.
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
  const std::string pcm = Pcm16Bytes(ToneSamples(50, 1, 8000));
  uint8_t* image = nullptr;
  size_t size = 0;
  ASSERT_EQ(BuildWaveImage(&format, 18, pcm.data(), static_cast<uint32_t>(pcm.size()), &image, &size), 0);
  const std::string bytes(reinterpret_cast<const char*>(image), size);
  // The image is allocated with malloc and belongs to the caller, so it is copied into a string
  // before it is freed.
  std::free(image);
  // The RIFF size counts everything after its own field: 4 bytes of "WAVE", two chunk headers of
  // 8, the 18-byte format and 100 bytes of samples, 138 in all.
  EXPECT_EQ(bytes, "RIFF" + Le32Bytes(18 + 100 + 20) + "WAVEfmt " + Le32Bytes(18) +
                       std::string(reinterpret_cast<const char*>(&format), 18) + "data" + Le32Bytes(100) + pcm);
  const DecodedSound sound = DecodeSoundBytes(bytes);
  EXPECT_EQ(sound.pcm, pcm);

  // Read back whole through a stream.
  MemoryStream* stream = OpenMemoryStream(bytes.data(), bytes.size());
  char skipped[7];
  ReadMemoryStream(skipped, 1, 7, stream);  // the stream stands past its start
  uint8_t* whole = nullptr;
  size_t wholeSize = 0;
  // Although 7 bytes were already read, the result must be the complete file, so the function
  // cannot simply read on from the current position. This buffer too is the caller's to free.
  ASSERT_EQ(ReadWholeStream(*GetMemoryStreamOps(), stream, &whole, &wholeSize), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole), wholeSize), bytes);
  std::free(whole);
  CloseMemoryStream(stream);
}

}  // namespace

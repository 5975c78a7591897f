// The audio compression manager stand-in against our own encoders'
// reconstruction, hand-spelled blocks and a plain decode of the same MPEG
// audio bytes; formats it must refuse; damaged sources clipped, never read
// past or looped on.
#include "platform/sound/acm.h"
#include "tests/platform/sound/acm_fixture.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/sound_encoders.h"
#include "tests/support/media/wave_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Pairs a label for failure messages with an encoder's output: the format, the compressed bytes
// and, in sound.decoded, the samples a decoder has to reproduce exactly.
struct EncodedCase {
  const char* name;
  EncodedSound sound;
};

// The block sizes go from ordinary ones down to tiny ones. A stereo IMA block of 36 bytes has 8
// bytes of header and 28 of codes; a stereo block ADPCM block of 15 has 14 of header and a single
// byte of codes.
std::vector<EncodedCase> EncodedCases() {
  const std::vector<int16_t> mono = ToneSamples(3000, 1, 22050, 300.0, 20000.0);
  const std::vector<int16_t> stereo = ToneSamples(3000, 2, 44100, 500.0, 30000.0);
  return {
      {"A-law mono", EncodeG711(mono, 1, 22050, WAVE_FORMAT_ALAW)},
      {"mu-law stereo", EncodeG711(stereo, 2, 44100, WAVE_FORMAT_MULAW)},
      {"IMA mono 256", EncodeImaAdpcm(mono, 1, 22050, 256)},
      {"IMA stereo 2048", EncodeImaAdpcm(stereo, 2, 44100, 2048)},
      {"IMA stereo 36", EncodeImaAdpcm(stereo, 2, 44100, 36)},
      {"block ADPCM mono 512", EncodeMsAdpcm(mono, 1, 22050, 512)},
      {"block ADPCM stereo 2048", EncodeMsAdpcm(stereo, 2, 44100, 2048)},
      {"block ADPCM stereo 15", EncodeMsAdpcm(stereo, 2, 44100, 15)},
  };
}

// One MPEG stream to encode and the size of the destination it is converted into; a small
// destination makes the stream hand its output over in many conversions.
struct MpegCase {
  const char* name;
  int channels;
  uint32_t rate;
  MpegAudioOptions options;
  size_t destinationBytes;  // 0: 4/3 of a second of output, as for raw MPEG audio
};

const MpegCase kMpegCases[] = {
    {"MPEG-1 stereo with an info frame", 2, 44100, {.kbps = 128}, 0},
    {"MPEG-1 mono, CRC-protected frames", 1, 48000, {.kbps = 64, .infoFrame = false, .crc = true}, 0},
    {"MPEG-2 mono", 1, 22050, {.kbps = 32}, 0},
    {"MPEG-2 at 8 kbit/s", 1, 24000, {.kbps = 8, .infoFrame = false}, 0},
    {"one frame's output at a time", 2, 32000, {.kbps = 96}, 1152 * 4},
    // What the last source bytes decode to is kept for the calls after them.
    {"many frames per source byte, one frame's output at a time", 1, 24000, {.kbps = 8}, 576 * 2},
};

// Two bytes per sample, so 22050 Hz mono gives 4 * 44100 / 3 = 58800 bytes. A size set in the case
// wins over this.
size_t MpegDestination(const MpegCase& c) {
  return c.destinationBytes ? c.destinationBytes : 4 * (c.rate * c.channels * 2) / 3;
}

// 30000 frames of tone span many MPEG frames, so a stream takes several conversions even with the
// large destination.
std::string MpegFixture(const MpegCase& c) {
  return EncodeMpegAudio(ToneSamples(30000, c.channels, c.rate, 330.0), c.channels, c.rate, c.options);
}

}  // namespace

TEST(AcmDecode, CompressedWavesGiveTheEncodersReconstruction) {
  for (const EncodedCase& c : EncodedCases()) {
    SCOPED_TRACE(c.name);
    // One second of output, and room for one ADPCM block at a time.
    for (size_t destination : {size_t{0}, size_t{10000}}) {
      // Destination 0 makes AcmDecode use one second of output. The samples must not depend on how
      // the output is cut into conversions, so both sizes are held to the same expectation.
      const AcmDecodeResult result = AcmDecode(c.sound.format, c.sound.data, destination);
      ASSERT_EQ(result.opened, MMSYSERR_NOERROR);
      EXPECT_EQ(result.samples, c.sound.decoded);
      // The estimate counts bytes and decoded counts 16-bit samples, hence the factor 2. It may be
      // too large but not too small, since a caller sizes its buffer by it.
      EXPECT_GE(result.estimate, 2 * c.sound.decoded.size());
    }
  }
}

TEST(AcmDecode, HandSpelledBlocks) {
  ByteWriter imaExtra, msExtra;
  // Frames per block: a mono IMA header of 4 bytes carries the first sample and the fifth byte two
  // codes, which makes 3.
  imaExtra.U16(3);
  // A mono block ADPCM header of 7 bytes carries two samples and the eighth byte two codes, which
  // makes 4 frames per block. The next value is the number of coefficient pairs.
  msExtra.U16(4);
  msExtra.U16(2);
  // Pairs (256, 0) and (512, -256), in units of 1/256: pair 0 repeats the last sample, pair 1
  // continues the line through the last two.
  for (int v : {256, 0, 512, -256}) msExtra.U16(static_cast<uint16_t>(v));
  const std::string imaMono =
      FormatChunkBody({.tag = 0x11, .rate = 8000, .blockAlign = 5, .bits = 4}, true, imaExtra.Take());
  const std::string msMono =
      FormatChunkBody({.tag = 2, .rate = 8000, .blockAlign = 8, .bits = 4}, true, msExtra.Take());
  struct Case {
    const char* name;
    std::string format;
    std::string data;
    std::vector<int16_t> samples;
  };
  // The two ADPCM kinds unpack a byte in opposite order. IMA takes the low four bits first, so
  // 0x3F is code 15 then 3; block ADPCM takes the high four first, so 0x2F is 2 then 15.
  const Case cases[] = {
      {"mu-law extremes and zeros",
       FormatChunkBody({.tag = 7, .rate = 8000, .bits = 8}, true),
       std::string("\x00\x80\xFF\x7F\x70\xF0", 6),
       {-32124, 32124, 0, 0, -120, 120}},
      {"A-law extremes and smallest steps",
       FormatChunkBody({.tag = 6, .rate = 8000, .bits = 8}, false),
       std::string("\xAA\x2A\xD5\x55\xD4\x80", 6),
       {32256, -32256, 8, -8, 24, 5504}},
      // Predictor 1000 at step 19: code 15 takes 34 off, step index 18 (41);
      // code 3 adds 5 + 20 + 10.
      {"IMA step and index walk", imaMono, std::string("\xE8\x03\x0A\x00\x3F", 5), {1000, 966, 1001}},
      {"IMA clips at the top", imaMono, std::string("\xFF\x7F\x58\x00\x77", 5), {32767, 32767, 32767}},
      // Pair (512, -256), step 100, samples 200 then 100 come out older first;
      // code 2 predicts 300 + 200; step 89; code 15 predicts 800 - 89.
      {"block ADPCM prediction and step",
       msMono,
       std::string("\x01\x64\x00\xC8\x00\x64\x00\x2F", 8),
       {100, 200, 500, 711}},
      {"block ADPCM stereo channels take turns",
       [] {
         // Two channels need a 14-byte header, which gives two frames; the fifteenth byte holds
         // one code per channel, so a block has 3 frames. With pair (256, 0), byte 0x1F adds 1 *
         // 16 to the left 10 for 26, and -1 * 32 to the right -10 for -42.
         ByteWriter extra;
         extra.U16(3);
         extra.U16(1);
         extra.U16(256);
         extra.U16(0);
         return FormatChunkBody({.tag = 2, .channels = 2, .rate = 8000, .blockAlign = 15, .bits = 4}, true,
                                extra.Take());
       }(),
       // Both channels pair 0, steps 16 and 32, last samples 10 and -10.
       std::string("\x00\x00\x10\x00\x20\x00\x0A\x00\xF6\xFF\x00\x00\x00\x00\x1F", 15),
       {0, 0, 10, -10, 26, -42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcmDecodeResult result = AcmDecode(c.format, c.data);
    ASSERT_EQ(result.opened, MMSYSERR_NOERROR);
    EXPECT_EQ(result.samples, c.samples);
  }
}

TEST(AcmDecode, MpegAudioGivesEveryFramesSamplesAsAPlainDecodeDoes) {
  for (const MpegCase& c : kMpegCases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = MpegFixture(c);
    const std::vector<int16_t> reference = ReferenceMpegDecode(bytes, c.channels, c.rate);
    const AcmDecodeResult result = AcmDecode(MpegFormatBody(c.channels, c.rate), bytes, MpegDestination(c));
    ASSERT_EQ(result.opened, MMSYSERR_NOERROR);
    // Counted from the frames in the bytes and not from the decode, so a frame missing from both
    // the result and the reference would still show up here.
    EXPECT_EQ(static_cast<int64_t>(result.samples.size()), CountMpegAudioFrameSamples(bytes) * c.channels);
    EXPECT_EQ(result.samples, reference);
    EXPECT_GE(result.estimate, 2 * result.samples.size());
  }
}

TEST(AcmFormats, FormatsNoCodecHoldsAreNotPossible) {
  // Builds a block ADPCM format whose counts and extra bytes can disagree. The resize cuts or
  // zero-fills the extra part after the counts are written: 7 pairs need 4 + 7 * 4 = 32 bytes, so
  // 20 leaves some outside, and 0 removes even the counts.
  auto ms = [](uint16_t framesPerBlock, uint16_t pairs, uint16_t extraBytes, uint16_t blockAlign = 256) {
    ByteWriter extra;
    extra.U16(framesPerBlock);
    extra.U16(pairs);
    std::string bytes = extra.Take();
    bytes.resize(extraBytes);
    return FormatChunkBody({.tag = 2, .rate = 22050, .blockAlign = blockAlign, .bits = 4}, true, bytes);
  };
  // For the sample limit, a mono block of 256 bytes has 7 of header and 249 of codes, which gives
  // 2 + 2 * 249 = 500 frames; 501 is one too many, and 500 opens below.
  const struct {
    const char* name;
    std::string format;
  } cases[] = {
      {"PCM", PcmFormatChunkBody(2, 44100, 16, true)},
      {"an unknown tag", FormatChunkBody({.tag = 0x0160, .channels = 2, .rate = 44100, .bits = 16}, true)},
      {"no channels", FormatChunkBody({.tag = 7, .channels = 0, .rate = 8000, .blockAlign = 1, .bits = 8}, true)},
      {"three channels", FormatChunkBody({.tag = 7, .channels = 3, .rate = 8000, .bits = 8}, true)},
      {"rate 0", FormatChunkBody({.tag = 6, .rate = 0, .bits = 8}, true)},
      {"rate whose output overflows", FormatChunkBody({.tag = 6, .rate = 0x40000000, .bits = 8}, true)},
      {"G.711 of 16 bits", FormatChunkBody({.tag = 6, .rate = 8000, .blockAlign = 1, .bits = 16}, true)},
      {"G.711 block align 0", FormatChunkBody({.tag = 6, .rate = 8000, .blockAlign = 0, .bits = 8}, true)},
      {"IMA block align 0", FormatChunkBody({.tag = 0x11, .rate = 8000, .blockAlign = 0, .bits = 4}, true)},
      {"IMA of 3 bits", FormatChunkBody({.tag = 0x11, .rate = 8000, .blockAlign = 256, .bits = 3}, true)},
      {"block ADPCM without coefficients", ms(500, 7, 0)},
      {"block ADPCM of no pairs", ms(500, 0, 4)},
      {"block ADPCM pairs past the extra bytes", ms(500, 7, 20)},
      {"block ADPCM more samples than its blocks hold", ms(501, 1, 8)},
      {"block ADPCM block too small for its header", ms(2, 1, 8, 6)},
      {"MPEG audio at a rate no version has", MpegFormatBody(2, 44000)},
      {"MPEG audio of no channels", MpegFormatBody(0, 44100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 512 data bytes are not reached: AcmDecode returns as soon as the suggestion or the open
    // refuses the format.
    EXPECT_EQ(AcmDecode(c.format, std::string(512, '\x11')).opened, ACMERR_NOTPOSSIBLE);
  }
  // The boundary cases that do open.
  EXPECT_EQ(AcmDecode(ms(500, 1, 8), "").opened, MMSYSERR_NOERROR);
  // 11025 Hz belongs to the MPEG 2.5 extension, so the rate check has to let it through while it
  // refuses 44000.
  EXPECT_EQ(AcmDecode(MpegFormatBody(1, 11025, 0), "").opened, MMSYSERR_NOERROR);
}

TEST(AcmCalls, HandlesHeadersAndSuggestions) {
  DWORD largest = 0;
  EXPECT_EQ(acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &largest), MMSYSERR_NOERROR);
  EXPECT_GE(largest, sizeof(MPEGLAYER3WAVEFORMAT));

  const EncodedSound sound = EncodeG711(ToneSamples(100, 2, 8000), 2, 8000, WAVE_FORMAT_ALAW);
  const std::vector<uint8_t> source = FormatBlock(sound.format);
  // A 16-byte destination: filled up to the bits, not past.
  uint8_t suggested[sizeof(WAVEFORMATEX)] = {};
  // The tag is the one field the caller fixes, as ACM_FORMATSUGGESTF_WFORMATTAG says; the
  // suggestion derives the rest from the source.
  suggested[0] = WAVE_FORMAT_PCM;
  // A marker in the first byte past the 16 declared ones, where cbSize lies; a write beyond the
  // given size would change it.
  suggested[16] = 0xAB;
  ASSERT_EQ(acmFormatSuggest(nullptr, &AsFormat(source), reinterpret_cast<WAVEFORMATEX*>(suggested), 16,
                             ACM_FORMATSUGGESTF_WFORMATTAG),
            MMSYSERR_NOERROR);
  WAVEFORMATEX output;
  std::memcpy(&output, suggested, sizeof output);
  EXPECT_EQ(output.nChannels, 2);
  EXPECT_EQ(output.nSamplesPerSec, 8000u);
  EXPECT_EQ(output.nBlockAlign, 4);
  EXPECT_EQ(output.nAvgBytesPerSec, 32000u);
  EXPECT_EQ(output.wBitsPerSample, 16);
  EXPECT_EQ(suggested[16], 0xAB);
  // The copy took the marker along as part of cbSize, so it is cleared before the format is used
  // to open a stream.
  output.cbSize = 0;
  // A destination format other than the suggested one is not possible.
  WAVEFORMATEX other = output;
  // Consistent in itself, as two channels of 8 bits make a block of 2 bytes, so the refusal comes
  // from the sample size and not from a malformed format.
  other.wBitsPerSample = 8;
  other.nBlockAlign = 2;
  HACMSTREAM stream = nullptr;
  EXPECT_EQ(acmStreamOpen(&stream, nullptr, &AsFormat(source), &other, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME),
            ACMERR_NOTPOSSIBLE);
  ASSERT_EQ(acmStreamOpen(&stream, nullptr, &AsFormat(source), &output, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME),
            MMSYSERR_NOERROR);

  std::string data = sound.data;
  uint8_t pcm[64];
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = reinterpret_cast<BYTE*>(data.data());
  // Odd on purpose: a stereo A-law block is 2 bytes, so one byte is left over.
  header.cbSrcLength = 7;
  header.pbDst = pcm;
  header.cbDstLength = sizeof pcm;
  EXPECT_EQ(acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN), ACMERR_UNPREPARED);
  ASSERT_EQ(acmStreamPrepareHeader(stream, &header, 0), MMSYSERR_NOERROR);
  // Three whole blocks of two bytes; the odd byte waits.
  ASSERT_EQ(acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
  EXPECT_EQ(header.cbSrcLengthUsed, 6u);
  // Six A-law bytes become six samples of 2 bytes.
  EXPECT_EQ(header.cbDstLengthUsed, 12u);
  EXPECT_TRUE(header.fdwStatus & ACMSTREAMHEADER_STATUSF_DONE);
  EXPECT_EQ(acmStreamUnprepareHeader(stream, &header, 0), MMSYSERR_NOERROR);
  // The first unprepare cleared the prepared state, so a repeat is reported like a header that was
  // not prepared.
  EXPECT_EQ(acmStreamUnprepareHeader(stream, &header, 0), ACMERR_UNPREPARED);
  DWORD size = 0;
  EXPECT_EQ(acmStreamSize(stream, 7, &size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
  EXPECT_GE(size, 12u);
  EXPECT_EQ(acmStreamClose(stream, 0), MMSYSERR_NOERROR);
  // A closed handle has to be recognised as such, both by a second close and by the size query
  // after it.
  EXPECT_EQ(acmStreamClose(stream, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(acmStreamSize(stream, 7, &size, ACM_STREAMSIZEF_SOURCE), MMSYSERR_INVALHANDLE);
}

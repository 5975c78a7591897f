/*
 * Encodes interleaved 16-bit samples to Layer III bytes with LAME, and offers two independent
 * checks on such bytes: a walk over frame headers that adds up samples, and a full libmpg123
 * decode. The walk and the decode both take the encoder's output string as it stands. Failures of
 * the encoder and malformed headers surface as std::runtime_error. A separate helper builds the
 * WAVE format fields that describe such a stream.
 */
#include "tests/support/media/mpeg_audio_fixture.h"

#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/wave_writer.h"

#include <lame/lame.h>
#include <mpg123.h>

#include <stdexcept>

std::string EncodeMpegAudio(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                            const MpegAudioOptions& options) {
  lame_global_flags* encoder = lame_init();
  lame_set_in_samplerate(encoder, static_cast<int>(rate));
  lame_set_out_samplerate(encoder, static_cast<int>(rate));
  lame_set_num_channels(encoder, channels);
  lame_set_mode(encoder, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(encoder, options.kbps);
  // With the tag on, LAME puts a placeholder frame at the start of the stream, which is filled in
  // after the flush.
  lame_set_bWriteVbrTag(encoder, options.infoFrame ? 1 : 0);
  lame_set_error_protection(encoder, options.crc ? 1 : 0);
  lame_set_free_format(encoder, options.freeFormat ? 1 : 0);
  lame_set_quality(encoder, 7);
  if (lame_init_params(encoder) < 0) {
    lame_close(encoder);
    throw std::runtime_error("the MPEG audio encoder refused its settings");
  }
  const int frames = static_cast<int>(samples.size() / channels);
  // LAME's documented worst case is 1.25 bytes a sample plus 7200; the rest leaves room for the
  // flush. 44100 frames give 55125 + 7200 + 16384 = 78709 bytes.
  std::vector<unsigned char> out(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
  std::vector<int16_t> pcm(samples);
  // The interleaved call reads two samples a frame, so mono goes through the planar call with the
  // same data as left and right.
  int written =
      channels == 1
          ? lame_encode_buffer(encoder, pcm.data(), pcm.data(), frames, out.data(), static_cast<int>(out.size()))
          : lame_encode_buffer_interleaved(encoder, pcm.data(), frames, out.data(), static_cast<int>(out.size()));
  if (written >= 0) {
    const int flushed = lame_encode_flush(encoder, out.data() + written, static_cast<int>(out.size()) - written);
    written = flushed < 0 ? flushed : written + flushed;
  }
  if (written < 0) {
    lame_close(encoder);
    throw std::runtime_error("the MPEG audio encoder failed");
  }
  if (options.infoFrame) {
    // The info frame's content is known at the end; its place is the first frame.
    std::vector<unsigned char> tag(8192);
    // Must come after the flush and before lame_close, which frees the encoder. The copy is capped
    // at the bytes written, so it stays inside the encoded stream.
    const size_t tagBytes = lame_get_lametag_frame(encoder, tag.data(), tag.size());
    std::copy(tag.begin(), tag.begin() + static_cast<long>(std::min<size_t>(tagBytes, written)), out.begin());
  }
  lame_close(encoder);
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written));
}

int64_t CountMpegAudioFrameSamples(const std::string& bytes) {
  static const int kMpeg1Kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kMpeg2Kbps[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int kMpeg1Rates[3] = {44100, 48000, 32000};
  int64_t samples = 0;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const bool mpeg1 = h[1] & 0x08;
    const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
    // The mask leaves out the MPEG-1/MPEG-2 bit (0x08) and the CRC bit (0x01), so either value
    // passes. Bit-rate index 0 (free format) throws, since the header then gives no length to step
    // by.
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF2 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
      throw std::runtime_error("not a Layer III frame header");
    }
    const int rate = kMpeg1Rates[rateIndex] / (mpeg1 ? 1 : 2);
    const int kbps = (mpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[bitrateIndex];
    const int padding = (h[2] >> 1) & 1;
    // Integer division drops the fraction, as the format does: 144000 * 128 / 44100 is 417 bytes,
    // or 418 with the padding bit.
    at += (mpeg1 ? 144000 : 72000) * kbps / rate + padding;
    // Samples are counted per channel, so stereo does not double them.
    samples += mpeg1 ? 1152 : 576;
  }
  return samples;
}

std::vector<int16_t> ReferenceMpegDecode(const std::string& bytes, int channels, uint32_t rate) {
  mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
  // Setting the flags replaces the defaults, gapless trimming among them, so encoder delay and
  // padding stay in the output.
  mpg123_param(decoder, MPG123_FLAGS,
               MPG123_QUIET | MPG123_IGNORE_INFOFRAME | MPG123_NO_READAHEAD | MPG123_FORCE_ENDIAN, 0);
  // Clearing the format list first leaves one permitted output format.
  mpg123_format_none(decoder);
  mpg123_format(decoder, static_cast<long>(rate), channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(decoder);
  mpg123_feed(decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::vector<int16_t> samples;
  for (;;) {
    int16_t buffer[4096];
    size_t got = 0;
    const int result = mpg123_read(decoder, buffer, sizeof buffer, &got);
    // got counts bytes, two a sample. They are appended before the result is tested, because the
    // read that ends the loop may still deliver some.
    samples.insert(samples.end(), buffer, buffer + got / 2);
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
  }
  mpg123_delete(decoder);
  return samples;
}

std::string MpegFormatBody(int channels, uint32_t rate, uint16_t extraBytes) {
  ByteWriter extra;
  extra.U16(MPEGLAYER3_ID_MPEG);
  extra.U32(0);
  extra.U16(417);  // a frame's bytes
  extra.U16(1);
  extra.U16(700);
  std::string bytes = extra.Take();
  // The fields above take 12 bytes; a smaller size cuts them off and a larger one adds zero bytes.
  bytes.resize(extraBytes);
  return FormatChunkBody({.tag = WAVE_FORMAT_MPEGLAYER3,
                          .channels = static_cast<uint16_t>(channels),
                          .rate = rate,
                          .averageBytes = 16000,
                          .blockAlign = 1,
                          .bits = 0},
                         true, bytes);
}

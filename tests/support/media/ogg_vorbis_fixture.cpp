/*
 * Encodes interleaved 16-bit samples to an Ogg Vorbis stream held in a string, and reads such a
 * string back through libvorbisfile. Encoding runs from samples to analysis blocks, to packets, to
 * Ogg pages, and each stage is drained before more input goes in. Reading uses callbacks that
 * treat the string as a seekable file, with the position kept in a small struct on the caller's
 * stack.
 */
#include "tests/support/media/ogg_vorbis_fixture.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace {

// The page points into the stream state's own memory, so its bytes are copied out before the next
// libogg call.
void AppendPage(const ogg_page& page, std::string* out) {
  out->append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out->append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Borrows the string, which must outlive the OggVorbis_File reading it. at stays within 0 and the
// string's size.
struct ReadPosition {
  const std::string* bytes;
  size_t at;
};

// Follows fread: returns whole items and advances only by those. With size 1, count 4096 and 100
// bytes left it gives 100, and at the end 0.
size_t ReadBytes(void* to, size_t size, size_t count, void* source) {
  auto* r = static_cast<ReadPosition*>(source);
  const size_t n = std::min(size * count, r->bytes->size() - r->at) / std::max<size_t>(size, 1);
  std::memcpy(to, r->bytes->data() + r->at, n * size);
  r->at += n * size;
  return n;
}

// Follows fseek: the end itself is a valid target, and a refused seek leaves the position as it
// was.
int SeekBytes(void* source, ogg_int64_t offset, int origin) {
  auto* r = static_cast<ReadPosition*>(source);
  const auto base = origin == SEEK_SET   ? 0
                    : origin == SEEK_CUR ? static_cast<ogg_int64_t>(r->at)
                                         : static_cast<ogg_int64_t>(r->bytes->size());
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes->size())) return -1;
  r->at = static_cast<size_t>(to);
  return 0;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<ReadPosition*>(source)->at); }

// No close callback, since the string belongs to the caller.
constexpr ov_callbacks kCallbacks{ReadBytes, SeekBytes, nullptr, TellBytes};

}  // namespace

std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, uint32_t rate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);  // a fixed serial number: the same samples give the same bytes
  std::string out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // Flushing rather than waiting for full pages makes the audio begin on a fresh page after the
  // three headers, as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, &out);
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  constexpr size_t kChunk = 1024;
  for (size_t at = 0;; at += kChunk) {
    // 2500 frames go in as 1024, 1024, 452 and then 0.
    const size_t n = at < frames ? std::min(kChunk, frames - at) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
    }
    // Zero samples tell the encoder that the stream has ended. The loop below must still run on
    // that pass, as it releases the last blocks; only then does the outer loop break.
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(page, &out);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, &out);
  // The info goes last, because the dsp state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<int16_t> ReferenceOggDecode(const std::string& bytes) {
  ReadPosition position{&bytes, 0};
  OggVorbis_File file;
  std::vector<int16_t> samples;
  if (ov_open_callbacks(&position, &file, nullptr, 0, kCallbacks) != 0) return samples;
  char buffer[4096];
  for (;;) {
    int section = 0;
    // The arguments ask for little-endian, 2-byte, signed samples; got is in bytes.
    const long got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
    // OV_HOLE is negative, so it has to be caught before the test that ends the loop.
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    const size_t at = samples.size();
    samples.resize(at + static_cast<size_t>(got) / 2);
    std::memcpy(samples.data() + at, buffer, static_cast<size_t>(got));
  }
  ov_clear(&file);
  return samples;
}

int64_t OggVorbisTotalSamples(const std::string& bytes) {
  ReadPosition position{&bytes, 0};
  OggVorbis_File file;
  if (ov_open_callbacks(&position, &file, nullptr, 0, kCallbacks) != 0) return -1;
  // Link -1 means the whole stream; the total is per channel, unlike the interleaved decode above.
  const int64_t total = ov_pcm_total(&file, -1);
  ov_clear(&file);
  return total;
}

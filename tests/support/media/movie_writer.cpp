/*
 * Encodes small numbered or patterned movies through FFmpeg's libraries and decodes movie files
 * back into pixels for comparison. Writing sets up the codecs, opens the file and writes the
 * header, then paints, converts and encodes frame by frame, keeping the sound level with the
 * picture, and finally flushes the encoders and writes the trailer. Reading runs a file through
 * the library's own decoder and returns each frame as tightly packed 0xRRGGBB values. Both
 * directions must flush their codecs at the end, or delayed frames are lost.
 */
#include "tests/support/media/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr int kAudioRate = 44100;

// Owns what the muxer and encoders need, so that WriteMovie can return at any failed step. The
// file is closed before the format context is freed, because the context holds the pointer to it.
struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVPacket* packet = av_packet_alloc();
  ~Output() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
    avformat_free_context(format);
    av_packet_free(&packet);
  }
};

// Sends one frame and writes every packet the encoder has ready. A null frame begins the flush:
// the loop then ends at end of file instead of at "needs more input", and the encoder takes no
// further frames.
bool Drain(Output& out, AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
  if (avcodec_send_frame(codec, frame) < 0) return false;
  for (;;) {
    const int received = avcodec_receive_packet(codec, out.packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (received < 0) return false;
    // The encoder counts in its own time base, while the muxer may have chosen another for the
    // stream when the header was written.
    av_packet_rescale_ts(out.packet, codec->time_base, stream->time_base);
    out.packet->stream_index = stream->index;
    // The muxer takes over the packet's data and leaves the packet blank, so one packet serves the
    // whole movie.
    if (av_interleaved_write_frame(out.format, out.packet) < 0) return false;
  }
}

// Without the pattern the whole frame has its number's colour. With it, red and green are
// gradients that move by 4 and 2 pixels a frame, and blue is a fixed x ^ y texture.
void PaintFrame(AVFrame* frame, int k, bool pattern) {
  const uint32_t rgb = NumberedFrameRgb(k);
  for (int y = 0; y < frame->height; ++y) {
    // Rows are stepped by linesize, which may be larger than the pixels need because of alignment.
    auto* row = reinterpret_cast<uint32_t*>(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0]);
    for (int x = 0; x < frame->width; ++x) {
      row[x] = pattern
                   ? static_cast<uint32_t>(((x + k * 4) & 0xFF) << 16 | ((y + k * 2) & 0xFF) << 8 | ((x ^ y) & 0xFF))
                   : rgb;
    }
  }
}

bool WriteMovie(const std::string& path, const MovieFixture& movie, bool mpeg) {
  av_log_set_level(AV_LOG_QUIET);
  Output out;
  if (avformat_alloc_output_context2(&out.format, nullptr, mpeg ? "mpeg" : "avi", path.c_str()) < 0) return false;
  const AVCodec* videoCodec = avcodec_find_encoder(mpeg ? AV_CODEC_ID_MPEG1VIDEO : AV_CODEC_ID_FFV1);
  if (videoCodec == nullptr) return false;
  out.videoStream = avformat_new_stream(out.format, nullptr);
  out.video = avcodec_alloc_context3(videoCodec);
  out.video->width = movie.width;
  out.video->height = movie.height;
  out.video->time_base = AVRational{1, movie.framesPerSecond};
  out.video->framerate = AVRational{movie.framesPerSecond, 1};
  // FFV1 is lossless and stores the painted format directly; MPEG-1 takes subsampled YUV, so its
  // colours come back only approximately.
  out.video->pix_fmt = mpeg ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGR0;
  if (mpeg) {
    out.video->bit_rate = static_cast<int64_t>(movie.width) * movie.height * 8;
    out.video->gop_size = 12;
    // Without B-frames, packets leave the encoder in display order.
    out.video->max_b_frames = 0;
  }
  // Must be set before the encoder is opened, since it decides where the codec headers go.
  if (out.format->oformat->flags & AVFMT_GLOBALHEADER) out.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(out.video, videoCodec, nullptr) < 0) return false;
  // Copied after opening, when the encoder has filled in its extra data.
  avcodec_parameters_from_context(out.videoStream->codecpar, out.video);
  out.videoStream->time_base = out.video->time_base;

  // Only the MPEG movie can have sound; toneHz has no effect on the AVI one.
  if (mpeg && movie.toneHz > 0) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (audioCodec == nullptr) return false;
    out.audioStream = avformat_new_stream(out.format, nullptr);
    out.audio = avcodec_alloc_context3(audioCodec);
    out.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    out.audio->sample_rate = kAudioRate;
    out.audio->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    out.audio->bit_rate = 192000;
    out.audio->time_base = AVRational{1, kAudioRate};
    if (avcodec_open2(out.audio, audioCodec, nullptr) < 0) return false;
    avcodec_parameters_from_context(out.audioStream->codecpar, out.audio);
    out.audioStream->time_base = out.audio->time_base;
  }
  if (avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  // Needs all streams and their parameters in place, and may change the streams' time bases.
  if (avformat_write_header(out.format, nullptr) < 0) return false;

  std::unique_ptr<AVFrame, void (*)(AVFrame*)> painted(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> encoded(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  painted->format = AV_PIX_FMT_BGR0;
  painted->width = movie.width;
  painted->height = movie.height;
  encoded->format = out.video->pix_fmt;
  encoded->width = movie.width;
  encoded->height = movie.height;
  if (av_frame_get_buffer(painted.get(), 0) < 0 || av_frame_get_buffer(encoded.get(), 0) < 0) return false;
  // Source and target sizes are equal, so this converts the pixel format only.
  SwsContext* scaler = sws_getContext(movie.width, movie.height, AV_PIX_FMT_BGR0, movie.width, movie.height,
                                      out.video->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
  if (scaler == nullptr) return false;

  int64_t audioSamples = 0;
  // From here a failure clears ok instead of returning, so that the scaler is freed and the
  // trailer call is still reached.
  bool ok = true;
  for (int k = 0; k < movie.frames && ok; ++k) {
    // The encoder may still hold a reference to the last frame's buffer; this gives the frame its
    // own buffer before it is overwritten.
    av_frame_make_writable(encoded.get());
    PaintFrame(painted.get(), k, movie.pattern);
    sws_scale(scaler, painted->data, painted->linesize, 0, movie.height, encoded->data, encoded->linesize);
    encoded->pts = k;
    ok = Drain(out, out.video, out.videoStream, encoded.get());
    // Sound up to the end of this frame, in the encoder's frame size.
    const int64_t soundEnd = static_cast<int64_t>(k + 1) * kAudioRate / movie.framesPerSecond;
    // At 25 frames a second the first picture ends at sample 1764, which holds one MP2 frame of
    // 1152; the second ends at 3528, which lets in two more, up to 3456. A remainder shorter than
    // a full frame at the end of the movie is not written.
    while (ok && out.audio != nullptr && audioSamples + out.audio->frame_size <= soundEnd) {
      AVFrame* sound = av_frame_alloc();
      sound->format = AV_SAMPLE_FMT_S16;
      sound->sample_rate = kAudioRate;
      sound->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
      sound->nb_samples = out.audio->frame_size;
      av_frame_get_buffer(sound, 0);
      auto* samples = reinterpret_cast<int16_t*>(sound->data[0]);
      for (int i = 0; i < sound->nb_samples; ++i) {
        // Time comes from the running sample count, so the sine continues without a jump from one
        // audio frame to the next.
        const double t = static_cast<double>(audioSamples + i) / kAudioRate;
        const auto value =
            static_cast<int16_t>(std::lround(movie.toneAmplitude * std::sin(2 * M_PI * movie.toneHz * t)));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
      }
      // The start delay moves only the timestamps, 500 ms being 22050 samples. audioSamples leaves
      // it out, so the tone begins at phase 0.
      sound->pts = audioSamples + int64_t{movie.toneStartMs} * kAudioRate / 1000;
      audioSamples += sound->nb_samples;
      ok = Drain(out, out.audio, out.audioStream, sound);
      av_frame_free(&sound);
    }
  }
  sws_freeContext(scaler);
  // Flushes the video encoder, then the audio encoder, before the trailer closes the stream.
  ok = ok && Drain(out, out.video, out.videoStream, nullptr);
  if (out.audio != nullptr) ok = ok && Drain(out, out.audio, out.audioStream, nullptr);
  // The trailer call stands first so that it runs even when ok is already false.
  return av_write_trailer(out.format) == 0 && ok;
}

}  // namespace

// The low three bits of each channel are cleared. Frame 0 is 0x1008C8 and frame 1 is 0x3810B0.
// Blue goes below zero from k = 9 and wraps through the mask. Green alone tells 32 successive
// frames apart; after that the colours repeat.
uint32_t NumberedFrameRgb(int k) {
  const uint32_t r = static_cast<uint32_t>(k * 40 + 16) & 0xF8;
  const uint32_t g = static_cast<uint32_t>(k * 8 + 8) & 0xF8;
  const uint32_t b = static_cast<uint32_t>(200 - k * 24) & 0xF8;
  return r << 16 | g << 8 | b;
}

bool WriteFfv1Movie(const std::string& path, const MovieFixture& movie) { return WriteMovie(path, movie, false); }
bool WriteMpeg1Movie(const std::string& path, const MovieFixture& movie) { return WriteMovie(path, movie, true); }

// Returns an empty list if the file cannot be opened or has no video stream that can be decoded.
std::vector<std::vector<uint32_t>> ReferenceMovieFrames(const std::string& path) {
  std::vector<std::vector<uint32_t>> frames;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return frames;
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  // A null context stands for a missing stream or decoder as well, and the test order keeps a
  // negative index from being used.
  if (context == nullptr || avcodec_parameters_to_context(context, format->streams[index]->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return frames;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  SwsContext* scaler = nullptr;
  // One packet may give no frame or several, so this takes frames until the decoder has none
  // ready.
  auto receive = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      // Reuses the scaler while size and format stay the same and replaces it when they change.
      scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    frame->width, frame->height, AV_PIX_FMT_BGR0, SWS_POINT | SWS_ACCURATE_RND, nullptr,
                                    nullptr, nullptr);
      std::vector<uint32_t> pixels(static_cast<size_t>(frame->width) * frame->height);
      uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
      int pitches[4] = {frame->width * 4, 0, 0, 0};
      sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
      // Clears the unused fourth byte, so that pixels compare equal to plain 0xRRGGBB values.
      for (uint32_t& p : pixels) p &= 0xFFFFFF;
      frames.push_back(std::move(pixels));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) receive();
    av_packet_unref(packet);
  }
  // A null packet puts the decoder into draining, which releases the frames it held back for
  // reordering.
  avcodec_send_packet(context, nullptr);
  receive();
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return frames;
}

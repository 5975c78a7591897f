#include "platform/movie/movie_decoder.h"

#include "platform/kernel/clock.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_output.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Frames the worker decodes ahead while nothing else asks it to read on.
constexpr size_t kFramesAhead = 4;
// How long a caller waits for the worker before it takes what there is: far
// beyond any decode, so only a stuck decoder reaches it.
constexpr auto kWorkerWait = std::chrono::seconds(5);
// Audio the mixer has not asked for is dropped once it lies this far behind
// the stream time (a movie shown without a sound device).
constexpr int64_t kAudioKeptBehind = int64_t{kMixRate} * 10;
constexpr int64_t kAudioKeptAhead = int64_t{kMixRate} * kMovieSoundSecondsAhead;
// Times a file gives are held within this (about 116 days), so that no sum
// or sample position made of them overflows.
constexpr MovieTime kFarTime = 100'000'000'000'000;

MovieTime HeldTime(MovieTime time) { return std::clamp(time, -kFarTime, kFarTime); }
MovieTime ToMovieTime(int64_t value, AVRational base) {
  return HeldTime(av_rescale_q(value, base, AVRational{1, static_cast<int>(kMovieTimeUnitsPerSecond)}));
}
int64_t SampleOfTime(MovieTime time) { return HeldTime(time) * kMixRate / kMovieTimeUnitsPerSecond; }

AVPixelFormat OutputPixelFormat(const DDPIXELFORMAT& format) {
  if (format.dwRGBBitCount == 16 && format.dwRBitMask == 0xF800 && format.dwGBitMask == 0x07E0 &&
      format.dwBBitMask == 0x001F) {
    return AV_PIX_FMT_RGB565LE;
  }
  if (format.dwRGBBitCount == 16 && format.dwRBitMask == 0x7C00 && format.dwGBitMask == 0x03E0 &&
      format.dwBBitMask == 0x001F) {
    return AV_PIX_FMT_RGB555LE;
  }
  if (format.dwRGBBitCount == 32 && format.dwRBitMask == 0xFF0000 && format.dwGBitMask == 0xFF00 &&
      format.dwBBitMask == 0xFF) {
    return AV_PIX_FMT_BGR0;  // bytes blue, green, red, unused: 0x00RRGGBB little-endian
  }
  return AV_PIX_FMT_NONE;
}

struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;

CodecContext OpenStreamDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  CodecContext context(avcodec_alloc_context3(codec));
  if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
  context->thread_count = 1;
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

}  // namespace

struct MovieDecoder::State {
  // Owned by the worker once it runs (and by Open before).
  AVFormatContext* format = nullptr;
  int videoIndex = -1, audioIndex = -1;
  CodecContext video, audio;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPixelFormat outputFormat = AV_PIX_FMT_NONE;
  int outputBytes = 4;
  int width = 0, height = 0;
  // Frames held at most: kFramesAhead ahead unasked, more while the sound
  // needs reading on, and never above kMostMovieBytesAhead; at least two, as
  // a due frame is shown once the one after it is known.
  size_t lookAhead = kFramesAhead, mostFrames = kFramesAhead;
  MovieTime timePerFrame = 0, duration = 0, origin = 0;
  std::thread worker;

  std::mutex mutex;
  std::condition_variable workerWake;  // the worker has something to do
  std::condition_variable produced;    // a frame, audio, an end or a finished seek
  bool stopping = false;
  bool seekPending = false;
  MovieTime seekTarget = 0;
  std::deque<MovieFrame> frames;
  std::vector<std::vector<uint8_t>> spare;  // pixel buffers of frames gone, for reuse
  bool videoEnded = false;
  std::deque<int16_t> samples;  // stereo, from sample index audioHead
  int64_t audioHead = 0;
  bool audioAligned = false;  // the first audio since the start or a seek is placed
  bool audioEnded = false;
  bool audioWanted = false;
  // The stream clock: base while stopped, base + elapsed clock time running.
  bool running = false;
  uint64_t startUs = 0;
  MovieTime base = 0;

  RenderVoice voice;
  bool voiceAttached = false;

  MovieTime StreamTimeLocked() const {
    if (!running) return base;
    return base + static_cast<MovieTime>(ReadClockMicroseconds() - startUs) * 10;
  }
  // Frames whose successor's time has come are never shown.
  void DropSupersededLocked(MovieTime now) {
    while (frames.size() >= 2 && frames[1].time <= now) {
      RecycleLocked(std::move(frames.front().pixels));
      frames.pop_front();
    }
  }
  void RecycleLocked(std::vector<uint8_t>&& pixels) {
    if (pixels.empty() || spare.size() >= lookAhead || frames.size() + spare.size() >= mostFrames) return;
    spare.push_back(std::move(pixels));
  }
  // The sample after the last one held, and the one decoded sound may not
  // reach: the window beyond the stream time or the mixer's read position.
  int64_t SoundEndLocked() const { return audioHead + static_cast<int64_t>(samples.size() / kMixChannels); }
  int64_t SoundLimitLocked() const { return std::max(audioHead, SampleOfTime(StreamTimeLocked())) + kAudioKeptAhead; }
  // Sound nobody mixed is dropped once it lies kAudioKeptBehind behind the
  // stream time: the read position moves up to there, past what is held
  // too (the next sound is then placed at its own time), so silence is
  // never padded from further back.
  void DropSoundBehindLocked() {
    const int64_t behind = SampleOfTime(StreamTimeLocked()) - kAudioKeptBehind - audioHead;
    if (behind <= 0) return;
    if (static_cast<size_t>(behind) * kMixChannels >= samples.size()) {
      samples.clear();
      audioAligned = false;
    } else {
      samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(behind * kMixChannels));
    }
    audioHead += behind;
  }
  // The worker reads on for frames up to its look-ahead, and for the
  // mixer's sound while there is room for frames and sound.
  bool WorkerHasWorkLocked() const {
    if (stopping || seekPending) return true;
    if (videoEnded || frames.size() >= mostFrames) return false;
    return frames.size() < lookAhead || (audioWanted && !audioEnded && SoundEndLocked() < SoundLimitLocked());
  }

  void Run();
  // Sends the packet (null: none, after the end was sent) and pushes every
  // frame the decoder gives.
  void Decode(AVCodecContext* codec, AVPacket* packet, void (State::*push)(AVFrame*));
  void PushFrame(AVFrame* frame);
  void PushAudio(AVFrame* frame);
  void PerformSeek(MovieTime target);
  void EndStreams();
  void ReadAudio(int16_t* out, int frameCount);
};

MovieDecoder::MovieDecoder() : state_(std::make_unique<State>()) {}

MovieDecoder::~MovieDecoder() {
  State& s = *state_;
  if (s.voiceAttached) {
    const auto lock = LockSoundMixer();
    TheSoundMixer().Detach(&s.voice);
  }
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.workerWake.notify_all();
  s.produced.notify_all();
  if (s.worker.joinable()) s.worker.join();
  sws_freeContext(s.scaler);
  swr_free(&s.resampler);
  s.video.reset();
  s.audio.reset();
  avformat_close_input(&s.format);
}

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::string& diskPath) {
  std::unique_ptr<MovieDecoder> decoder(new MovieDecoder());
  State& s = *decoder->state_;
  av_log_set_level(AV_LOG_QUIET);
  if (avformat_open_input(&s.format, diskPath.c_str(), nullptr, nullptr) < 0) return nullptr;
  if (avformat_find_stream_info(s.format, nullptr) < 0) return nullptr;
  s.videoIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s.videoIndex < 0) return nullptr;
  const AVStream* videoStream = s.format->streams[s.videoIndex];
  s.video = OpenStreamDecoder(videoStream);
  if (!s.video || s.video->width <= 0 || s.video->height <= 0 || s.video->width > kLargestMovieFrameSide ||
      s.video->height > kLargestMovieFrameSide || s.video->pix_fmt == AV_PIX_FMT_NONE) {
    return nullptr;
  }
  s.width = s.video->width;
  s.height = s.video->height;
  AVRational rate = videoStream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = videoStream->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{30, 1};
  s.timePerFrame = av_rescale(kMovieTimeUnitsPerSecond, rate.den, rate.num);
  s.origin = s.format->start_time == AV_NOPTS_VALUE ? 0 : ToMovieTime(s.format->start_time, AV_TIME_BASE_Q);
  s.duration = s.format->duration > 0 ? ToMovieTime(s.format->duration, AV_TIME_BASE_Q) : 0;

  s.audioIndex = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoIndex, nullptr, 0);
  if (s.audioIndex >= 0) {
    s.audio = OpenStreamDecoder(s.format->streams[s.audioIndex]);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (!s.audio ||
        swr_alloc_set_opts2(&s.resampler, &stereo, AV_SAMPLE_FMT_S16, kMixRate, &s.audio->ch_layout,
                            s.audio->sample_fmt, s.audio->sample_rate, 0, nullptr) < 0 ||
        swr_init(s.resampler) < 0) {
      s.audio.reset();
      swr_free(&s.resampler);
      s.audioIndex = -1;  // the movie plays without its sound
    }
  }
  return decoder;
}

int MovieDecoder::Width() const { return state_->width; }
int MovieDecoder::Height() const { return state_->height; }
MovieTime MovieDecoder::TimePerFrame() const { return state_->timePerFrame; }
MovieTime MovieDecoder::Duration() const { return state_->duration; }
bool MovieDecoder::HasAudio() const { return state_->audioIndex >= 0; }

bool MovieDecoder::Start(const DDPIXELFORMAT& format) {
  State& s = *state_;
  if (s.worker.joinable()) return false;
  s.outputFormat = OutputPixelFormat(format);
  if (s.outputFormat == AV_PIX_FMT_NONE) return false;
  s.outputBytes = static_cast<int>(format.dwRGBBitCount / 8);
  const size_t frameBytes = static_cast<size_t>((s.width * s.outputBytes + 3) & ~3) * static_cast<size_t>(s.height);
  s.mostFrames = std::max<size_t>(2, kMostMovieBytesAhead / frameBytes);
  s.lookAhead = std::min(kFramesAhead, s.mostFrames);
  s.scaler = sws_getContext(s.width, s.height, s.video->pix_fmt, s.width, s.height, s.outputFormat,
                            SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (s.scaler == nullptr) return false;
  if (s.audioIndex >= 0) {
    s.voice.render = [](void* context, int16_t* out, int frameCount) {
      static_cast<State*>(context)->ReadAudio(out, frameCount);
    };
    s.voice.context = &s;
    const auto lock = LockSoundMixer();
    TheSoundMixer().Attach(&s.voice);
    s.voiceAttached = true;
  }
  s.worker = std::thread([&s] { s.Run(); });
  return true;
}

void MovieDecoder::Run() {
  State& s = *state_;
  const auto mixer = LockSoundMixer();  // the audio starts at the mixer's now
  std::lock_guard lock(s.mutex);
  if (s.running) return;
  s.running = true;
  s.startUs = ReadClockMicroseconds();
  s.voice.playing = s.voiceAttached;
}

void MovieDecoder::Pause() {
  State& s = *state_;
  const auto mixer = LockSoundMixer();
  std::lock_guard lock(s.mutex);
  s.voice.playing = false;
  if (!s.running) return;
  s.base = s.StreamTimeLocked();
  s.running = false;
}

bool MovieDecoder::Running() const {
  std::lock_guard lock(state_->mutex);
  return state_->running;
}

MovieTime MovieDecoder::StreamTime() const {
  std::lock_guard lock(state_->mutex);
  return state_->StreamTimeLocked();
}

void MovieDecoder::Seek(MovieTime time) {
  State& s = *state_;
  const auto mixer = LockSoundMixer();
  {
    std::lock_guard lock(s.mutex);
    time = std::clamp<MovieTime>(time, 0, kFarTime);
    s.base = time;
    s.startUs = ReadClockMicroseconds();
    s.seekPending = true;
    s.seekTarget = time;
    s.frames.clear();
    s.videoEnded = false;
    s.samples.clear();
    s.audioHead = SampleOfTime(time);
    s.audioAligned = false;
    s.audioEnded = false;
  }
  s.workerWake.notify_all();
}

MovieDecoder::Next MovieDecoder::TakeDueFrame(MovieFrame* out, bool early) {
  State& s = *state_;
  std::unique_lock lock(s.mutex);
  const auto deadline = std::chrono::steady_clock::now() + kWorkerWait;
  for (;;) {
    const MovieTime now = s.StreamTimeLocked();
    const bool timedOut = std::chrono::steady_clock::now() >= deadline;
    if (!s.seekPending) {
      s.DropSupersededLocked(now);
      if (s.frames.empty() && (s.videoEnded || timedOut)) return Next::End;
      if (!s.frames.empty()) {
        const bool due = s.frames.front().time <= now;
        if (!due && !early) return Next::NotDue;
        // A due front frame is the one to show once its successor is known
        // to lie later, or none follows.
        if (!due || s.frames.size() >= 2 || s.videoEnded || timedOut) {
          *out = std::move(s.frames.front());
          s.frames.pop_front();
          s.workerWake.notify_all();
          return Next::Frame;
        }
      }
    } else if (timedOut) {
      return Next::NotDue;
    }
    s.workerWake.notify_all();
    s.produced.wait_until(lock, deadline);
  }
}

void MovieDecoder::Recycle(MovieFrame&& frame) {
  std::lock_guard lock(state_->mutex);
  state_->RecycleLocked(std::move(frame.pixels));
}

void MovieDecoder::SetVolume(int32_t volume) {
  const auto mixer = LockSoundMixer();
  state_->voice.gain = GainOfVolume(std::clamp<int32_t>(volume, -10000, 0));
}

size_t MovieDecoder::HeldBytes() const {
  std::lock_guard lock(state_->mutex);
  size_t bytes = state_->samples.size() * sizeof(int16_t);
  for (const MovieFrame& frame : state_->frames) bytes += frame.pixels.capacity();
  for (const std::vector<uint8_t>& pixels : state_->spare) bytes += pixels.capacity();
  return bytes;
}

void MovieDecoder::State::ReadAudio(int16_t* out, int frameCount) {
  std::unique_lock lock(mutex);
  const size_t wanted = static_cast<size_t>(frameCount) * kMixChannels;
  const auto deadline = std::chrono::steady_clock::now() + kWorkerWait;
  audioWanted = true;
  workerWake.notify_all();
  // The wait ends too when the worker can read no further (its frames or
  // its sound at their bounds): the rest of the call is silence.
  produced.wait_until(lock, deadline,
                      [&] { return samples.size() >= wanted || audioEnded || stopping || !WorkerHasWorkLocked(); });
  audioWanted = false;
  const size_t taken = std::min(wanted, samples.size());
  std::copy_n(samples.begin(), taken, out);
  samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(taken));
  audioHead += static_cast<int64_t>(wanted / kMixChannels);
  std::fill(out + taken, out + wanted, int16_t{0});
  workerWake.notify_all();
}

void MovieDecoder::State::Run() {
  AVPacket* packet = av_packet_alloc();
  for (;;) {
    MovieTime target = 0;
    bool seek = false;
    {
      std::unique_lock lock(mutex);
      workerWake.wait(lock, [&] { return WorkerHasWorkLocked(); });
      if (stopping) break;
      seek = seekPending;
      target = seekTarget;
    }
    if (seek) {
      PerformSeek(target);
      continue;
    }
    if (av_read_frame(format, packet) < 0) {
      EndStreams();
      continue;
    }
    if (packet->stream_index == videoIndex) {
      Decode(video.get(), packet, &State::PushFrame);
    } else if (packet->stream_index == audioIndex) {
      Decode(audio.get(), packet, &State::PushAudio);
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
}

void MovieDecoder::State::PerformSeek(MovieTime target) {
  const int64_t stamp = av_rescale(target + origin, AV_TIME_BASE, kMovieTimeUnitsPerSecond);
  if (avformat_seek_file(format, -1, INT64_MIN, stamp, stamp, 0) < 0) {
    avformat_seek_file(format, -1, INT64_MIN, format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time, INT64_MAX,
                       0);
  }
  avcodec_flush_buffers(video.get());
  if (audio) avcodec_flush_buffers(audio.get());
  if (resampler) swr_init(resampler);
  std::lock_guard lock(mutex);
  // A later seek keeps its own request.
  if (seekTarget == target) seekPending = false;
  produced.notify_all();
}

void MovieDecoder::State::EndStreams() {
  // What the decoders still hold comes out first.
  avcodec_send_packet(video.get(), nullptr);
  Decode(video.get(), nullptr, &State::PushFrame);
  if (audio) {
    avcodec_send_packet(audio.get(), nullptr);
    Decode(audio.get(), nullptr, &State::PushAudio);
  }
  std::lock_guard lock(mutex);
  if (seekPending) return;
  videoEnded = true;
  audioEnded = true;
  produced.notify_all();
}

void MovieDecoder::State::Decode(AVCodecContext* codec, AVPacket* packet, void (State::*push)(AVFrame*)) {
  if (packet != nullptr && avcodec_send_packet(codec, packet) < 0) return;
  AVFrame* frame = av_frame_alloc();
  while (avcodec_receive_frame(codec, frame) == 0) {
    (this->*push)(frame);
    av_frame_unref(frame);
  }
  av_frame_free(&frame);
}

void MovieDecoder::State::PushFrame(AVFrame* frame) {
  if (frame->width != width || frame->height != height || frame->format != video->pix_fmt) return;
  MovieFrame converted;
  const int64_t stamp = frame->best_effort_timestamp;
  converted.time = stamp == AV_NOPTS_VALUE ? 0 : ToMovieTime(stamp, format->streams[videoIndex]->time_base) - origin;
  converted.time = std::max<MovieTime>(converted.time, 0);
  converted.pitch = (width * outputBytes + 3) & ~3;
  {
    std::lock_guard lock(mutex);
    if (!spare.empty()) {
      converted.pixels = std::move(spare.back());
      spare.pop_back();
    }
  }
  converted.pixels.resize(static_cast<size_t>(converted.pitch) * static_cast<size_t>(height));
  uint8_t* planes[4] = {converted.pixels.data(), nullptr, nullptr, nullptr};
  int pitches[4] = {converted.pitch, 0, 0, 0};
  sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, pitches);
  std::lock_guard lock(mutex);
  if (seekPending) return;
  // Frames come in presentation order; one out of order is dropped.
  if (!frames.empty() && converted.time <= frames.back().time) return;
  frames.push_back(std::move(converted));
  DropSupersededLocked(StreamTimeLocked());
  produced.notify_all();
}

void MovieDecoder::State::PushAudio(AVFrame* frame) {
  const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
  if (capacity <= 0 || capacity > kAudioKeptAhead) {
    // No sound of it could be kept whole: the next is placed at its own time.
    std::lock_guard lock(mutex);
    audioAligned = false;
    return;
  }
  std::vector<int16_t> converted(static_cast<size_t>(capacity) * kMixChannels);
  uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(converted.data())};
  const int made =
      swr_convert(resampler, planes, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (made <= 0) return;
  converted.resize(static_cast<size_t>(made) * kMixChannels);
  const int64_t stamp = frame->best_effort_timestamp;
  std::lock_guard lock(mutex);
  if (seekPending) return;
  DropSoundBehindLocked();
  const int64_t limit = SoundLimitLocked();
  size_t skip = 0;
  if (!audioAligned && stamp != AV_NOPTS_VALUE) {
    // The first sound after the start, a seek or a cut is placed at its own
    // time, after silence up to it; a sound that starts beyond the window is
    // not kept.
    const MovieTime time = ToMovieTime(stamp, format->streams[audioIndex]->time_base) - origin;
    const int64_t first = SampleOfTime(time);
    const int64_t end = SoundEndLocked();
    if (first >= limit) return;
    if (first > end) samples.insert(samples.end(), static_cast<size_t>(first - end) * kMixChannels, int16_t{0});
    if (first < end) skip = static_cast<size_t>(std::min<int64_t>(end - first, made)) * kMixChannels;
    audioAligned = true;
  }
  samples.insert(samples.end(), converted.begin() + static_cast<std::ptrdiff_t>(skip), converted.end());
  // Sound past the window is cut off; what follows is placed at its own time.
  const int64_t over = SoundEndLocked() - limit;
  if (over > 0) {
    samples.resize(samples.size() - static_cast<size_t>(over) * kMixChannels);
    audioAligned = false;
  }
  produced.notify_all();
}

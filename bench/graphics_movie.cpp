// A 640 x 480 MPEG-1 movie (150 frames) played into a 32-bit graph through
// UpdateMovieFrame on a fake clock stepped one frame at a time: the worker
// decodes and converts, the caller copies each frame on into the graph.
// Against libavcodec decoding the same frames alone, measured in the same
// run. Figures per frame, each a ratio to that decode (1 is the same time):
//   vs_libavcodec_decode: the whole path, wall time (decode ahead included);
//   conversion_vs_decode: libswscale's conversion of a decoded frame to the
//     sample's 32-bit RGB, as the worker runs it;
//   copy_vs_decode: the caller's own work per frame (CPU time of
//     UpdateMovieFrame: sample, frame buffer and graph copies).
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/movie/movie.h"
#include "platform/files/files.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/graphics/started_screen.h"
#include "tests/support/media/movie_writer.h"
#include "tests/support/temp_folder.h"

#include "bench/ratio_timing.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kFrames = 150;
constexpr int kFramesPerSecond = 30;

const TempFolder& Files() {
  static const TempFolder folder;
  static const bool written = WriteMpeg1Movie(
      folder.PathOf("movie.mpg"),
      {.width = 640, .height = 480, .frames = kFrames, .framesPerSecond = kFramesPerSecond, .pattern = true});
  (void)written;
  return folder;
}

// Seconds per frame of libavcodec decoding the whole file, and of
// libswscale converting each decoded frame to 32-bit RGB.
void ReferenceDecode(const std::string& path, double* decode, double* conversion) {
  AVFormatContext* format = nullptr;
  avformat_open_input(&format, path.c_str(), nullptr, nullptr);
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  std::vector<AVPacket*> packets;
  for (AVPacket* packet = av_packet_alloc(); av_read_frame(format, packet) >= 0; packet = av_packet_alloc()) {
    if (packet->stream_index == index) {
      packets.push_back(packet);
    } else {
      av_packet_free(&packet);
    }
  }
  const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, format->streams[index]->codecpar);
  context->thread_count = 1;
  avcodec_open2(context, codec, nullptr);
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> rgb(640 * 480 * 4);
  SwsContext* scaler = nullptr;
  double converting = 0;
  int frames = 0;
  const auto start = std::chrono::steady_clock::now();
  auto receive = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      ++frames;
      const auto before = std::chrono::steady_clock::now();
      scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    frame->width, frame->height, AV_PIX_FMT_BGR0, SWS_POINT | SWS_ACCURATE_RND, nullptr,
                                    nullptr, nullptr);
      uint8_t* planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
      int pitches[4] = {640 * 4, 0, 0, 0};
      sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
      converting += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    }
  };
  for (AVPacket* packet : packets) {
    avcodec_send_packet(context, packet);
    receive();
  }
  avcodec_send_packet(context, nullptr);
  receive();
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  *decode = (total - converting) / frames;
  *conversion = converting / frames;
  sws_freeContext(scaler);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  for (AVPacket* packet : packets) av_packet_free(&packet);
  avformat_close_input(&format);
}

void BM_MovieIntoGraph(benchmark::State& state) {
  const std::string path = Files().PathOf("movie.mpg");
  std::vector<double> decodes, conversions;
  for (int i = 0; i < 3; ++i) {
    double decode = 0, conversion = 0;
    ReferenceDecode(path, &decode, &conversion);
    decodes.push_back(decode);
    conversions.push_back(conversion);
  }
  const double decode = MedianOf(decodes);
  StartedScreen screen(32, ScreenPath::SoftwareImages);
  FakeClock clock(1'000'000);
  SetCurrentDirectoryA(Files().Path().c_str());
  double wall = 0, copying = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int graph = LoadGraphFromFile("movie.mpg", 1, 0, 0);
    clock.AdvanceMs(20);
    PlayGraphMovie(graph);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kFrames; ++k) {
      const double before = ThreadCpuSeconds();
      UpdateMovieFrame(graph, 0);
      copying += ThreadCpuSeconds() - before;
      clock.AdvanceUs(1'000'000 / kFramesPerSecond + 1);
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += kFrames;
    state.PauseTiming();
    FreeGraph(graph, 0);
    state.ResumeTiming();
  }
  const double perFrame = wall / static_cast<double>(frames);
  state.counters["vs_libavcodec_decode"] = perFrame / decode;
  state.counters["conversion_vs_decode"] = MedianOf(conversions) / decode;
  state.counters["copy_vs_decode"] = copying / static_cast<double>(frames) / decode;
  state.counters["ms_per_frame"] = perFrame * 1000;
}
BENCHMARK(BM_MovieIntoGraph)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

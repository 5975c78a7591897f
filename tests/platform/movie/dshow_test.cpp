// The movie stand-in on a fake clock: the frame a sample shows is the one
// due at the stream time, a pending update completes when its frame's time
// comes, pause holds the time and the sound, the end keeps the last frame.
#include "platform/movie/dshow.h"
#include "platform/files/path_resolver.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/media/movie_writer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 32, kHeight = 24;

// Fixture that owns one movie stream at a time. Open builds the chain from graph to stream to
// video to sample, and a test then moves clock_ and calls Update to have the frame due at that
// moment put on surface_. Nothing here waits in real time.
class MovieStream : public testing::Test {
protected:
  // Opens the movie at a disk path (named to the stand-in as the engine
  // spells it) with a sample over a surface of bits per pixel.
  void Open(const std::string& path, int bits) {
    ASSERT_EQ(DirectDrawCreateEx(nullptr, &ddraw_), DD_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph_)),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER, IID_IAMMultiMediaStream,
                               reinterpret_cast<void**>(&stream_)),
              S_OK);
    ASSERT_EQ(stream_->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, graph_), S_OK);
    ASSERT_EQ(stream_->AddMediaStream(ddraw_, MSPID_PrimaryVideo, 0, nullptr), S_OK);
    ASSERT_EQ(stream_->AddMediaStream(nullptr, MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr), S_OK);
    ASSERT_EQ(stream_->OpenFile(DiskPathToSjis(path).c_str(), 0), S_OK);
    ASSERT_EQ(stream_->GetMediaStream(MSPID_PrimaryVideo, &video_), S_OK);
    // The surface takes its size from the opened movie, so the format can only be asked for once
    // OpenFile has succeeded.
    DDSURFACEDESC2 format{};
    ASSERT_EQ(video_->GetFormat(&format, nullptr, nullptr, nullptr), S_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = format.dwWidth;
    desc.dwHeight = format.dwHeight;
    desc.ddpfPixelFormat = MakeDisplayPixelFormat(bits);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(CreateOffscreenSurface(&desc, &surface_), DD_OK);
    ASSERT_EQ(video_->CreateSample(surface_, nullptr, 0, &sample_), S_OK);
    event_ = CreateEventA(TRUE, FALSE);
  }
  void TearDown() override { Close(); }
  // Releases everything Open made; no stream is left.
  void Close() {
    // References go back in the reverse of the order Open took them. The null checks let this run
    // after an Open that stopped halfway, or for a test that filled only some of the pointers. The
    // event goes last because Update hands it to the sample.
    if (sample_) sample_->Release();
    if (surface_) surface_->Release();
    if (video_) video_->Release();
    if (stream_) stream_->Release();
    if (graph_) graph_->Release();
    if (ddraw_) ddraw_->Release();
    if (event_) CloseHandle(event_);
    // Clearing the pointers makes a second Close harmless: some tests call it themselves and
    // TearDown then calls it again.
    sample_ = nullptr, surface_ = nullptr, video_ = nullptr, stream_ = nullptr, graph_ = nullptr, ddraw_ = nullptr;
    event_ = nullptr;
    EXPECT_EQ(CountLiveMultiMediaStreams(), 0);
  }

  // The surface's pixel as 0x00RRGGBB.
  uint32_t Pixel(int x, int y) {
    const SurfaceMemory memory = surface_->Memory();
    // The pitch counts bytes, so the row is stepped to on the byte pointer before the cast to
    // pixels.
    const uint8_t* p = memory.pixels + y * memory.pitch;
    if (memory.format.dwRGBBitCount == 32) return reinterpret_cast<const uint32_t*>(p)[x] & 0xFFFFFF;
    const uint16_t v = reinterpret_cast<const uint16_t*>(p)[x];
    // Widens 5-6-5 to 8 bits a channel and leaves the low bits zero: 0xFFFF gives 0xF8FCF8, not
    // 0xFFFFFF. An expected colour therefore matches at 16 bits only if its low 3, 2 and 3 bits
    // are zero.
    return uint32_t{(v >> 11) & 31u} << 19 | uint32_t{(v >> 5) & 63u} << 10 | uint32_t{v & 31u} << 3;
  }
  HRESULT Update() { return sample_->Update(SSUPDATE_ASYNC, event_, nullptr, 0); }
  // A zero time-out only polls the event; it does not ask the stream to complete anything.
  bool Signalled() { return WaitForSingleObject(event_, 0) == WAIT_OBJECT_0; }

  FakeClock clock_{1'000'000};
  TempFolder folder_;
  IDirectDraw7* ddraw_ = nullptr;
  IGraphBuilder* graph_ = nullptr;
  IAMMultiMediaStream* stream_ = nullptr;
  IMediaStream* video_ = nullptr;
  IDirectDrawSurface7* surface_ = nullptr;
  IDirectDrawStreamSample* sample_ = nullptr;
  HANDLE event_ = nullptr;
};

TEST_F(MovieStream, EachFrameAtItsStreamTimeAndTheEndKeepsTheLast) {
  for (const int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    const std::string path = folder_.PathOf("numbered" + std::to_string(bits) + ".avi");
    ASSERT_TRUE(WriteFfv1Movie(path, {.width = kWidth, .height = kHeight, .frames = 6, .framesPerSecond = 10}));
    Open(path, bits);
    STREAM_TIME perFrame = 0;
    ASSERT_EQ(video_->GetTimePerFrame(&perFrame), S_OK);
    // Stream times are in units of 100 ns, so 10 frames a second make 100 ms, or 1'000'000.
    EXPECT_EQ(perFrame, 1'000'000);
    EXPECT_EQ(Update(), MS_E_NOTRUNNING);
    ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
    ASSERT_EQ(Update(), S_OK);
    EXPECT_EQ(Pixel(0, 0), NumberedFrameRgb(0));
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), NumberedFrameRgb(0));
    // Frame 1 is due at 100 ms: pending until then, completed when the
    // stream is next consulted.
    ASSERT_EQ(Update(), MS_S_PENDING);
    clock_.AdvanceMs(99);
    EXPECT_EQ(sample_->CompletionStatus(0, 0), MS_S_PENDING);
    EXPECT_FALSE(Signalled());
    clock_.AdvanceMs(1);
    STREAM_STATE state;
    // This call is what consults the stream at 100 ms and completes the update, so it has to come
    // before the look at the event.
    ASSERT_EQ(stream_->GetState(&state), S_OK);
    EXPECT_EQ(state, STREAMSTATE_RUN);
    EXPECT_TRUE(Signalled());
    EXPECT_EQ(sample_->CompletionStatus(0, 0), S_OK);
    EXPECT_EQ(Pixel(3, 5), NumberedFrameRgb(1));
    // Frames passed over while nobody asked are not shown.
    clock_.AdvanceMs(250);
    ASSERT_EQ(Update(), S_OK);
    EXPECT_EQ(Pixel(0, 0), NumberedFrameRgb(3));
    // Far past the 600 ms the movie lasts. The last frame has not been shown yet, so one update
    // still succeeds with it, and only the next reports the end.
    clock_.AdvanceMs(5000);
    ASSERT_EQ(Update(), S_OK);
    EXPECT_EQ(Pixel(0, 0), NumberedFrameRgb(5));
    EXPECT_EQ(Update(), MS_S_ENDOFSTREAM);
    EXPECT_EQ(Pixel(0, 0), NumberedFrameRgb(5));
    // The next turn's Open overwrites the pointers, so this movie has to be released first.
    Close();
  }
}

TEST_F(MovieStream, PauseHoldsTheTimeAndSeekGoesOnFromTheFrameShownThen) {
  const std::string path = folder_.PathOf("numbered.avi");
  ASSERT_TRUE(WriteFfv1Movie(path, {.width = kWidth, .height = kHeight, .frames = 8, .framesPerSecond = 10}));
  Open(path, 32);
  IMediaControl* control = nullptr;
  ASSERT_EQ(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  int64_t stop = 0;
  EXPECT_EQ(graph_->GetStopPosition(&stop), S_OK);
  // 8 frames of 100 ms are 800 ms, in units of 100 ns.
  EXPECT_EQ(stop, 8'000'000);
  ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  clock_.AdvanceMs(150);
  // The pause goes through the graph, yet the stream must report itself stopped and refuse
  // updates.
  ASSERT_EQ(control->Pause(), S_OK);
  STREAM_STATE state;
  ASSERT_EQ(stream_->GetState(&state), S_OK);
  EXPECT_EQ(state, STREAMSTATE_STOP);
  clock_.AdvanceMs(1000);
  STREAM_TIME time = 0;
  ASSERT_EQ(stream_->GetTime(&time), S_OK);
  EXPECT_EQ(time, 1'500'000);
  EXPECT_EQ(Update(), MS_E_NOTRUNNING);
  ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  ASSERT_EQ(Update(), S_OK);
  // The time goes on from 150 ms, within frame 1. Had the paused second counted, it would be 1150
  // ms, past the end.
  EXPECT_EQ(Pixel(0, 0), NumberedFrameRgb(1));
  // 430 ms lies in frame 4; the 200 ms that follow lead to 630 ms, in frame 6, without another
  // SetState.
  ASSERT_EQ(stream_->Seek(4'300'000), S_OK);
  ASSERT_EQ(Update(), S_OK);
  EXPECT_EQ(Pixel(0, 0), NumberedFrameRgb(4));
  clock_.AdvanceMs(200);
  ASSERT_EQ(Update(), S_OK);
  EXPECT_EQ(Pixel(0, 0), NumberedFrameRgb(6));
  // QueryInterface gave the test its own reference, which Close knows nothing of.
  control->Release();
}

TEST_F(MovieStream, AFileThatIsNoMovieDoesNotOpen) {
  const std::string path = folder_.Write("not_a_movie.avi", std::string(4096, 'x'));
  // Set up by hand because Open asserts that OpenFile succeeds.
  ASSERT_EQ(DirectDrawCreateEx(nullptr, &ddraw_), DD_OK);
  ASSERT_EQ(CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER, IID_IAMMultiMediaStream,
                             reinterpret_cast<void**>(&stream_)),
            S_OK);
  ASSERT_EQ(stream_->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, nullptr), S_OK);
  ASSERT_EQ(stream_->AddMediaStream(ddraw_, MSPID_PrimaryVideo, 0, nullptr), S_OK);
  EXPECT_NE(stream_->OpenFile(DiskPathToSjis(path).c_str(), 0), S_OK);
  EXPECT_NE(stream_->OpenFile(DiskPathToSjis(folder_.PathOf("missing.avi")).c_str(), 0), S_OK);
}

// The mean absolute left sample of kept frames [from, to).
double Loudness(const KeptSound& kept, size_t from, size_t to) {
  // Samples are interleaved in stereo, so frame i has its left sample at 2 * i. The range must not
  // be empty, or the mean divides zero by zero.
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += std::abs(kept.samples[2 * i]);
  return sum / static_cast<double>(to - from);
}

TEST_F(MovieStream, TheSoundPlaysInTheMixerWhileTheMovieRunsOnly) {
  ASSERT_TRUE(OpenSoundOutput());
  ASSERT_TRUE(SoundOutputIsHeadless());
  const std::string path = folder_.PathOf("tone.mpg");
  // 30 frames at 25 a second last 1.2 s, longer than the 700 ms the movie runs in all, so the
  // silence measured below is not the movie's end.
  ASSERT_TRUE(WriteMpeg1Movie(
      path,
      {.width = kWidth, .height = kHeight, .frames = 30, .framesPerSecond = 25, .toneHz = 440, .toneAmplitude = 8000}));
  Open(path, 32);
  // Kept frame 0 now matches this moment of the clock, so the ranges below can be read as
  // milliseconds from here.
  ResetKeptSoundOutput();
  clock_.AdvanceMs(200);  // stopped: silence
  ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  clock_.AdvanceMs(400);  // running
  IMediaControl* control = nullptr;
  ASSERT_EQ(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  ASSERT_EQ(control->Pause(), S_OK);
  clock_.AdvanceMs(300);  // paused
  ASSERT_EQ(stream_->SetState(STREAMSTATE_RUN), S_OK);
  clock_.AdvanceMs(300);  // running again
  const KeptSound kept = KeptSoundOutput();
  const size_t ms = kMixRate / 1000;
  ASSERT_GE(kept.Frames(), 1200 * ms);
  EXPECT_EQ(Loudness(kept, 0, 200 * ms), 0);
  // A 440 Hz sine of amplitude 8000 averages about 5100.
  EXPECT_GT(Loudness(kept, 250 * ms, 550 * ms), 3000);
  EXPECT_EQ(Loudness(kept, 610 * ms, 890 * ms), 0);
  EXPECT_GT(Loudness(kept, 950 * ms, 1150 * ms), 3000);
  control->Release();
  // The movie plays into the mixer, so it is released before the output closes rather than left to
  // TearDown.
  Close();
  CloseSoundOutput();
}

}  // namespace

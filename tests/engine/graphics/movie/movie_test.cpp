// Movies shown through graphs on a fake clock: each drawn frame shows the
// movie's frame due at its stream time, pixel for pixel, in software images,
// DirectDraw surfaces and Direct3D textures at 16 and 32 bits; a movie
// pauses with the window, keeps its last frame at its end, comes back at its
// time after the display is rebuilt, and plays from a temporary copy when it
// lies in a resource archive.
#include "engine/graphics/movie/movie.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/window_procedure.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/movie/movie_texts.h"
#include "platform/files/files.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/game_archives.h"
#include "tests/support/game_files/temp_game_folder.h"
#include "tests/support/graphics/started_screen.h"
#include "tests/support/media/movie_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

namespace {

constexpr int kWidth = 40, kHeight = 30;
constexpr int kFrames = 6;  // at 10 a second: frame k from 100k ms
constexpr int kX = 10, kY = 20;

const MovieFixture kNumbered{.width = kWidth, .height = kHeight, .frames = kFrames, .framesPerSecond = 10};

std::string FfmpegMovieBytes(const TempFolder& folder, const char* name, const MovieFixture& movie) {
  const std::string path = folder.PathOf(std::string(name) + ".written");
  EXPECT_TRUE(WriteFfv1Movie(path, movie));
  std::string bytes = folder.Read(std::string(name) + ".written");
  std::filesystem::remove(path);
  return bytes;
}

// The library's temporary files are named "tmp..." (the window lock and
// the log folder of a test lie there too).
void ExpectNoTemporaryFile(const TempFolder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("tmp")) << entry.path();
  }
}

class MovieGraphs : public testing::Test {
protected:
  void SetUp() override { folder_.Write("movie.avi", FfmpegMovieBytes(folder_, "movie", kNumbered)); }

  // The movie graph of the file, its movie played from 20 ms after the load
  // (an update within 18 ms of the last, in the same presented frame, does
  // nothing; the open counts as the last).
  int PlayedMovieGraph(const char* name) {
    const int graph = LoadGraphFromFile(name, 1, 0, 0);
    clock_.AdvanceMs(20);
    EXPECT_EQ(PlayGraphMovie(graph), 0);
    return graph;
  }

  // Clears the screen, draws the graph at (kX, kY) and checks what shows:
  // the frame's colour on all of the graph and nothing around it.
  static void ExpectFrameDrawn(StartedScreen& screen, int graph, int frame) {
    SCOPED_TRACE(frame);
    EraseDrawScreen();
    ASSERT_EQ(DrawGraphAtPoint(kX, kY, graph, 0), 0);
    const uint32_t rgb = NumberedFrameRgb(frame);
    for (const auto& [x, y] :
         {std::pair{0, 0}, {kWidth - 1, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}}) {
      EXPECT_EQ(screen.Rgb(kX + x, kY + y), rgb) << x << ", " << y;
    }
    EXPECT_EQ(screen.Rgb(kX - 1, kY), 0u);
    EXPECT_EQ(screen.Rgb(kX + kWidth, kY + kHeight), 0u);
  }

  FakeClock clock_{5'000'000};
  TempGameFolder folder_;
};

class MovieDrawPaths : public MovieGraphs, public testing::WithParamInterface<std::tuple<int, ScreenPath>> {};

TEST_P(MovieDrawPaths, EachDrawShowsTheFrameOfItsStreamTimeAndTheEndKeepsTheLast) {
  const auto [bits, path] = GetParam();
  StartedScreen screen(bits, path);
  ASSERT_TRUE(screen.Started());
  const int graph = LoadGraphFromFile("movie.avi", 1, 0, 0);
  ASSERT_GE(graph, 0);
  int width = 0, height = 0;
  QueryGraphSize(graph, &width, &height);
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  EXPECT_EQ(LookupGraph(graph)->format.texture, path == ScreenPath::Direct3D ? 1 : 0);
  // The movie starts stopped: a draw shows no frame yet.
  clock_.AdvanceMs(20);
  EraseDrawScreen();
  ASSERT_EQ(DrawGraphAtPoint(kX, kY, graph, 0), 0);
  EXPECT_EQ(screen.Rgb(kX, kY), 0u);

  ASSERT_EQ(PlayGraphMovie(graph), 0);
  const struct {
    uint32_t ms;  // since the play
    int frame;
  } steps[] = {{0, 0}, {50, 0}, {99, 0}, {100, 1}, {180, 1}, {330, 3}, {420, 4}, {2000, 5}, {2500, 5}};
  uint32_t now = 0;
  for (const auto& step : steps) {
    clock_.AdvanceMs(step.ms - now);
    now = step.ms;
    ExpectFrameDrawn(screen, graph, step.frame);
  }
  // Its end stopped the movie; its last frame stays.
  EXPECT_EQ(LookupMovie(LookupGraph(graph)->movie)->playing, 0);
  ASSERT_EQ(FreeGraph(graph, 0), 0);
  EXPECT_EQ(CountMovies(), 0);
  EXPECT_EQ(CountLiveMultiMediaStreams(), 0);
}

INSTANTIATE_TEST_SUITE_P(BitsAndPaths, MovieDrawPaths,
                         testing::Combine(testing::Values(16, 32),
                                          testing::Values(ScreenPath::SoftwareImages, ScreenPath::DirectDraw,
                                                          ScreenPath::Direct3D)));

TEST_F(MovieGraphs, TwoDrawsInOnePresentedFrameWithin18MsUpdateOnce) {
  StartedScreen screen(32, ScreenPath::SoftwareImages);
  ASSERT_TRUE(screen.Started());
  const int graph = PlayedMovieGraph("movie.avi");
  ASSERT_GE(graph, 0);
  ExpectFrameDrawn(screen, graph, 0);
  clock_.AdvanceMs(395);
  ExpectFrameDrawn(screen, graph, 3);
  // Frame 4 is due at 400 ms, but nothing was presented and only 10 ms
  // passed since the last update.
  clock_.AdvanceMs(10);
  ExpectFrameDrawn(screen, graph, 3);
  ASSERT_EQ(PresentFrame(), 0);
  ExpectFrameDrawn(screen, graph, 4);
}

TEST_F(MovieGraphs, TheWindowsDeactivationPausesAndItsActivationResumes) {
  StartedScreen screen(32, ScreenPath::SoftwareImages);
  ASSERT_TRUE(screen.Started());
  const int graph = PlayedMovieGraph("movie.avi");
  ASSERT_GE(graph, 0);
  clock_.AdvanceMs(150);
  ExpectFrameDrawn(screen, graph, 1);
  // In window mode a game that runs while inactive draws on; the movie is
  // paused all the same.
  SystemRecord& record = GetSystemRecord();
  const int keptWindowMode = record.windowSettings.windowMode;
  record.windowSettings.windowMode = 1;
  const HWND window = record.windowSettings.handle;
  MainWindowProc(window, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(LookupMovie(LookupGraph(graph)->movie)->playing, 0);
  clock_.AdvanceMs(1000);
  ExpectFrameDrawn(screen, graph, 1);
  MainWindowProc(window, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(LookupMovie(LookupGraph(graph)->movie)->playing, 1);
  // The stream went on from 150 ms: frame 2 at 50 ms after the activation.
  clock_.AdvanceMs(49);
  ExpectFrameDrawn(screen, graph, 1);
  clock_.AdvanceMs(1);
  ExpectFrameDrawn(screen, graph, 2);
  record.windowSettings.windowMode = keptWindowMode;
}

TEST_F(MovieGraphs, AfterTheDisplayIsRebuiltEachMovieGoesOnFromItsTimeAndOnlyPlayingOnesRun) {
  StartedScreen screen(32, ScreenPath::DirectDraw);
  ASSERT_TRUE(screen.Started());
  const int playing = LoadGraphFromFile("movie.avi", 1, 0, 0);
  const int paused = LoadGraphFromFile("movie.avi", 1, 0, 0);
  ASSERT_GE(playing, 0);
  ASSERT_GE(paused, 0);
  clock_.AdvanceMs(20);
  ASSERT_EQ(PlayGraphMovie(playing), 0);
  ASSERT_EQ(PlayGraphMovie(paused), 0);
  clock_.AdvanceMs(120);
  ExpectFrameDrawn(screen, paused, 1);
  ASSERT_EQ(PauseGraphMovie(paused), 0);
  clock_.AdvanceMs(130);  // 250 ms
  ExpectFrameDrawn(screen, playing, 2);
  // A display change releases the streams around the rebuild.
  ASSERT_EQ(ReleaseAllMovieStreams(), 0);
  EXPECT_EQ(CountLiveMultiMediaStreams(), 0);
  ASSERT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);
  EXPECT_EQ(CountMovies(), 2);
  EXPECT_EQ(CountLiveMultiMediaStreams(), 2);
  // The playing movie runs on from 250 ms: frame 3 at 300 ms.
  clock_.AdvanceMs(30);
  ExpectFrameDrawn(screen, playing, 2);
  clock_.AdvanceMs(19);
  ExpectFrameDrawn(screen, playing, 2);
  clock_.AdvanceMs(1);
  ExpectFrameDrawn(screen, playing, 3);
  // The paused one stays at 120 ms until it plays again.
  clock_.AdvanceMs(500);
  EXPECT_EQ(LookupMovie(LookupGraph(paused)->movie)->playing, 0);
  ASSERT_EQ(PlayGraphMovie(paused), 0);
  ExpectFrameDrawn(screen, paused, 1);
  clock_.AdvanceMs(80);
  ExpectFrameDrawn(screen, paused, 2);
}

TEST_F(MovieGraphs, AMovieInAnArchivePlaysFromATemporaryCopyDeletedAtItsClose) {
  TempFolder temporary("karu_movie_tmp_");
  ScopedEnvironment tmpdir("TMPDIR", temporary.Path().c_str());
  ArchiveWriter writer({.keyString = std::string(kGameArchiveKey)});
  writer.AddFile("movie.avi", FfmpegMovieBytes(folder_, "archived", kNumbered));
  folder_.Write("Data.karu", writer.Build());
  StartedScreen screen(16, ScreenPath::SoftwareImages);
  ASSERT_TRUE(screen.Started());
  SwitchOnGameArchives();
  const int graph = PlayedMovieGraph("Data\\movie.avi");
  SwitchOffGameArchives();
  ASSERT_GE(graph, 0);
  const MovieRecord* movie = LookupMovie(LookupGraph(graph)->movie);
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(movie->temporaryCopy, 1);
  // The record names the copy as the engine does, in Shift-JIS; the disk
  // names it in UTF-8.
  const std::string copy = ResolveWindowsPath(movie->fileName.c_str());
  EXPECT_TRUE(std::filesystem::exists(copy)) << copy;
  clock_.AdvanceMs(200);
  ExpectFrameDrawn(screen, graph, 2);
  ASSERT_EQ(FreeGraph(graph, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(copy));
  ExpectNoTemporaryFile(temporary);
}

// A failure after the temporary copy was made (here the sample surface
// cannot be made) leaves no copy behind.
TEST_F(MovieGraphs, AFailedSetUpDeletesItsTemporaryCopy) {
  TempFolder temporary("karu_movie_tmp_");
  ScopedEnvironment tmpdir("TMPDIR", temporary.Path().c_str());
  ArchiveWriter writer({.keyString = std::string(kGameArchiveKey)});
  writer.AddFile("movie.avi", FfmpegMovieBytes(folder_, "archived", kNumbered));
  folder_.Write("Data.karu", writer.Build());
  LogFolder log;
  GetSystemRecord().log.noTimeStamp = 1;
  CreateLogFile();
  StartedScreen screen(16, ScreenPath::SoftwareImages);
  ASSERT_TRUE(screen.Started());
  SwitchOnGameArchives();
  FailNextSurfaces(DDSCAPS_OFFSCREENPLAIN, 1);
  EXPECT_EQ(LoadGraphFromFile("Data\\movie.avi", 1, 0, 0), -1);
  FailNextSurfaces(DDSCAPS_OFFSCREENPLAIN, 0);
  SwitchOffGameArchives();
  EXPECT_EQ(CountMovies(), 0);
  EXPECT_EQ(CountLiveMultiMediaStreams(), 0);
  ExpectNoTemporaryFile(temporary);
  const std::string text = log.Read();
  EXPECT_NE(text.find(kMsgMovieSurfaceFailed), std::string::npos);
  EXPECT_NE(text.find(kMsgMovieOpenFailed), std::string::npos);
}

TEST_F(MovieGraphs, TheHundredAndFirstMovieIsRefused) {
  StartedScreen screen(32, ScreenPath::SoftwareImages);
  ASSERT_TRUE(screen.Started());
  int handles[kMovieSlots];
  for (int& handle : handles) {
    handle = OpenMovieToGraph("movie.avi", nullptr, nullptr, kMovieSurfaceScreen);
    ASSERT_GE(handle, 0);
  }
  EXPECT_EQ(OpenMovieToGraph("movie.avi", nullptr, nullptr, kMovieSurfaceScreen), -1);
  CloseMovieHandle(handles[42]);
  EXPECT_EQ(LookupMovie(handles[42]), nullptr);
  const int again = OpenMovieToGraph("movie.avi", nullptr, nullptr, kMovieSurfaceScreen);
  EXPECT_GE(again, 0);
  EXPECT_NE(again, handles[42]);  // the slot's check value moved on
  for (const int handle : handles) CloseMovieHandle(handle);
  CloseMovieHandle(again);
  EXPECT_EQ(CountMovies(), 0);
}

}  // namespace

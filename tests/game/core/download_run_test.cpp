// A download played as a game: the demo game's folder with a common event
// of its own that downloads from a local server, a variable code in the
// URL, run by the player's start-up and frame loop; the file lands in the
// game folder. While a download runs, each frame's step is repeated until
// the download ends, so the run does not depend on how fast the network is.
#include "game/core/frame_steps.h"
#include "game/data/download/downloader.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/state/data_objects.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/servers/download_environment.h"
#include "tests/support/servers/http_test_server.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int32_t kDone = 2000008, kNumber = 2000007;

// Common event 0, automatic while its flag is 0: a number, the download of
// a URL that holds the number's code, and the flag.
CommonEvent DownloadEvent(const std::string& url) {
  CommonEvent event;
  event.name = "Download";
  event.trigger = 0x21;  // automatic, variable == value
  event.conditionVariable = kDone;
  event.conditionValue = 0;
  event.commands = {commands::SetTo(kNumber, 7), Cmd({kCmdDownload, 0, 0}, {url, "Downloads\\"}),
                    commands::SetTo(kDone, 1), Cmd({kCmdBlank})};
  return event;
}

// The frame's download step, repeated while the download runs.
void StepToTheEnd() {
  WaitUntil([] {
    StepDownload(*TheDownloader);
    return !TheDownloader->busy;
  });
}

class GameDownload : public GameRunTest {};

}  // namespace

TEST_F(GameDownload, CommandTwoSixtyPutsTheFileInTheGameFolder) {
  DownloadEnvironment environment;
  TestHttpServer server;
  server.Serve("/save7.dat", {.body = "downloaded by the game"});
  game_.Write("Data/BasicData/CommonEvent.dat",
              WriteCommonEventFile({CommonEventFixture{DownloadEvent(server.Url("/save\\v[7].dat"))}}));
  FrameSteps steps = FrameStepsSeam.Get();
  steps.stepDownload = StepToTheEnd;
  const Seam<FrameSteps>::Override waiting(FrameStepsSeam, steps);

  HeadlessOptions options;
  options.frames = 20;
  ASSERT_EQ(Play(options), 0);
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
  EXPECT_EQ(GameFile("Downloads/save7.dat"), "downloaded by the game");
  EXPECT_EQ(GameFile("save7.dat_tmp"), "") << "the temporary file is gone";
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].requestLine, "GET /save7.dat HTTP/1.1");
}

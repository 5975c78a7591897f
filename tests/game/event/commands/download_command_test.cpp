// The download command from command lists against a local server: its
// texts expanded, its flag and variable handed to the downloader, the event
// going on at once, and the banner of a request while a download runs.
#include "game/data/download/download_texts.h"
#include "game/data/download/downloader.h"
#include "game/data/records/game_text.h"
#include "platform/files/path_resolver.h"
#include "tests/game/event/event_test.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/servers/download_environment.h"
#include "tests/support/servers/http_test_server.h"
#include "tests/support/wait_until.h"

using namespace commands;

namespace {

constexpr int32_t kNumber = 2000005, kText = 3000003, kAfter = 2000006;
constexpr int32_t kKeepNoFile = 1;

EventCommand Download(const std::string& url, const std::string& folder, int32_t flags, int32_t variable) {
  return Cmd({kCmdDownload, flags, variable}, {url, folder});
}

class DownloadCommand : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    GameFolder = DiskPathToSjis(folder_.Path()) + "/";
  }
  bool StepToTheEnd() {
    return WaitUntil([] {
      StepDownload(*TheDownloader);
      return !TheDownloader->busy;
    });
  }
  std::vector<std::vector<std::string>> Banners() const {
    std::vector<std::vector<std::string>> all;
    for (const ErrorBannerLayout& b : banner_.Banners()) all.push_back({b.lines[0], b.lines[1], b.lines[2]});
    return all;
  }

  FakeClock clock_;
  DownloadEnvironment environment_;
  TestHttpServer server_;
};

}  // namespace

TEST_F(DownloadCommand, TextsExpandedAndTheFileOrTheVariable) {
  SetVar(kNumber, 42);
  server_.Serve("/file42.txt", {.body = "forty-two"});
  const CommandList list = {Download(server_.Url("/file\\v[5].txt"), "got\\\\v[5]\\", 0, kText), SetTo(kAfter, 1)};
  Run(list);
  EXPECT_EQ(Var(kAfter), 1) << "the event goes on at once";
  EXPECT_TRUE(TheDownloader->busy);
  ASSERT_TRUE(StepToTheEnd());
  EXPECT_EQ(folder_.Read("got/42/file42.txt"), "forty-two");
  EXPECT_EQ(Text(kText), "forty-two");

  // Bit 0 of int 1: the variable only.
  server_.Serve("/only.txt", {.body = "into the variable"});
  const CommandList only = {Download(server_.Url("/only.txt"), "", kKeepNoFile, kText)};
  Run(only);
  ASSERT_TRUE(StepToTheEnd());
  EXPECT_EQ(Text(kText), "into the variable");
  EXPECT_FALSE(folder_.Exists("only.txt"));
  EXPECT_FALSE(folder_.Exists("only.txt_tmp"));
  EXPECT_TRUE(Banners().empty());
}

// Two requests in a row: the second is dropped with the banner naming its
// URL as written; only the first file arrives.
TEST_F(DownloadCommand, ARequestWhileADownloadRuns) {
  SetVar(kNumber, 1);
  server_.Serve("/first.txt", {.body = "first", .holds = {2}});
  server_.Serve("/second1.txt", {.body = "second"});
  const std::string second = server_.Url("/second\\v[5].txt");
  const CommandList list = {Download(server_.Url("/first.txt"), "", 0, 0), Download(second, "", 0, 0),
                            SetTo(kAfter, 1)};
  Run(list);
  EXPECT_EQ(Var(kAfter), 1);
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_EQ(Banners()[0], (std::vector<std::string>{kDownloadStillRunning, second, ""}));
  server_.Release();
  ASSERT_TRUE(StepToTheEnd());
  EXPECT_EQ(folder_.Read("first.txt"), "first");
  EXPECT_FALSE(folder_.Exists("second1.txt"));
  EXPECT_EQ(server_.Requests().size(), 1u);
}

// A URL that names no file: the downloader's report alone, no word of a
// download still running.
TEST_F(DownloadCommand, AUrlWithoutAFileNameShowsOneBanner) {
  const CommandList list = {Download("nofile", "", 0, 0), SetTo(kAfter, 1)};
  Run(list);
  EXPECT_EQ(Var(kAfter), 1);
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_EQ(Banners()[0], (std::vector<std::string>{kDownloadNoFileName, "URL : nofile", ""}));
  EXPECT_FALSE(TheDownloader->busy);
}

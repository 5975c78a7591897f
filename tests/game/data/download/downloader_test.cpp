// The game's download against a local server: where the body goes (a file,
// a string variable, both), the names a URL gives, the reports of what
// goes wrong (no length, a body cut short, stalled or longer than
// announced, files that cannot be kept), redirects and HTTPS, the proxy of
// Game.ini, and the progress in system variables 43-48 frame by frame.
#include "game/data/download/downloader.h"
#include "engine/core/library/log.h"
#include "game/data/download/download_texts.h"
#include "game/data/files/file_replace.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/game_text.h"
#include "platform/files/path_resolver.h"
#include "platform/kernel/kernel.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/mutation_run.h"
#include "tests/support/servers/download_environment.h"
#include "tests/support/servers/http_test_proxy.h"
#include "tests/support/servers/http_test_server.h"
#include "tests/support/servers/loopback_server.h"
#include "tests/support/servers/test_certificate.h"
#include "tests/support/wait_until.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <mutex>

namespace {

constexpr int32_t kTextVariable = 3000002;
constexpr int32_t kSystemVariables = 9000000;

std::string Bytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

class Download : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    GameFolder = DiskPathToSjis(folder_.Path()) + "/";
  }

  Downloader& TheOne() { return *TheDownloader; }
  // Steps the download, frame by frame, until it is no longer busy (or the
  // condition holds); false when that did not happen within the wait's limit.
  bool StepUntil(const std::function<bool()>& condition) {
    return WaitUntil([&] {
      StepDownload(TheOne());
      return condition();
    });
  }
  bool StepToTheEnd() {
    return StepUntil([&] { return !TheOne().busy; });
  }
  int32_t SystemVariable(int32_t number) { return ReadIntVariable(*TheVariableStore, kSystemVariables + number); }
  std::vector<std::vector<std::string>> Banners() const {
    std::vector<std::vector<std::string>> all;
    for (const ErrorBannerLayout& b : banner_.Banners()) all.push_back({b.lines[0], b.lines[1], b.lines[2]});
    return all;
  }
  std::vector<std::string> Interrupted(const std::string& name) const {
    return {FormatGameText(kDownloadInterrupted, name.c_str()), kDownloadCheckLine, ""};
  }

  FakeClock clock_;
  DownloadEnvironment environment_;
  TestHttpServer server_;
};

TEST(DownloadFileName, TheLastPartOfTheUrlThatStaysInItsFolder) {
  const struct {
    const char* url;
    std::string name;
  } cases[] = {
      {"http://host/dir/file.txt", "file.txt"},
      {"http://host/dir/", "index.htm"},
      {"http://host/page.txt?a=1/b/c", "page.txt"},
      {"http://host/?q=1", "index.htm"},
      {"x", "index.htm"},  // one character
      {"nofile", ""},      // no "/" after the first character
      {"/abc", ""},        // the first character is not searched
      {"", ""},
      // A name that would climb out of its folder is none.
      {"http://host/..\\..\\outside.txt", ""},
      {"http://host/a\\b.txt", ""},
      {"http://host/..", ""},
      {"http://host/.", ""},
      // The second byte of a Shift-JIS character is no backslash: "表.txt".
      {"http://host/\x95\\.txt", "\x95\\.txt"},
      {"http://host/long", "long"},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadFileName(c.url), c.name) << c.url;
  // No limit on the length of a name.
  const std::string longName(300, 'n');
  EXPECT_EQ(DownloadFileName("http://host/" + longName), longName);
}

// One download from start to end, and what it leaves: the files, the
// variable, the status and the banners.
struct Case {
  const char* name;
  std::string servedPath;
  TestResponse response;
  std::string urlPath;
  std::string folder;
  bool intoVariable;
  int32_t variableId;
  std::string file;       // the destination, "" for none
  std::string fileBytes;  // what it holds afterwards
  std::string variable;   // the string variable afterwards
  int32_t status;
  bool interrupted;  // the interruption report
};

TEST_F(Download, OneTableOfDownloads) {
  const std::string body = Bytes(3000);
  const std::string old = "the old file";
  TestResponse plain{.body = body};
  TestResponse noLength{.body = body, .framing = TestResponse::Framing::UntilClose};
  TestResponse cut{.body = body, .closeAfter = 1200};
  TestResponse stalled{.body = body, .holds = {1500}};
  TestResponse overlong{.body = body, .framing = TestResponse::Framing::Chunked, .contentLength = "1000"};
  TestResponse shorter{.body = body, .framing = TestResponse::Framing::Chunked, .contentLength = "5000"};
  TestResponse notFound{.status = 404, .body = "<html>gone</html>"};
  TestResponse moved{.status = 302, .body = "", .headers = {"Location: /new/data.bin"}};
  TestResponse text{.body = std::string("text\0after", 10)};
  // A string variable takes at most kMostDownloadTextBytes: the body up to
  // its first zero byte. A text a few MiB long is well within it.
  TestResponse longText{.body = std::string(kMostDownloadTextBytes + 1, 't')};
  TestResponse textInTime{.body = std::string(kMostDownloadTextBytes, 't') + '\0' + std::string(1000, 'u')};
  TestResponse fewMiB{.body = std::string(size_t{3} << 20, 'm')};

  const Case cases[] = {
      {"to a file", "/data.bin", plain, "/data.bin", "", false, 0, "data.bin", body, "", 1, false},
      {"to a variable", "/data.bin", text, "/data.bin", "", true, kTextVariable, "", "", "text", 1, false},
      {"to both", "/data.bin", text, "/data.bin", "", false, kTextVariable, "data.bin", text.body, "text", 1, false},
      {"three folders", "/data.bin", plain, "/data.bin", "a\\b\\c\\", false, 0, "a/b/c/data.bin", body, "", 1, false},
      {"text after the last backslash is no folder", "/data.bin", plain, "/data.bin", "d\\e", false, 0, "d/data.bin",
       body, "", 1, false},
      {"a URL ending in a slash", "/dir/", plain, "/dir/", "", false, 0, "index.htm", body, "", 1, false},
      {"the query cut off", "/page.txt", plain, "/page.txt?x=1/y", "", false, 0, "page.txt", body, "", 1, false},
      {"404 saved as sent", "/missing.txt", notFound, "/missing.txt", "", false, 0, "missing.txt", notFound.body, "", 1,
       false},
      {"a redirect keeps the requested name", "/old/data.bin", moved, "/old/data.bin", "", false, 0, "data.bin", body,
       "", 1, false},
      {"cut mid-body", "/data.bin", cut, "/data.bin", "", false, 0, "data.bin", old, "", -1, true},
      {"stalled", "/data.bin", stalled, "/data.bin", "", false, 0, "data.bin", old, "", -1, true},
      {"longer than announced", "/data.bin", overlong, "/data.bin", "", false, 0, "data.bin", old, "", -1, true},
      {"shorter than announced", "/data.bin", shorter, "/data.bin", "", false, 0, "data.bin", old, "", -1, true},
      {"a text past its bound", "/data.bin", longText, "/data.bin", "", true, kTextVariable, "", "", "before", -1,
       true},
      {"to both, a text past its bound: the file whole, the variable as it was", "/data.bin", longText, "/data.bin", "",
       false, kTextVariable, "data.bin", longText.body, "before", 1, false},
      {"to a folder and a variable, a text of a few MiB", "/data.txt", fewMiB, "/data.txt", "Texts\\", false,
       kTextVariable, "Texts/data.txt", fewMiB.body, fewMiB.body, 1, false},
      {"a text that ends at its bound", "/data.bin", textInTime, "/data.bin", "", true, kTextVariable, "", "",
       std::string(kMostDownloadTextBytes, 't'), 1, false},
  };
  server_.Serve("/new/data.bin", plain);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path destination = folder_.PathOf(c.file.empty() ? "data.bin" : c.file);
    std::filesystem::remove_all(folder_.Path());
    std::filesystem::create_directories(folder_.Path());
    FlushPathCache();
    if (c.status < 0 && !c.file.empty()) folder_.Write(c.file, old);
    WriteTextVariable(*TheVariableStore, kTextVariable, "before");
    const size_t banners = banner_.Banners().size();
    server_.Serve(c.servedPath, c.response);
    // A body that stalls is given up after 0.3 s; no other body waits for a
    // time-out.
    environment_.SetTimeouts(30000, c.response.holds.empty() ? 30000 : 300);

    ASSERT_TRUE(StartDownload(TheOne(), server_.Url(c.urlPath), c.folder, c.intoVariable, c.variableId));
    ASSERT_TRUE(StepToTheEnd());
    EXPECT_EQ(TheOne().status, c.status);
    EXPECT_EQ(SystemVariable(48), c.status);
    if (c.file.empty()) {
      EXPECT_FALSE(folder_.Exists("data.bin")) << "no file is kept";
    } else {
      const std::string kept = folder_.Read(c.file);
      EXPECT_TRUE(kept == c.fileBytes) << "the file holds " << kept.size() << " bytes: " << kept.substr(0, 40);
    }
    const std::string variable = ReadTextVariable(*TheVariableStore, kTextVariable);
    EXPECT_TRUE(variable == (c.variableId > 0 ? c.variable : "before"))
        << "the variable holds " << variable.size() << " bytes: " << variable.substr(0, 40);
    const std::string name = std::filesystem::path(c.file.empty() ? "data.bin" : c.file).filename();
    if (c.interrupted) {
      ASSERT_EQ(banner_.Banners().size(), banners + 1);
      EXPECT_EQ(Banners().back(), Interrupted(name));
      EXPECT_TRUE(folder_.Exists(name + "_tmp")) << "the temporary file stays";
    } else {
      EXPECT_EQ(banner_.Banners().size(), banners);
      EXPECT_FALSE(folder_.Exists(name + "_tmp"));
      EXPECT_EQ(SystemVariable(43), SystemVariable(44));
      EXPECT_EQ(SystemVariable(44),
                static_cast<int32_t>(c.response.status == 302 ? body.size() : c.response.body.size()));
    }
  }
}

// A server that announces the largest length and sends on without end:
// what arrives goes into the temporary file step by step (the file holds
// all that came by each step's end), the memory held stays small, and no
// step takes more than its share, even on a clock that stands still.
TEST_F(Download, ABodyGoesIntoTheTemporaryFileAsItComes) {
  const size_t sent = size_t{3} << 20;
  server_.Serve("/data.bin", {.body = Bytes(sent + 1), .contentLength = "2147483647", .holds = {sent}});
  AllocationWatch watch;
  ASSERT_TRUE(StartDownload(TheOne(), server_.Url("/data.bin"), "", false, 0));
  int64_t received = 0;
  ASSERT_TRUE(StepUntil([&] {
    const int64_t now = SystemVariable(43);
    if (now != received) {
      EXPECT_LE(static_cast<size_t>(now - received), kMostDownloadStepBytes);
      EXPECT_EQ(std::filesystem::file_size(folder_.PathOf("data.bin_tmp")), static_cast<uintmax_t>(now));
      received = now;
    }
    return static_cast<size_t>(now) == sent;
  }));
  EXPECT_LT(watch.MostHeld(), size_t{1} << 20);
  EXPECT_TRUE(TheOne().busy);
  EXPECT_TRUE(folder_.Read("data.bin_tmp") == Bytes(sent));
}

// Damaged responses, sent whole by a server that closes after them (a
// length, chunks): each ends the download in a few frames, as a file kept
// whole at its announced length with the variable's text from it, or as a
// report that leaves no file.
TEST_F(Download, SeededMutantResponsesEndWithAWholeFileOrNone) {
  std::mutex mutex;
  std::string response;
  LoopbackServer raw([&](LoopbackConnection& connection) {
    std::string request;
    if (!connection.ReadHeaders(&request)) return;
    std::lock_guard lock(mutex);
    connection.Write(response);
  });
  const std::string url = "http://127.0.0.1:" + std::to_string(raw.Port()) + "/data.bin";
  const std::string body = Bytes(300);
  const std::string sources[] = {
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 300\r\n\r\n" + body,
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 300\r\n\r\n12c\r\n" + body + "\r\n0\r\n\r\n",
  };
  environment_.SetTimeouts(5000, 5000);
  uint32_t seed = 3800;
  for (const std::string& source : sources) {
    MutationLimits limits;
    limits.mutants = 30;
    const MutantCase downloaded{
        [&](const Mutant& mutant) {
          std::filesystem::remove(folder_.PathOf("data.bin"));
          FlushPathCache();
          WriteTextVariable(*TheVariableStore, kTextVariable, "before");
          std::lock_guard lock(mutex);
          response = mutant.bytes;
        },
        [&](const Mutant& mutant) {
          EXPECT_TRUE(StartDownload(TheOne(), url, "", false, kTextVariable)) << mutant.what;
          EXPECT_TRUE(StepToTheEnd()) << mutant.what;
          const int32_t status = SystemVariable(48);
          if (status != 1) {
            EXPECT_TRUE(status == -1 || status == -2) << mutant.what;
            EXPECT_FALSE(folder_.Exists("data.bin")) << mutant.what;
            EXPECT_EQ(ReadTextVariable(*TheVariableStore, kTextVariable), "before") << mutant.what;
            return MutantOutcome::kRefused;
          }
          const std::string kept = folder_.Read("data.bin");
          EXPECT_EQ(kept.size(), static_cast<size_t>(SystemVariable(44))) << mutant.what;
          EXPECT_EQ(ReadTextVariable(*TheVariableStore, kTextVariable), kept.c_str()) << mutant.what;
          return MutantOutcome::kLoaded;
        }};
    const MutationTally tally = RunMutants(source, seed++, downloaded, limits);
    EXPECT_GT(tally.loaded, 0);
  }
}

// The request as the server sees it: the game's agent, any type accepted,
// no compression asked for, HTTP/1.1.
TEST_F(Download, TheRequestAsSent) {
  server_.Serve("/data.bin", {.body = "x"});
  ASSERT_TRUE(StartDownload(TheOne(), server_.Url("/data.bin?a=b"), "", false, 0));
  ASSERT_TRUE(StepToTheEnd());
  const std::vector<ReceivedRequest> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].requestLine, "GET /data.bin?a=b HTTP/1.1");
  EXPECT_EQ(requests[0].Header("User-Agent"), "KARU RPG EDITOR");
  EXPECT_EQ(requests[0].Header("Accept"), "*/*");
  EXPECT_EQ(requests[0].Header("Accept-Encoding"), std::nullopt);
}

// A length the body cannot be held to (negative, above 2^31 - 1, no number)
// counts as no length: status -2 with its report, no file, nothing read,
// nothing allocated for it.
TEST_F(Download, ALengthOutsideTheRangeCountsAsMissing) {
  const std::string url = server_.Url("/data.bin");
  const std::vector<std::string> missing = {FormatGameText(kDownloadNotDownloaded, "data.bin"), kDownloadBadAddress,
                                            url};
  const std::optional<std::string> lengths[] = {"2147483648", "99999999999999999999", std::nullopt, "-5", "ten", "",
                                                "1e3"};
  for (const std::optional<std::string>& length : lengths) {
    SCOPED_TRACE(length.value_or("none"));
    server_.Serve("/data.bin", {.body = "abc", .framing = TestResponse::Framing::UntilClose, .contentLength = length});
    const size_t banners = banner_.Banners().size();
    ASSERT_TRUE(StartDownload(TheOne(), url, "", false, 0));
    EXPECT_FALSE(TheOne().busy);
    EXPECT_EQ(SystemVariable(48), -2);
    ASSERT_EQ(banner_.Banners().size(), banners + 1);
    EXPECT_EQ(Banners().back(), missing);
    EXPECT_FALSE(folder_.Exists("data.bin"));
  }
  // The largest length is one.
  server_.Serve("/data.bin",
                {.body = "abc", .framing = TestResponse::Framing::UntilClose, .contentLength = "2147483647"});
  ASSERT_TRUE(StartDownload(TheOne(), url, "", false, 0));
  EXPECT_EQ(SystemVariable(44), 2147483647);
  EXPECT_EQ(SystemVariable(48), 0);
  ASSERT_TRUE(StepToTheEnd());
  EXPECT_EQ(Banners().back(), Interrupted("data.bin")) << "the body ended short of it";
}

// The starts that fail: no file name (refused: false), nothing listening,
// one download at a time.
TEST_F(Download, StartsThatFail) {
  EXPECT_FALSE(StartDownload(TheOne(), "http://127.0.0.1:1/..\\escape.txt", "", false, 0));
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_EQ(Banners()[0],
            (std::vector<std::string>{kDownloadNoFileName, "URL : http://127.0.0.1:1/..\\escape.txt", ""}))
      << "one banner";
  EXPECT_FALSE(TheOne().busy);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder_.Path()).parent_path() / "escape.txt_tmp"));

  // A port where nothing listens (and that nothing else can take meanwhile).
  const ClosedLoopbackPort closed;
  const std::string url = "http://127.0.0.1:" + std::to_string(closed.Port()) + "/data.bin";
  EXPECT_TRUE(StartDownload(TheOne(), url, "", false, 0));
  ASSERT_EQ(Banners().size(), 2u);
  EXPECT_EQ(Banners()[1], (std::vector<std::string>{FormatGameText(kDownloadFailed, "data.bin"), kDownloadNoConnection,
                                                    "URL = " + url}));
  EXPECT_EQ(SystemVariable(48), -1);

  // While one runs, another is refused without a word.
  server_.Serve("/data.bin", {.body = Bytes(100), .holds = {50}});
  ASSERT_TRUE(StartDownload(TheOne(), server_.Url("/data.bin"), "", false, 0));
  EXPECT_FALSE(StartDownload(TheOne(), server_.Url("/other.bin"), "", false, 0));
  EXPECT_EQ(Banners().size(), 2u);
  server_.Release();
  ASSERT_TRUE(StepToTheEnd());
  EXPECT_EQ(folder_.Read("data.bin"), Bytes(100));
  EXPECT_EQ(server_.Requests().size(), 1u);
}

// The temporary file cannot be made: its banner at the start, the
// interruption report at the next step.
TEST_F(Download, ATemporaryFileThatCannotBeMade) {
  std::filesystem::create_directories(folder_.PathOf("data.bin_tmp"));
  FlushPathCache();
  server_.Serve("/data.bin", {.body = "abc"});
  ASSERT_TRUE(StartDownload(TheOne(), server_.Url("/data.bin"), "", false, 0));
  EXPECT_TRUE(TheOne().busy);
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_EQ(Banners()[0][0], kDownloadTempFileFailed);
  EXPECT_EQ(Banners()[0][1], kDownloadCheckAccess);
  StepDownload(TheOne());
  EXPECT_FALSE(TheOne().busy);
  ASSERT_EQ(Banners().size(), 2u);
  EXPECT_EQ(Banners()[1], Interrupted("data.bin"));
  EXPECT_TRUE(server_.Requests().empty()) << "nothing was asked of the server";
}

// A body that cannot be kept whole in the temporary file, or put in the
// destination's place, is an interruption: the destination, and the
// variable the download was to fill, as they were.
TEST_F(Download, ABodyThatCannotBeKept) {
  const std::string body = Bytes(2000);
  server_.Serve("/data.bin", {.body = body});
  struct Failure {
    const char* name;
    FileReplaceSteps steps;
    // A folder in the destination's place: neither a rename nor a copy
    // replaces it, and the body stays in the temporary file.
    bool destinationAFolder;
    int32_t variableId;
  };
  const FileReplaceSteps real = FileReplaceSeam.Get();
  FileReplaceSteps shortWrite = real, noFlush = real, noClose = real;
  shortWrite.writeFile = [](HANDLE file, const void* bytes, DWORD size, DWORD* written) {
    return WriteFile(file, bytes, size / 2, written);  // a full disk
  };
  noFlush.flushFile = [](HANDLE) -> BOOL { return FALSE; };
  noClose.closeFile = [](HANDLE file) -> BOOL {
    CloseHandle(file);
    return FALSE;
  };
  const Failure failures[] = {
      {"a short write", shortWrite, false, 0},
      {"a failed flush", noFlush, false, 0},
      {"a failed close", noClose, false, 0},
      {"a failed flush, with a variable", noFlush, false, kTextVariable},
      {"the destination a folder", real, true, 0},
      {"the destination a folder, with a variable", real, true, kTextVariable},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove_all(folder_.PathOf("data.bin"));
    if (f.destinationAFolder) {
      std::filesystem::create_directories(folder_.PathOf("data.bin/inside"));
    } else {
      folder_.Write("data.bin", "old");
    }
    FlushPathCache();
    WriteTextVariable(*TheVariableStore, kTextVariable, "before");
    Seam<FileReplaceSteps>::Override failing(FileReplaceSeam, f.steps);
    const size_t banners = banner_.Banners().size();
    ASSERT_TRUE(StartDownload(TheOne(), server_.Url("/data.bin"), "", false, f.variableId));
    ASSERT_TRUE(StepToTheEnd());
    EXPECT_EQ(SystemVariable(48), -1);
    ASSERT_EQ(banner_.Banners().size(), banners + 1);
    EXPECT_EQ(Banners().back(), Interrupted("data.bin"));
    EXPECT_EQ(ReadTextVariable(*TheVariableStore, kTextVariable), "before");
    if (f.destinationAFolder) {
      EXPECT_TRUE(std::filesystem::is_directory(folder_.PathOf("data.bin/inside")));
      EXPECT_EQ(folder_.Read("data.bin_tmp"), body);
    } else {
      EXPECT_EQ(folder_.Read("data.bin"), "old");
    }
  }
}

// The last step puts the file in place by renaming the temporary file: the
// destination is the very file the steps wrote (the same inode), so the
// step moves no bytes, where a copy would move the whole body (4 MiB here,
// four times what any other step reads). A file there is replaced. Where a
// rename cannot work (the destination on another disk) the file is copied
// and the temporary file deleted.
TEST_F(Download, TheLastStepRenamesTheFileIntoPlace) {
  const std::string body = Bytes(size_t{4} << 20);
  server_.Serve("/data.bin", {.body = body});
  // Whether the file in place is the one the steps wrote.
  const auto download = [&] {
    folder_.Write("Downloads/data.bin", "old");
    EXPECT_TRUE(StartDownload(TheOne(), server_.Url("/data.bin"), "Downloads\\", false, 0));
    struct stat temporary {};
    EXPECT_EQ(stat(folder_.PathOf("data.bin_tmp").c_str(), &temporary), 0);
    EXPECT_TRUE(StepToTheEnd());
    EXPECT_EQ(SystemVariable(48), 1);
    EXPECT_TRUE(folder_.Read("Downloads/data.bin") == body);
    EXPECT_FALSE(folder_.Exists("data.bin_tmp"));
    struct stat kept {};
    EXPECT_EQ(stat(folder_.PathOf("Downloads/data.bin").c_str(), &kept), 0);
    return kept.st_dev == temporary.st_dev && kept.st_ino == temporary.st_ino;
  };
  EXPECT_TRUE(download()) << "renamed, not copied";

  FileReplaceSteps acrossDisks = FileReplaceSeam.Get();
  acrossDisks.moveFile = [](const char*, const char*) -> BOOL { return FALSE; };
  Seam<FileReplaceSteps>::Override noRename(FileReplaceSeam, acrossDisks);
  EXPECT_FALSE(download()) << "copied";
  EXPECT_TRUE(banner_.Banners().empty());
}

// What reached the temporary file's write-back and its flush, recorded as
// the file's size at each call (the test thread alone makes them).
struct WriteBackRecord {
  std::vector<int64_t> started;
  std::vector<int64_t> flushed;
};
WriteBackRecord* writeBackRecord = nullptr;

int64_t FileSizeOf(HANDLE file) {
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  return static_cast<int64_t>((uint64_t{high} << 32) | low);
}

// The disk's write-back of the temporary file is started as the body is
// written, range after range in order, so that the flush of the last step
// finds at most one step's bytes not yet on their way to the disk, where it
// would otherwise write out the whole body in that one frame. A small
// download starts none.
TEST_F(Download, TheDiskWritesTheBodyOutAsItComes) {
  WriteBackRecord record;
  writeBackRecord = &record;
  FileReplaceSteps recording = FileReplaceSeam.Get();
  recording.startWriteBack = [](HANDLE file) {
    writeBackRecord->started.push_back(FileSizeOf(file));
    return FileReplaceSeam.Real().startWriteBack(file);
  };
  recording.flushFile = [](HANDLE file) {
    writeBackRecord->flushed.push_back(FileSizeOf(file));
    return FileReplaceSeam.Real().flushFile(file);
  };
  Seam<FileReplaceSteps>::Override recorded(FileReplaceSeam, recording);
  constexpr int64_t kStep = kMostDownloadStepBytes;
  for (const int64_t size : {6 * kStep + 12345, int64_t{100000}}) {
    SCOPED_TRACE(size);
    record = {};
    const std::string body = Bytes(static_cast<size_t>(size));
    server_.Serve("/data.bin", {.body = body});
    ASSERT_TRUE(StartDownload(TheOne(), server_.Url("/data.bin"), "", false, 0));
    ASSERT_TRUE(StepToTheEnd());
    EXPECT_EQ(SystemVariable(48), 1);
    EXPECT_TRUE(folder_.Read("data.bin") == body);
    EXPECT_EQ(record.flushed, std::vector<int64_t>{size}) << "one flush, of the whole body";
    if (size < kStep) {
      EXPECT_TRUE(record.started.empty());
      continue;
    }
    // Each range starts where the one before ended and is about a step's
    // bytes long; the last ends at most a step's bytes before the end.
    ASSERT_FALSE(record.started.empty());
    int64_t before = 0;
    for (const int64_t end : record.started) {
      EXPECT_GT(end, before);
      EXPECT_LE(end - before, 2 * kStep);
      before = end;
    }
    EXPECT_LE(size - record.started.back(), kStep);
  }
  writeBackRecord = nullptr;
}

// A text past its bound into a variable alone ends the download as it
// passes the bound, long before the announced end, having held memory of
// the bound's order, not of the body's; the variable keeps its value and
// the log says why.
TEST_F(Download, ATextPastItsBoundEndsADownloadIntoTheVariableAlone) {
  LogFolder log;
  CreateLogFile();
  const size_t sent = kMostDownloadTextBytes + 1;
  server_.Serve("/data.txt", {.body = std::string(sent, 't') + "more", .contentLength = "2147483647", .holds = {sent}});
  WriteTextVariable(*TheVariableStore, kTextVariable, "before");
  AllocationWatch watch;
  ASSERT_TRUE(StartDownload(TheOne(), server_.Url("/data.txt"), "", true, kTextVariable));
  ASSERT_TRUE(StepToTheEnd());
  EXPECT_LT(watch.MostHeld(), 4 * kMostDownloadTextBytes);
  EXPECT_EQ(SystemVariable(48), -1);
  EXPECT_EQ(Banners(), std::vector<std::vector<std::string>>{Interrupted("data.txt")});
  EXPECT_EQ(ReadTextVariable(*TheVariableStore, kTextVariable), "before");
  EXPECT_FALSE(folder_.Exists("data.txt"));
  EXPECT_NE(
      log.Read().find("Download: the text of data.txt is longer than 16 MiB; string variable 3000002 keeps its value"),
      std::string::npos);
}

TEST_F(Download, Https) {
  TestCertificate certificate(folder_.PathOf("certificate.pem"));
  TestHttpServer secure(&certificate);
  secure.Serve("/secure.bin", {.body = Bytes(5000)});
  // Not trusted: the open fails.
  ASSERT_TRUE(StartDownload(TheOne(), secure.Url("/secure.bin"), "", false, 0));
  EXPECT_EQ(SystemVariable(48), -1);
  ASSERT_EQ(Banners().size(), 1u);
  EXPECT_EQ(Banners()[0][0], FormatGameText(kDownloadFailed, "secure.bin"));

  environment_.Trust(certificate.PemPath());
  ASSERT_TRUE(StartDownload(TheOne(), secure.Url("/secure.bin"), "", false, 0));
  ASSERT_TRUE(StepToTheEnd());
  EXPECT_EQ(SystemVariable(48), 1);
  EXPECT_EQ(folder_.Read("secure.bin"), Bytes(5000));
}

// Variables 43-48 as the body comes in parts, on the game's clock: bytes
// received and announced, bytes per second, whole seconds passed and left.
TEST_F(Download, ProgressFrameByFrame) {
  server_.Serve("/data.bin", {.body = Bytes(3000), .holds = {1000, 2000}});
  ASSERT_TRUE(StartDownload(TheOne(), server_.Url("/data.bin"), "", false, 0));
  EXPECT_EQ(SystemVariable(48), 0);
  EXPECT_EQ(SystemVariable(43), 0);
  EXPECT_EQ(SystemVariable(44), 3000);

  struct Frame {
    uint32_t advanceMs;
    int32_t received, speed, elapsed, left;
  };
  const Frame frames[] = {
      {500, 1000, 1000, 0, 2},  // less than a second counts as one
      {2500, 2000, 666, 3, 1},  // 2000 bytes in 3 s; (3000 - 2000) / 666
  };
  for (const Frame& f : frames) {
    clock_.AdvanceMs(f.advanceMs);
    ASSERT_TRUE(StepUntil([&] { return SystemVariable(43) == f.received; }));
    EXPECT_EQ(SystemVariable(44), 3000);
    EXPECT_EQ(SystemVariable(45), f.speed);
    EXPECT_EQ(SystemVariable(46), f.elapsed);
    EXPECT_EQ(SystemVariable(47), f.left);
    EXPECT_EQ(SystemVariable(48), 0);
    // Nothing more arrives: a step ends at once, the download goes on.
    StepDownload(TheOne());
    EXPECT_EQ(SystemVariable(43), f.received);
    EXPECT_TRUE(TheOne().busy);
    server_.Release();
  }
  ASSERT_TRUE(StepToTheEnd());
  EXPECT_EQ(SystemVariable(43), 3000);
  EXPECT_EQ(SystemVariable(44), 3000);
  EXPECT_EQ(SystemVariable(48), 1);
}

// Game.ini's proxy: "NO" goes straight to the server whatever the
// environment names; a named proxy and its port carry the request whatever
// the environment bypasses; an empty one follows the environment.
TEST_F(Download, TheProxyOfGameIni) {
  TestHttpProxy proxy;
  server_.Serve("/data.bin", {.body = "through"});
  const std::string url = server_.Url("/data.bin");
  const std::string absolute = "GET " + url + " HTTP/1.1";
  auto download = [&] {
    std::filesystem::remove(folder_.PathOf("data.bin"));
    FlushPathCache();
    EXPECT_TRUE(StartDownload(TheOne(), url, "", false, 0));
    EXPECT_TRUE(StepToTheEnd());
    EXPECT_EQ(folder_.Read("data.bin"), "through");
  };

  environment_.SetVariable("http_proxy", proxy.Url());
  Proxy = "NO";
  ProxyPort = std::to_string(proxy.Port());
  download();
  EXPECT_TRUE(proxy.Requests().empty());
  EXPECT_EQ(server_.Requests().size(), 1u);

  Proxy = "";
  download();
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].requestLine, absolute);

  environment_.SetVariable("http_proxy", "");
  environment_.SetVariable("no_proxy", "127.0.0.1");
  Proxy = "127.0.0.1";
  download();
  ASSERT_EQ(proxy.Requests().size(), 2u);
  EXPECT_EQ(proxy.Requests()[1].requestLine, absolute);
  EXPECT_EQ(proxy.Requests()[1].Header("User-Agent"), "KARU RPG EDITOR");
  EXPECT_EQ(server_.Requests().size(), 3u);
  EXPECT_TRUE(banner_.Banners().empty());
}

}  // namespace

// The game's one download: a URL fetched into a file under the game folder
// or into a string variable, a little every frame. One game-wide object
// (TheDownloader); the download command starts it, the frame steps it, and
// the game sees its progress in system variables 43-48.
//
// StartDownload opens the URL and takes the announced length; each frame's
// StepDownload takes what has arrived (for at most 5 ms of the clock and
// kMostDownloadStepBytes, never waiting for the network) and writes it on
// into a temporary file in the game folder ("<name>_tmp", a new file of its
// own whatever stood under that name: CreateFreshFileA), holding no more
// than a small buffer, whatever length the server announced; the disk's
// write-back of the file is started as it grows, so that the flush at the
// end finds at most about a step's bytes still to write. Once the body is
// whole, the temporary file is written out and renamed over the
// destination (copied where a rename cannot work, across disks) and the
// string variable gets the body's text. Every failure is reported once on
// the error banner and leaves the downloader idle; the destination is never
// replaced by less than the whole body.
#pragma once

#include "platform/files/files.h"
#include "platform/net/wininet.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A step reads at most this much, even on a clock that stands still.
constexpr size_t kMostDownloadStepBytes = size_t{1} << 20;
// The most text a download gives a string variable (the body up to its
// first zero byte), held in memory until the body is whole. A string
// variable can hold more than a game can use of it (a message shows at most
// 1 MiB of text, a save keeps 64 KiB of a string), so the bound lies far
// beyond the texts games fetch (news, rankings, a list of files), while a
// body announced at up to 2 GiB costs memory of this order (a few times it
// at most, as the text grows and the variable takes its copy), not of its
// length. A longer text is not given: the variable keeps its value (a cut
// text would pass for the whole one), and a download into the variable
// alone fails with the interruption report; a file download goes on and is
// kept whole.
constexpr size_t kMostDownloadTextBytes = size_t{16} << 20;

struct Downloader {
  Downloader() = default;
  ~Downloader();  // closes the temporary file and ends a transfer under way
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  bool busy = false;
  std::string fileName;       // the last part of the URL
  std::string folder;         // the destination folder as the caller gave it
  bool intoVariable = false;  // no file is kept
  // System variable 48: -1 idle or failed, 0 transferring, 1 finished, -2
  // the server gave no length.
  int32_t status = -1;
  int32_t received = 0;         // system variable 43
  int32_t total = 0;            // 44: the announced length
  int32_t length = 0;           // the announced length the body is held to, whatever the game writes into 44
  int32_t speed = 0;            // 45: bytes per second
  uint32_t startTime = 0;       // the millisecond clock at the start
  int32_t elapsedSeconds = 0;   // 46
  int32_t secondsLeft = 0;      // 47
  int32_t variableId = 0;       // the string variable that receives the body; 0 or less: none
  std::string destinationPath;  // the game folder and the created folders, ending with a backslash
  std::string url;
  std::string temporaryFolder;  // the game folder
  HINTERNET session = nullptr;
  HINTERNET request = nullptr;
  HANDLE temporaryFile = INVALID_HANDLE_VALUE;
  int temporaryFileStatus = 0;  // negative: the temporary file failed
  int64_t arrived = 0;          // bytes of the body so far, whatever the game writes into 43
  std::string held;             // arrived and not yet written into the temporary file (a few KiB)
  int64_t written = 0;          // bytes written into the temporary file
  int64_t writeBackFrom = 0;    // the written bytes up to here are on their way to the disk
  std::string text;             // the string variable's text so far: the body up to its first zero byte
  // Growing until the zero byte comes (Whole) or it passes its bound
  // (TooLong: dropped, the variable keeps its value).
  enum class Text { Growing, Whole, TooLong } textState = Text::Growing;
};

// Starts a download. False when one is already running, or when the URL
// names no file (reported: "URLにファイル名が指定されていません"); true
// otherwise, also when the start failed and was reported. A folder text,
// file or temporary file that would lie outside the game folder
// (game_folder_writes.h) is reported as a temporary file that cannot be
// made, with that place as the banner's third line, before any folder is
// made or the server asked.
bool StartDownload(Downloader& downloader, const std::string& url, const std::string& folder, bool intoVariable,
                   int32_t variableId);
// Moves the running download on, once a frame; nothing when none runs.
void StepDownload(Downloader& downloader);
// Reports a failure on the error banner (line 2 and line 3 may be null) and
// lets go of the transfer, the held bytes and the temporary file, which
// stays on the disk; status -1.
void FinishDownload(Downloader& downloader, const std::string& line1, const char* line2, const char* line3);

// The file name a URL gives: the text after its last "/" (a query cut
// off), "index.htm" for a URL ending in "/"; empty when it names no file:
// no "/" after its first character, or a name that would leave the folder
// ("\", "." or "..").
std::string DownloadFileName(const std::string& url);

// System variables 43-48 of the downloader; -1 for another number.
int32_t GetDownloadVariable(const Downloader& downloader, int32_t number);
void SetDownloadVariable(Downloader& downloader, int32_t number, int32_t value);

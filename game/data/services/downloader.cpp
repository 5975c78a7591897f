#include "game/data/services/downloader.h"

#include "game/data/files/file_replace.h"
#include "game/data/files/game_folder_writes.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/game_text.h"
#include "game/data/services/download_texts.h"
#include "game/data/services/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/variables/variable_store.h"
#include "platform/kernel.h"
#include "platform/sjis.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kReadSize = 512;
// A step reads until this much of the clock has passed (at least one read).
constexpr DWORD kStepMilliseconds = 5;
// The body is held as it arrives; room for the announced length, up to
// this much, is made at the start (a length is only a promise).
constexpr size_t kFirstRoom = size_t{64} << 20;

// The announced length: decimal digits up to 2^31 - 1. Anything else is no
// length the body can be held to.
bool ParseLength(const char* text, int32_t* length) {
  int64_t value = 0;
  if (!*text) return false;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + (*c - '0');
    if (value > std::numeric_limits<int32_t>::max()) return false;
  }
  *length = static_cast<int32_t>(value);
  return true;
}

// A name that stays inside its folder: no backslash (a Shift-JIS character's
// second byte is no backslash), and not "." or "..".
bool NamesAFileInItsFolder(const std::string& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (IsSjisLeadByte(c) && i + 1 < name.size()) {
      ++i;
    } else if (c == '\\') {
      return false;
    }
  }
  return name != "." && name != "..";
}

// The folders the folder text names, each path under the game folder: every
// part of the text that ends with a backslash, added to the one before;
// text after the last backslash, and a text of one character or less, are
// left out.
std::vector<std::string> DestinationFolders(const std::string& folder) {
  std::vector<std::string> folders;
  if (folder.size() <= 1) return folders;
  std::string path = GameFolder;
  size_t partStart = 0;
  for (size_t i = 0; i < folder.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(folder[i]);
    if (IsSjisLeadByte(c) && i + 1 < folder.size()) {
      ++i;
      continue;
    }
    if (c != '\\') continue;
    const std::string part = folder.substr(partStart, i - partStart);
    partStart = i + 1;
    if (part.empty()) continue;
    path += "\\" + part;
    folders.push_back(path);
  }
  return folders;
}

// The first place the download would write (a folder it makes, the
// destination, the temporary file) that lies outside the game folder, or
// nothing. A folder that exists is only passed through; each folder to be
// made is asked, since a text may leave the game folder and come back
// ("..\\Other\\..\\Game\\").
const std::string* PlaceOutsideGameFolder(const std::vector<std::string>& places) {
  for (const std::string& place : places) {
    const DWORD attributes = GetFileAttributesA(place.c_str());
    const bool folderThere = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!folderThere && !MayWriteInGameFolder(place, "Download")) return &place;
  }
  return nullptr;
}

std::string TemporaryFileName(const Downloader& downloader) {
  return downloader.temporaryFolder + "\\" + downloader.fileName + "_tmp";
}

void ReportInterruption(Downloader& downloader) {
  FinishDownload(downloader, FormatGameText(kDownloadInterrupted, downloader.fileName.c_str()), kDownloadCheckLine,
                 nullptr);
}

void CloseInternetHandles(Downloader& downloader) {
  if (downloader.request) InternetCloseHandle(std::exchange(downloader.request, nullptr));
  if (downloader.session) InternetCloseHandle(std::exchange(downloader.session, nullptr));
}

void ReleaseData(Downloader& downloader) { std::string().swap(downloader.data); }

// Closes the temporary file; false when the close reported an error.
bool CloseTemporaryFile(Downloader& downloader) {
  if (downloader.temporaryFile == INVALID_HANDLE_VALUE) return true;
  return FileReplaceSeam->closeFile(std::exchange(downloader.temporaryFile, INVALID_HANDLE_VALUE));
}

// Writes the body into the temporary file, out to the disk, and closes it;
// false when any of it failed.
bool KeepInTemporaryFile(Downloader& downloader) {
  const FileReplaceSteps& steps = FileReplaceSeam.Get();
  constexpr size_t kMostPerWrite = size_t{1} << 30;
  std::string_view bytes = downloader.data;
  bool kept = true;
  while (kept && !bytes.empty()) {
    const DWORD size = static_cast<DWORD>(std::min(bytes.size(), kMostPerWrite));
    DWORD written = 0;
    kept = steps.writeFile(downloader.temporaryFile, bytes.data(), size, &written) && written == size;
    bytes.remove_prefix(size);
  }
  kept = kept && steps.flushFile(downloader.temporaryFile);
  const bool closed = CloseTemporaryFile(downloader);
  downloader.temporaryFileStatus = kept && closed ? 0 : -1;
  return kept && closed;
}

// The whole body arrived: into the variable, into the file, and the
// downloader idle. A body shorter than announced, or one that could not be
// kept, is reported as an interruption and the destination stays as it was.
void CompleteDownload(Downloader& downloader) {
  if (downloader.data.size() != static_cast<size_t>(downloader.length)) return ReportInterruption(downloader);
  if (downloader.variableId > 0) {
    // As text: up to its first zero byte.
    WriteTextVariable(*TheVariableStore, downloader.variableId, std::string(downloader.data.c_str()));
  }
  if (!downloader.intoVariable && !KeepInTemporaryFile(downloader)) return ReportInterruption(downloader);
  ReleaseData(downloader);
  CloseTemporaryFile(downloader);
  CloseInternetHandles(downloader);
  downloader.received = downloader.total = downloader.length;
  downloader.busy = false;
  downloader.status = 1;
  const std::string temporary = TemporaryFileName(downloader);
  if (!downloader.intoVariable) {
    const std::string destination = downloader.destinationPath + "\\" + downloader.fileName;
    if (!CopyFileA(temporary.c_str(), destination.c_str(), FALSE)) return ReportInterruption(downloader);
  }
  DeleteFileA(temporary.c_str());
  SetCurrentDirectoryA(GameFolder.c_str());
}

}  // namespace

Downloader::~Downloader() {
  if (temporaryFile != INVALID_HANDLE_VALUE) CloseHandle(temporaryFile);
  CloseInternetHandles(*this);
}

std::string DownloadFileName(const std::string& url) {
  const std::string path = url.substr(0, url.find('?'));
  if (path.size() == 1) return "index.htm";
  for (size_t i = path.size(); i-- > 1;) {
    if (path[i] != '/') continue;
    const std::string name = path.substr(i + 1);
    if (name.empty()) return "index.htm";
    return NamesAFileInItsFolder(name) ? name : "";
  }
  return "";
}

bool StartDownload(Downloader& downloader, const std::string& url, const std::string& folder, bool intoVariable,
                   int32_t variableId) {
  if (downloader.busy) return false;
  downloader.busy = true;
  downloader.intoVariable = intoVariable;
  downloader.url = url;
  downloader.folder = folder;
  downloader.fileName = DownloadFileName(url);
  if (downloader.fileName.empty()) {
    FinishDownload(downloader, kDownloadNoFileName, FormatGameText(kDownloadNoFileNameUrl, url.c_str()).c_str(),
                   nullptr);
    return false;
  }
  std::vector<std::string> places = DestinationFolders(folder);
  downloader.destinationPath = (places.empty() ? GameFolder : places.back()) + "\\";
  downloader.temporaryFolder = GameFolder;
  const std::string temporary = TemporaryFileName(downloader);
  places.push_back(downloader.destinationPath + "\\" + downloader.fileName);
  places.push_back(temporary);
  if (const std::string* outside = PlaceOutsideGameFolder(places)) {
    // Refused as a file that cannot be made, before anything is made or asked for.
    FinishDownload(downloader, kDownloadTempFileFailed, kDownloadCheckAccess, outside->c_str());
    return true;
  }
  for (size_t i = 0; i + 2 < places.size(); ++i) CreateDirectoryA(places[i].c_str());
  SetCurrentDirectoryA(GameFolder.c_str());
  downloader.variableId = variableId;
  downloader.startTime = timeGetTime();
  downloader.received = 0;

  DWORD access = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy;
  if (Proxy == "NO") {
    access = INTERNET_OPEN_TYPE_DIRECT;
  } else if (!Proxy.empty()) {
    access = INTERNET_OPEN_TYPE_PROXY;
    proxy = Proxy + ":" + ProxyPort;
  }

  downloader.temporaryFile = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS);
  downloader.temporaryFileStatus = downloader.temporaryFile == INVALID_HANDLE_VALUE ? -1 : 0;
  if (downloader.temporaryFileStatus < 0) {
    // The download stays busy: the next step ends it with the interruption report.
    ShowErrorBanner(kDownloadTempFileFailed, kDownloadCheckAccess, temporary);
    return true;
  }
  const std::string failed = FormatGameText(kDownloadFailed, downloader.fileName.c_str());
  downloader.session = InternetOpenA(kDownloadAgent, access, proxy.empty() ? nullptr : proxy.c_str(), nullptr, 0);
  if (!downloader.session) {
    FinishDownload(downloader, failed, kDownloadNoConnection, url.c_str());
    return true;
  }
  downloader.request = InternetOpenUrlA(downloader.session, url.c_str(), kDownloadAcceptHeader, 0xFFFFFFFFu,
                                        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  if (!downloader.request) {
    FinishDownload(downloader, failed, kDownloadNoConnection, FormatGameText(kDownloadUrlLine, url.c_str()).c_str());
    return true;
  }
  char length[1024];
  DWORD size = sizeof length;
  const bool known = HttpQueryInfoA(downloader.request, HTTP_QUERY_CONTENT_LENGTH, length, &size, nullptr) &&
                     ParseLength(length, &downloader.length);
  downloader.total = known ? downloader.length : 0;
  downloader.received = 0;
  if (!known) {
    FinishDownload(downloader, FormatGameText(kDownloadNotDownloaded, downloader.fileName.c_str()), kDownloadBadAddress,
                   url.c_str());
    downloader.status = -2;
    return true;
  }
  downloader.data.clear();
  downloader.data.reserve(std::min(static_cast<size_t>(downloader.length), kFirstRoom));
  downloader.status = 0;
  return true;
}

void StepDownload(Downloader& downloader) {
  if (!downloader.busy) return;
  const DWORD stepStart = timeGetTime();
  for (;;) {
    if (downloader.temporaryFileStatus < 0 || !downloader.request) return ReportInterruption(downloader);
    char buffer[kReadSize];
    DWORD got = 0;
    if (!InternetReadFile(downloader.request, buffer, kReadSize, &got)) {
      if (GetLastError() == ERROR_IO_PENDING) break;  // nothing more has arrived: this frame's step ends
      return ReportInterruption(downloader);
    }
    if (got == 0) return CompleteDownload(downloader);
    // A body longer than announced is no body the length describes.
    if (got > static_cast<size_t>(downloader.length) - downloader.data.size()) return ReportInterruption(downloader);
    downloader.data.append(buffer, got);
    downloader.received = static_cast<int32_t>(static_cast<uint32_t>(downloader.received) + got);
    if (timeGetTime() - stepStart >= kStepMilliseconds) break;
  }
  downloader.status = 0;
  downloader.elapsedSeconds = static_cast<int32_t>((timeGetTime() - downloader.startTime) / 1000);
  downloader.speed = downloader.received / std::max(downloader.elapsedSeconds, 1);
  // 43-47 are the game's to write too: computed without overflow whatever they hold.
  downloader.secondsLeft =
      static_cast<int32_t>((int64_t{downloader.total} - downloader.received) / std::max(downloader.speed, 1));
}

void FinishDownload(Downloader& downloader, const std::string& line1, const char* line2, const char* line3) {
  downloader.status = -1;
  downloader.busy = false;
  ReleaseData(downloader);
  CloseTemporaryFile(downloader);
  CloseInternetHandles(downloader);
  ShowErrorBanner(line1, line2 ? line2 : "", line3 ? line3 : "");
  SetCurrentDirectoryA(GameFolder.c_str());
}

int32_t GetDownloadVariable(const Downloader& downloader, int32_t number) {
  switch (number) {
    case 43: return downloader.received;
    case 44: return downloader.total;
    case 45: return downloader.speed;
    case 46: return downloader.elapsedSeconds;
    case 47: return downloader.secondsLeft;
    case 48: return downloader.status;
    default: return -1;
  }
}

void SetDownloadVariable(Downloader& downloader, int32_t number, int32_t value) {
  switch (number) {
    case 43: downloader.received = value; break;
    case 44: downloader.total = value; break;
    case 45: downloader.speed = value; break;
    case 46: downloader.elapsedSeconds = value; break;
    case 47: downloader.secondsLeft = value; break;
    case 48: downloader.status = value; break;
    default: break;
  }
}

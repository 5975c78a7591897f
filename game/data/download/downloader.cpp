#include "game/data/download/downloader.h"

#include "game/data/download/download_texts.h"
#include "game/data/files/file_replace.h"
#include "game/data/files/game_folder_writes.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/utilities/game_log.h"
#include "game/data/variables/variable_store.h"
#include "platform/kernel/kernel.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kReadSize = 512;
// A step reads until this much of the clock has passed (at least one read),
// or kMostDownloadStepBytes have come.
constexpr DWORD kStepMilliseconds = 5;
constexpr size_t kMostReadsPerStep = kMostDownloadStepBytes / kReadSize;
// What arrived is written into the temporary file once this much is held,
// and at the end of every step.
constexpr size_t kHeldBytes = size_t{64} << 10;
// Once this much more has been written into the temporary file, the disk's
// write-back of it is started (StartFileWriteBack), so that the disk keeps
// close behind the network and the flush at the end has less than this
// still to start (as much as one step reads at most) where it would
// otherwise write out the whole body in one frame. A download shorter than
// this makes no such call.
constexpr int64_t kWriteBackBytes = kMostDownloadStepBytes;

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

void ReleaseData(Downloader& downloader) {
  std::string().swap(downloader.held);
  std::string().swap(downloader.text);
}

// Closes the temporary file; false when the close reported an error.
bool CloseTemporaryFile(Downloader& downloader) {
  if (downloader.temporaryFile == INVALID_HANDLE_VALUE) return true;
  return FileReplaceSeam->closeFile(std::exchange(downloader.temporaryFile, INVALID_HANDLE_VALUE));
}

// Writes the held bytes into the temporary file, and starts the disk's
// write-back of what was written once there is a range's worth of it;
// false (the file marked failed) when the write was refused or short.
bool WriteHeld(Downloader& downloader) {
  if (downloader.held.empty()) return true;
  const DWORD size = static_cast<DWORD>(downloader.held.size());
  DWORD written = 0;
  const bool kept =
      FileReplaceSeam->writeFile(downloader.temporaryFile, downloader.held.data(), size, &written) && written == size;
  downloader.held.clear();
  if (!kept) {
    downloader.temporaryFileStatus = -1;
    return false;
  }
  downloader.written += size;
  if (downloader.written - downloader.writeBackFrom >= kWriteBackBytes) {
    // Only a head start: what could not be started, the flush at the end writes.
    FileReplaceSeam->startWriteBack(downloader.temporaryFile);
    downloader.writeBackFrom = downloader.written;
  }
  return true;
}

// Takes the bytes of one read into the variable's text (up to the body's
// first zero byte). A text past its bound is dropped, and logged; false
// when that leaves the download nothing to give (into the variable alone).
bool TakeText(Downloader& downloader, const char* bytes, size_t size) {
  using Text = Downloader::Text;
  if (downloader.variableId <= 0 || downloader.textState != Text::Growing) return true;
  const void* zero = std::memchr(bytes, '\0', size);
  const size_t part = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : size;
  if (part <= kMostDownloadTextBytes - downloader.text.size()) {
    downloader.text.append(bytes, part);
    if (zero) downloader.textState = Text::Whole;
    return true;
  }
  downloader.textState = Text::TooLong;
  std::string().swap(downloader.text);
  WriteGameLog(FormatGameText(kDownloadTextTooLongLog, downloader.fileName.c_str(),
                              static_cast<int>(kMostDownloadTextBytes >> 20), downloader.variableId));
  return !downloader.intoVariable;
}

// Takes the bytes of one read into the variable's text and into the held
// buffer, which is written on once it is full. False when they cannot be
// taken: more than the announced length, a text past its bound with no file
// to keep, a failed write.
bool TakeBody(Downloader& downloader, const char* bytes, size_t size) {
  // A body longer than announced is no body the length describes.
  if (size > static_cast<uint64_t>(downloader.length - downloader.arrived)) return false;
  if (!TakeText(downloader, bytes, size)) return false;
  if (!downloader.intoVariable) {
    downloader.held.append(bytes, size);
    if (downloader.held.size() >= kHeldBytes && !WriteHeld(downloader)) return false;
  }
  downloader.arrived += static_cast<int64_t>(size);
  downloader.received = static_cast<int32_t>(static_cast<uint32_t>(downloader.received) + size);
  return true;
}

// Writes what is still held, out to the disk, and closes the temporary
// file; false when any of it failed.
bool KeepInTemporaryFile(Downloader& downloader) {
  const bool kept = WriteHeld(downloader) && FileReplaceSeam->flushFile(downloader.temporaryFile);
  const bool closed = CloseTemporaryFile(downloader);
  downloader.temporaryFileStatus = kept && closed ? 0 : -1;
  return kept && closed;
}

// Puts the kept temporary file in the destination's place, replacing a file
// there: renamed, at once whatever its size; where a rename cannot work
// (the destination on another disk) copied, whole before it replaces the
// destination, and then deleted. False, the destination as it was and the
// temporary file kept, when neither can.
bool PutInPlace(const std::string& temporary, const std::string& destination) {
  if (FileReplaceSeam->moveFile(temporary.c_str(), destination.c_str())) return true;
  if (!CopyFileA(temporary.c_str(), destination.c_str(), FALSE)) return false;
  DeleteFileA(temporary.c_str());
  return true;
}

// The whole body arrived: the file kept, the variable given its text, and
// the downloader idle. A body shorter than announced, or one that could not
// be kept or put in place, is reported as an interruption; the destination
// and the variable stay as they were.
void CompleteDownload(Downloader& downloader) {
  if (downloader.arrived != downloader.length) return ReportInterruption(downloader);
  if (!downloader.intoVariable && !KeepInTemporaryFile(downloader)) return ReportInterruption(downloader);
  CloseTemporaryFile(downloader);
  CloseInternetHandles(downloader);
  downloader.received = downloader.total = downloader.length;
  downloader.busy = false;
  downloader.status = 1;
  const std::string temporary = TemporaryFileName(downloader);
  if (downloader.intoVariable) {
    DeleteFileA(temporary.c_str());
  } else if (!PutInPlace(temporary, downloader.destinationPath + "\\" + downloader.fileName)) {
    return ReportInterruption(downloader);
  }
  // Only now that the file is in place: a download reported as interrupted
  // leaves the variable as it was.
  if (downloader.variableId > 0 && downloader.textState != Downloader::Text::TooLong) {
    WriteTextVariable(*TheVariableStore, downloader.variableId, downloader.text);
  }
  ReleaseData(downloader);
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

  downloader.temporaryFile = CreateFreshFileA(temporary.c_str());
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
  downloader.arrived = 0;
  downloader.written = downloader.writeBackFrom = 0;
  downloader.held.clear();
  downloader.held.reserve(kHeldBytes + kReadSize);
  downloader.text.clear();
  downloader.textState = Downloader::Text::Growing;
  downloader.status = 0;
  return true;
}

void StepDownload(Downloader& downloader) {
  if (!downloader.busy) return;
  const DWORD stepStart = timeGetTime();
  for (size_t reads = 1;; ++reads) {
    if (downloader.temporaryFileStatus < 0 || !downloader.request) return ReportInterruption(downloader);
    char buffer[kReadSize];
    DWORD got = 0;
    if (!InternetReadFile(downloader.request, buffer, kReadSize, &got)) {
      if (GetLastError() == ERROR_IO_PENDING) break;  // nothing more has arrived: this frame's step ends
      return ReportInterruption(downloader);
    }
    if (got == 0) return CompleteDownload(downloader);
    if (!TakeBody(downloader, buffer, got)) return ReportInterruption(downloader);
    if (reads >= kMostReadsPerStep || timeGetTime() - stepStart >= kStepMilliseconds) break;
  }
  // The file holds all that arrived by the end of every step.
  if (!WriteHeld(downloader)) return ReportInterruption(downloader);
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

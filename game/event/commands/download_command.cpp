// The download command (260): starts the game's one download of a URL into
// a folder under the game folder and, or only, into a string variable. The
// event goes on at once; the download runs a little every frame.
#include "game/data/download/download_texts.h"
#include "game/data/download/downloader.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/command_text.h"

namespace {

constexpr int32_t kKeepNoFile = 0x1;  // int 1 bit 0: the body goes only to the variable

// Text 0 the URL, text 1 the folder (both with their variable codes put
// in), int 2 the string variable. A request while a download runs is
// dropped with a banner naming the URL as written; a URL that names no file
// is reported by the downloader alone.
bool CmdDownload(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const std::string url = ExpandCommandText(interpreter, args.Text(0), true);
  const std::string folder = ExpandCommandText(interpreter, args.Text(1), true);
  Downloader& downloader = *TheDownloader;
  const bool running = downloader.busy;
  if (!StartDownload(downloader, url, folder, (args.Int(1) & kKeepNoFile) != 0, args.Int(2)) && running) {
    ShowErrorBanner(kDownloadStillRunning, args.Text(0), "");
  }
  return true;
}

}  // namespace

void RegisterDownloadCommand(CommandTable& table) {
  table.Register(kCmdDownload, "CmdDownload", CommandKind::kReturns, CmdDownload);
}

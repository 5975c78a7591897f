// Fuzzes an HTTP response as a download receives it: a server on 127.0.0.1
// sends the input as the whole answer to every request and closes, and the
// game's download runs frame by frame, into a file and a string variable,
// until it ends (within ten seconds of real time, or the input is kept). A
// download that ends well keeps a file of its announced length whose text
// the variable holds; one that fails keeps none.
#include "game/data/download/downloader.h"
#include "game/data/files/game_ini.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/variables/variable_store.h"
#include "platform/files/path_resolver.h"
#include "tests/support/servers/download_environment.h"
#include "tests/support/servers/loopback_server.h"
#include "tools/fuzz/fuzz_support.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

constexpr int32_t kTextVariable = 3000000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string response(reinterpret_cast<const char*>(data), size);
  LoopbackServer server([&](LoopbackConnection& connection) {
    std::string request;
    if (connection.ReadHeaders(&request)) connection.Write(response);
  });
  const TempGameFolder& folder = FuzzFolder();
  std::filesystem::remove(folder.PathOf("data.bin"));
  FlushPathCache();
  const FreshGameState state;
  GameFolder = DiskPathToSjis(folder.Path());
  Proxy = "NO";
  DownloadEnvironment environment;
  environment.SetTimeouts(2000, 2000);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/data.bin";
  WithinCost(size, [&] {
    Downloader downloader;
    StartDownload(downloader, url, "", false, kTextVariable);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (downloader.busy) {
      if (std::chrono::steady_clock::now() > deadline) __builtin_trap();
      StepDownload(downloader);
      std::this_thread::yield();
    }
    const bool kept = folder.Exists("data.bin");
    if (kept != (downloader.status == 1)) __builtin_trap();
    if (!kept) return;
    const std::string bytes = folder.Read("data.bin");
    if (bytes.size() != static_cast<size_t>(downloader.total)) __builtin_trap();
    if (ReadTextVariable(*TheVariableStore, kTextVariable) != bytes.c_str()) __builtin_trap();
  });
  return 0;
}

// A 10 MiB download from a local server (127.0.0.1) into a file of the game
// folder: StartDownload and back-to-back StepDownload calls until the file
// is in place (held in memory, written to the temporary file and out to the
// disk, copied beside the destination, written out, renamed, the temporary
// file deleted), against curl's own easy transfer of the same URL into a
// file, timed in the same run. Counters: x_curl, the download's time against
// curl's; x_curl_fsync, against curl's transfer with the file written out to
// the disk at its end.
#include "bench/bench_folder.h"
#include "game/data/download/downloader.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "platform/files/files.h"
#include "tests/support/servers/http_test_server.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

constexpr size_t kBodySize = size_t{10} << 20;

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// curl's easy transfer of the URL into the file, written out to the disk
// at the end when asked.
void CurlToFile(const std::string& url, const std::string& path, bool writeOut) {
  FILE* file = std::fopen(path.c_str(), "wb");
  CURL* easy = curl_easy_init();
  if (!file || !easy) throw std::runtime_error("curl set-up");
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
  const CURLcode result = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  std::fflush(file);
  if (writeOut) fsync(fileno(file));
  std::fclose(file);
  if (result != CURLE_OK) throw std::runtime_error("curl transfer failed");
}

void BM_DownloadToFile(benchmark::State& state) {
  const Seam<ErrorBannerShow>::Override noBanner(ErrorBannerSeam,
                                                 {.showErrorBanner = [](const ErrorBannerLayout& layout) {
                                                   throw std::runtime_error("download failed: " + layout.lines[0]);
                                                 }});
  BenchFolder folder;
  GameFolder = folder.Path() + "/";
  std::string body(kBodySize, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + i / 4099);
  TestHttpServer server;
  server.Serve("/big.bin", {.body = body});
  const std::string url = server.Url("/big.bin");
  Downloader& downloader = TheDownloader.Build();

  double download = 0, curl = 0, curlWrittenOut = 0;
  for (auto _ : state) {
    const double seconds = SecondsOf([&] {
      StartDownload(downloader, url, "", false, 0);
      while (downloader.busy) StepDownload(downloader);
    });
    if (downloader.status != 1) throw std::runtime_error("the download did not finish");
    download += seconds;
    state.SetIterationTime(seconds);
    curl += SecondsOf([&] { CurlToFile(url, folder.Path() + "/curl.bin", false); });
    curlWrittenOut += SecondsOf([&] { CurlToFile(url, folder.Path() + "/curl.bin", true); });
    std::filesystem::remove(folder.Path() + "/big.bin");
    FlushPathCache();
  }
  TheDownloader.TearDown();
  GameFolder.clear();
  state.counters["x_curl"] = download / curl;
  state.counters["x_curl_fsync"] = download / curlWrittenOut;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

}  // namespace

BENCHMARK(BM_DownloadToFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Reading a 64 MiB file in fixed chunks through the plain file set, with and
// without a file-access thread (read cache on), each against a plain read()
// loop over the same file with the same chunk size, timed in the same run.
// The counter "x_read" is the ratio of the engine's time to read()'s time.
#include "bench/bench_folder.h"
#include "engine/core/files/plain_files.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileSize = size_t{64} << 20;

// Made once in a folder of its own; removed at exit.
const std::string& BenchFile() {
  static const BenchFolder folder;
  static const std::string path = [] {
    std::string name = folder.Path() + "/read.bin";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) std::abort();
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + 7);
    for (size_t written = 0; written < kFileSize; written += block.size())
      if (write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::abort();
    close(fd);
    return name;
  }();
  return path;
}

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t ReadWithPosix(std::vector<char>& buffer) {
  const int fd = open(BenchFile().c_str(), O_RDONLY);
  size_t total = 0;
  for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<size_t>(n);
  close(fd);
  return total;
}

size_t ReadWithPlainSet(std::vector<char>& buffer, int readCache) {
  const int file = OpenPlainFile(BenchFile().c_str(), readCache, 1, 0);
  size_t total = 0;
  for (size_t n; (n = ReadPlainFile(buffer.data(), 1, buffer.size(), file)) > 0;) total += n;
  ClosePlainFile(file);
  return total;
}

void Run(benchmark::State& state, int readCache) {
  std::vector<char> buffer(static_cast<size_t>(state.range(0)));
  ReadWithPosix(buffer);  // warm the page cache
  double engine = 0, reference = 0;
  for (auto _ : state) {
    size_t got = 0;
    const double seconds = SecondsOf([&] { got = ReadWithPlainSet(buffer, readCache); });
    reference += SecondsOf([&] { benchmark::DoNotOptimize(ReadWithPosix(buffer)); });
    if (got != kFileSize) state.SkipWithError("short read");
    engine += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_read"] = engine / reference;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_PlainFileSet(benchmark::State& state) { Run(state, 0); }
void BM_FileAccessThreadCached(benchmark::State& state) { Run(state, 1); }

BENCHMARK(BM_PlainFileSet)->Arg(4096)->Arg(65536)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileAccessThreadCached)->Arg(4096)->Arg(65536)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Reading a 16 MiB archive entry whole, stored and compressed, through the
// archive-aware file set, against reading the same bytes whole from a plain
// file through the plain set, timed in the same run. The counter
// "x_plain_file" is the ratio of the archive read's time to the plain read's.
#include "bench/bench_archives.h"
#include "bench/bench_folder.h"
#include "engine/core/files/file_table.h"
#include "engine/core/files/plain_files.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/byte_writer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kEntrySize = size_t{16} << 20;
constexpr char kKey[] = "BenchKey1234";

// Text-like bytes: words from a small vocabulary with random choices, so the
// compressed entry is about a third of its size.
std::string EntryBytes() {
  static const char* words[] = {"map ",    "event ", "picture ", "sound ",           "variable ",
                                "common ", "hero ",  "window ",  "\x83\x41\x83\x43", "\r\n"};
  std::mt19937 rng(7);
  std::string bytes;
  bytes.reserve(kEntrySize + 16);
  while (bytes.size() < kEntrySize) {
    bytes += words[rng() % 10];
    if (rng() % 4 == 0) bytes += static_cast<char>(rng());
  }
  bytes.resize(kEntrySize);
  return bytes;
}

// The game folder: Data.karu with the entry stored and compressed, and the
// same bytes as a plain file. Made once; removed at exit.
const std::string& GameFolder() {
  static const BenchFolder folder;
  static const bool made = [] {
    const std::string& path = folder.Path();
    std::string bytes = EntryBytes();
    ArchiveWriter writer({.version = 3, .keyString = std::string(kKey)});
    writer.AddFile("Stored.bin", bytes, false);
    writer.AddFile("Packed.bin", bytes, true);
    writer.WriteTo(path + "/Data.karu");
    WriteFixtureFile(path + "/Plain.bin", bytes);
    UseArchivesIn(path, kKey);
    return true;
  }();
  (void)made;
  return folder.Path();
}

double SecondsOf(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t ReadWhole(const FileFunctionTable& set, const char* name, std::vector<char>& buffer) {
  int file = set.open(name, 0, 1, 0);
  if (!file) return 0;
  size_t got = set.read(buffer.data(), 1, buffer.size(), file);
  set.close(file);
  return got;
}

void Run(benchmark::State& state, const char* entry) {
  GameFolder();
  std::vector<char> buffer(kEntrySize);
  ReadWhole(kPlainFileSet, "Plain.bin", buffer);  // warm the page cache
  double archive = 0, plain = 0;
  for (auto _ : state) {
    size_t got = 0;
    const double seconds = SecondsOf([&] { got = ReadWhole(GetBuiltInFileSet(0), entry, buffer); });
    plain += SecondsOf([&] { benchmark::DoNotOptimize(ReadWhole(kPlainFileSet, "Plain.bin", buffer)); });
    if (got != kEntrySize) state.SkipWithError("short read");
    archive += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["x_plain_file"] = archive / plain;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}

void BM_ArchiveEntryStored(benchmark::State& state) { Run(state, "Data\\Stored.bin"); }
void BM_ArchiveEntryCompressed(benchmark::State& state) { Run(state, "Data\\Packed.bin"); }

}  // namespace

BENCHMARK(BM_ArchiveEntryStored)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveEntryCompressed)->UseManualTime()->Unit(benchmark::kMillisecond);

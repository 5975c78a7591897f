// Opening and closing a file by a wrong-case four-level Windows path, with a
// cold folder cache (flushed every time) and a warm one, and by the same path
// in the disk's own case, against open() and close() of the exact disk path.
// Each figure's "x_open" counter is its time per open divided by that of
// open()/close(), measured in the same run.
#include "bench/bench_folder.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct Tree {
  std::string root;
  std::string exact;      // disk path of the file
  std::string exactCase;  // relative Windows path, in the disk's own case
  std::string wrongCase;  // relative Windows path, every component in the wrong case
  std::string absolute;   // the same from the root, as a full path is built
  double openNanoseconds = 0;
};

double PosixOpenNanoseconds(const std::string& path) {
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20000; ++i) close(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / 20000);
  }
  return best;
}

// Four folders deep, each with 64 other entries beside the path; made once
// in a folder of its own, removed at exit.
const Tree& TheTree() {
  static const BenchFolder folder;
  static const Tree tree = [] {
    Tree t;
    t.root = folder.Path();
    std::string folder = t.root;
    for (const char* level : {"Alpha", "Beta", "Gamma", "Delta"}) {
      for (int i = 0; i < 64; ++i) std::ofstream(folder + "/Other" + std::to_string(i) + ".dat") << i;
      folder += std::string("/") + level;
      std::filesystem::create_directory(folder);
    }
    t.exact = folder + "/File.dat";
    std::ofstream(t.exact) << "content";
    t.exactCase = "Alpha\\Beta\\Gamma\\Delta\\File.dat";
    t.wrongCase = "alpha\\BETA\\gamma\\DELTA\\file.DAT";
    t.absolute = t.root + "\\" + t.wrongCase;
    SetCurrentDirectoryA(t.root.c_str());
    // Let the new folders age past the moment in which a listing is not trusted.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    t.openNanoseconds = PosixOpenNanoseconds(t.exact);
    return t;
  }();
  return tree;
}

void ReportRatio(benchmark::State& state, double seconds) {
  const double perOpen = seconds * 1e9 / static_cast<double>(state.iterations());
  state.counters["x_open"] = perOpen / TheTree().openNanoseconds;
}

template <typename Step>
void Run(benchmark::State& state, Step step) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ReportRatio(state, took.count());
}

void OpenAndClose(const std::string& name) {
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) std::abort();
  CloseHandle(file);
}

void BM_PosixOpenExactPath(benchmark::State& state) {
  const Tree& tree = TheTree();
  Run(state, [&] { close(open(tree.exact.c_str(), O_RDONLY | O_CLOEXEC)); });
}

// Opens by one of the tree's Windows names after a first open filled the cache.
void BM_OpenWarm(benchmark::State& state, std::string Tree::*name) {
  const std::string& path = TheTree().*name;
  OpenAndClose(path);
  Run(state, [&] { OpenAndClose(path); });
}

void BM_OpenWrongCaseCold(benchmark::State& state) {
  const Tree& tree = TheTree();
  Run(state, [&] {
    FlushPathCache();
    OpenAndClose(tree.wrongCase);
  });
}

BENCHMARK(BM_PosixOpenExactPath);
BENCHMARK_CAPTURE(BM_OpenWarm, wrong_case, &Tree::wrongCase);
BENCHMARK_CAPTURE(BM_OpenWarm, wrong_case_absolute, &Tree::absolute);
BENCHMARK_CAPTURE(BM_OpenWarm, exact_case, &Tree::exactCase);
BENCHMARK(BM_OpenWrongCaseCold);

}  // namespace

// Shift-JIS to UTF-8 of a 40-character text (Japanese and ASCII), against
// one iconv descriptor opened once and reused for the same conversion, timed
// in the same run. The counter "x_reused_iconv" is the ratio of
// SjisToUtf8's time to the reused descriptor's.
#include "platform/sjis.h"

#include <benchmark/benchmark.h>

#include <iconv.h>
#include <chrono>
#include <string>

namespace {

// 30 double-byte characters and 10 ASCII ones: "ゲームの設定を読み込みました。"
// twice over, and "Save01.dat".
const std::string& Text() {
  static const std::string text =
      "\x83\x51\x81\x5B\x83\x80\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5"
      "\x82\xBD\x81\x42\x83\x51\x81\x5B\x83\x80\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD"
      "\x82\xDC\x82\xB5\x82\xBD\x81\x42Save01.dat";
  return text;
}

std::string WithReusedDescriptor(iconv_t cd, const std::string& in) {
  std::string out;
  out.reserve(in.size() * 3 / 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[512];
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  out.append(buffer, dst - buffer);
  return out;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_SjisToUtf8(benchmark::State& state) {
  const std::string& text = Text();
  const iconv_t cd = iconv_open("UTF-8", "CP932");
  if (WithReusedDescriptor(cd, text) != SjisToUtf8(text)) state.SkipWithError("the conversions differ");
  double ours = 0, reference = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(SjisToUtf8(text));
    const auto middle = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(WithReusedDescriptor(cd, text));
    ours += Seconds(middle - start);
    reference += Seconds(std::chrono::steady_clock::now() - middle);
  }
  iconv_close(cd);
  state.counters["x_reused_iconv"] = ours / reference;
}
BENCHMARK(BM_SjisToUtf8)->Unit(benchmark::kMicrosecond);

}  // namespace

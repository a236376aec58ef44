// World-script reading speed: the parser over a 32 MB script of mixed values,
// text and tagged binary, beside a raw pass over the same bytes and a plain
// strtol/strtof tokenizer of the text, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/world_writer.h"
#include "world/CFWorldFileParser.h"

namespace {
// One node-like record after another: a keyword, a name, ints, hex words and floats.
const tools::WorldScriptWriter& script() {
  static tools::WorldScriptWriter w = [] {
    tools::WorldScriptWriter s;
    s.comment("benchmark world");
    uint32_t x = 1;
    for (int i = 0; i < 660000; ++i) {
      x = x * 1664525u + 1013904223u;
      s.keyword("NODE").token("node_" + std::to_string(i)).integer(static_cast<int32_t>(x % 1000));
      s.hex8(x).real(static_cast<float>(x % 10000) * 0.25f).real(-1.5f).integer(i % 7).newline();
    }
    return s;
  }();
  return w;
}
const std::vector<uint8_t>& textScript() {
  static std::vector<uint8_t> bytes = script().text();
  return bytes;
}
const std::vector<uint8_t>& binaryScript() {
  static std::vector<uint8_t> bytes = script().binary();
  return bytes;
}

void readAll(const std::vector<uint8_t>& bytes) {
  CFWorldFileParser p;
  p.fBeginScript(bytes.data(), bytes.size());
  char token[64];
  int64_t sum = 0;
  while (!p.fAtEnd()) {
    p.fGetNextToken(token, sizeof token);
    p.fGetNextToken(token, sizeof token);
    sum += p.fGetNextInt();
    sum += p.fGetNextHex8(0);
    sum += static_cast<int64_t>(p.fGetNextFloat());
    sum += static_cast<int64_t>(p.fGetNextFloat());
    sum += p.fGetNextInt();
    if (p.fFailed()) break;
  }
  benchmark::DoNotOptimize(sum);
}

void BM_ParseText(benchmark::State& state) {
  const auto& bytes = textScript();
  for (auto _ : state) readAll(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseText)->Unit(benchmark::kMillisecond);

void BM_ParseBinary(benchmark::State& state) {
  const auto& bytes = binaryScript();
  for (auto _ : state) readAll(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseBinary)->Unit(benchmark::kMillisecond);

void BM_RawRead(benchmark::State& state) {
  const auto& bytes = textScript();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint8_t b : bytes) sum += b;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

// Blank-separated tokens, each through strtol or strtof by its first character.
void BM_StrtolTokenizer(benchmark::State& state) {
  const auto& bytes = textScript();
  for (auto _ : state) {
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* end = p + bytes.size();
    double sum = 0;
    char token[64];
    while (p < end) {
      while (p < end && static_cast<signed char>(*p) <= ' ') ++p;
      if (p < end && *p == '#') {
        while (p < end && *p != '\n') ++p;
        continue;
      }
      size_t n = 0;
      while (p < end && static_cast<signed char>(*p) > ' ') {
        if (n < sizeof token - 1) token[n++] = *p;
        ++p;
      }
      token[n] = 0;
      if (std::strchr(token, '.')) {
        sum += std::strtof(token, nullptr);
      } else {
        sum += static_cast<double>(std::strtol(token, nullptr, 10));
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_StrtolTokenizer)->Unit(benchmark::kMillisecond);
}  // namespace

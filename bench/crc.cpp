// The engine's CRC-32 of names and package data beside zlib's crc32 over the
// same megabyte. The two are different CRCs (zlib's is reflected with a final
// XOR); the comparison is of speed only.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "kernel/crc.h"

namespace {
std::vector<unsigned char> megabyte() {
  std::vector<unsigned char> data(1 << 20);
  uint32_t x = 0x12345678u;
  for (auto& b : data) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<unsigned char>(x >> 24);
  }
  return data;
}

void BM_bkCRC32(benchmark::State& state) {
  bkInitCRCTable();
  auto data = megabyte();
  for (auto _ : state) benchmark::DoNotOptimize(bkCRC32(data.data(), static_cast<int>(data.size()), 0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_bkCRC32);

void BM_zlib_crc32(benchmark::State& state) {
  auto data = megabyte();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, data.data(), static_cast<uInt>(data.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_zlib_crc32);
}  // namespace

/*
 * Paints an overlay and four blemish marks texel by texel and writes each out as a 64 × 64 RGBA
 * PNG. Both kinds share coordinates that run from -1 to 1 about the middle; the overlay varies in
 * colour and alpha, a blemish in alpha alone. The first write to fail ends the run, and files
 * already written stay.
 */
#include "tools/revtool/demo_oldfilm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/vi/png_io.h"

namespace revtool {

namespace {
constexpr int kSize = 64;

bool save(const std::string& path, const std::vector<uint8_t>& rgba, std::string* error) {
  if (hostPngWrite(path, kSize, kSize, 4, rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

// Texel centre in -1..1 across the picture.
double at(int i) { return (i + 0.5) / kSize * 2.0 - 1.0; }

// The blemishes' shapes: how much of the texel the mark covers, 0 to 1.
double cover(int type, double x, double y) {
  const double r = std::hypot(x, y);
  switch (type) {
    case 0:  // a dust speck
      return std::clamp((0.45 - r) / 0.25, 0.0, 1.0);
    case 1:  // a curled hair
      return std::clamp(1.0 - std::fabs(y - 0.3 * std::sin(3.0 * x)) / 0.08, 0.0, 1.0) *
             std::clamp((0.9 - std::fabs(x)) / 0.1, 0.0, 1.0);
    case 2:  // a ring
      return std::clamp(1.0 - std::fabs(r - 0.6) / 0.12, 0.0, 1.0);
    default:  // a burn mark with a ragged edge
      // Seven whole waves go round the edge, so the outline meets itself where atan2 jumps from pi
      // to -pi; the radius swings between 0.63 and 0.87.
      return std::clamp((0.75 + 0.12 * std::sin(7.0 * std::atan2(y, x)) - r) / 0.2, 0.0, 1.0);
  }
}
}  // namespace

bool writeDemoOldFilm(const std::string& dir, std::string* error) {
  std::vector<uint8_t> overlay(size_t(kSize) * kSize * 4);
  uint32_t grain = 0x2545F491u;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // The sum wraps at 32 bits and the seed is fixed, so every run gives the same grain.
      grain = grain * 1664525u + 1013904223u;
      const double edge = std::clamp(1.2 - std::hypot(at(x), at(y)) * 0.7, 0.0, 1.0);
      const double tone = edge * (0.92 + 0.08 * double(grain >> 24) / 255.0);
      uint8_t* p = &overlay[(size_t(y) * kSize + size_t(x)) * 4];
      p[0] = uint8_t(std::lround(255.0 * tone));
      p[1] = uint8_t(std::lround(215.0 * tone));
      p[2] = uint8_t(std::lround(160.0 * tone));
      // Alpha runs from 102 in the middle, where edge is 1, to about 220 in the corners, where
      // edge is about 0.23.
      p[3] = uint8_t(std::lround(255.0 * (1.0 - 0.6 * edge)));  // darker and more opaque toward the edge
    }
  if (!save(dir + "/oldfilm.png", overlay, error)) return false;
  for (int type = 0; type < 4; ++type) {
    std::vector<uint8_t> mark(size_t(kSize) * kSize * 4);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        uint8_t* p = &mark[(size_t(y) * kSize + size_t(x)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(std::lround(255.0 * cover(type, at(x), at(y))));
      }
    if (!save(dir + "/blemish" + std::to_string(type) + ".png", mark, error)) return false;
  }
  return true;
}

}  // namespace revtool

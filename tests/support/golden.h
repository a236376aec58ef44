// Golden-image comparison for the graphics tests: a picture (RGBA, or RGB with
// channels 3) is compared with tests/golden/NAME within a small per-channel
// tolerance. With TESS_UPDATE_GOLDEN=1 in the environment the golden file is
// written instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vi/png_io.h"

/// The width x height part of an RGBA picture of the given width whose top left corner is (left, top).
inline std::vector<uint8_t> cropRgba(const std::vector<uint8_t>& rgba, int pictureWidth, int left, int top, int width,
                                     int height) {
  std::vector<uint8_t> out;
  out.reserve(size_t(width) * size_t(height) * 4);
  for (int y = top; y < top + height; ++y)
    out.insert(out.end(), rgba.begin() + 4 * (size_t(y) * size_t(pictureWidth) + size_t(left)),
               rgba.begin() + 4 * (size_t(y) * size_t(pictureWidth) + size_t(left) + size_t(width)));
  return out;
}

inline void expectMatchesGolden(const std::string& name, int width, int height, const std::vector<uint8_t>& pixels,
                                int tolerance = 2, int channels = 4) {
  const std::string path = std::string(TESS_GOLDEN_DIR) + "/" + name;
  const char* update = std::getenv("TESS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(hostPngWrite(path, width, height, channels, pixels.data())) << path;
    return;
  }
  int w = 0, h = 0;
  std::vector<uint8_t> golden;  // RGBA
  ASSERT_TRUE(hostPngRead(path, &w, &h, golden)) << "missing golden image " << path;
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  ASSERT_EQ(pixels.size(), size_t(width) * height * channels);
  int bad = 0, worst = 0, firstX = -1, firstY = -1;
  for (size_t p = 0; p < size_t(width) * height; ++p)
    for (int c = 0; c < channels; ++c) {
      const int d = std::abs(int(golden[p * 4 + c]) - int(pixels[p * channels + c]));
      if (d > worst) worst = d;
      if (d > tolerance && bad++ == 0) {
        firstX = static_cast<int>(p % width);
        firstY = static_cast<int>(p / width);
      }
    }
  EXPECT_EQ(bad, 0) << name << ": first difference at " << firstX << ", " << firstY << ", largest " << worst;
}

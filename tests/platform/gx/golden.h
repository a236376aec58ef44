// Golden-image comparison for the graphics tests: a picture is compared with
// tests/golden/NAME within a small per-channel tolerance. With
// TESS_UPDATE_GOLDEN=1 in the environment the golden file is written instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vi/png_io.h"

inline void expectMatchesGolden(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba,
                                int tolerance = 2) {
  const std::string path = std::string(TESS_GOLDEN_DIR) + "/" + name;
  const char* update = std::getenv("TESS_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(hostPngWrite(path, width, height, 4, rgba.data())) << path;
    return;
  }
  int w = 0, h = 0;
  std::vector<uint8_t> golden;
  ASSERT_TRUE(hostPngRead(path, &w, &h, golden)) << "missing golden image " << path;
  ASSERT_EQ(w, width);
  ASSERT_EQ(h, height);
  int bad = 0, firstX = -1, firstY = -1;
  for (size_t i = 0; i < golden.size(); ++i) {
    if (std::abs(int(golden[i]) - int(rgba[i])) > tolerance) {
      if (bad++ == 0) {
        firstX = static_cast<int>(i / 4 % width);
        firstY = static_cast<int>(i / 4 / width);
      }
    }
  }
  EXPECT_EQ(bad, 0) << name << ": first difference at " << firstX << ", " << firstY;
}

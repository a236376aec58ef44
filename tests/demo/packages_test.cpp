// The demo mode's packages come through the package handler: both are loaded
// (the media package first, at the higher priority), their resource clients
// bind when they arrive, and the textures then show on screen.
#include <gtest/gtest.h>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

constexpr int kFrames = kDemoStart + 20;

// The strip of a frame that holds the line naming the loaded textures.
std::vector<uint8_t> textureLine(const std::vector<uint8_t>& rgba, int width, int* stripWidth, int* stripHeight) {
  constexpr int x0 = 16, y0 = 388, w = 240, h = 20;
  std::vector<uint8_t> out(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c)
        out[(size_t(y) * w + size_t(x)) * 4 + c] = rgba[(size_t(y0 + y) * size_t(width) + size_t(x0 + x)) * 4 + c];
  *stripWidth = w;
  *stripHeight = h;
  return out;
}

TEST(DemoPackages, BothPackagesComeThroughTheHandler) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "demo.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_packages");
  ASSERT_EQ(demo.run(kFrames), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  auto at = [&](const std::string& line) {
    const size_t where = log.find(line);
    EXPECT_NE(where, std::string::npos) << "missing: " << line;
    return where;
  };
  const size_t mediaLoading = at("CFPackageHandler: loading \"media\" (");
  const size_t mediaLoaded = at("CFPackageHandler: \"media\" loaded\n");
  const size_t demoLoading = at("CFPackageHandler: loading \"demo\" (");
  const size_t demoLoaded = at("CFPackageHandler: \"demo\" loaded\n");
  // One load at a time, the higher priority first.
  EXPECT_LT(mediaLoading, mediaLoaded);
  EXPECT_LT(mediaLoaded, demoLoading);
  EXPECT_LT(demoLoading, demoLoaded);
  // The clients bound when their package was fixed up.
  EXPECT_GT(at("CDemoMode: texture \"checker\" loaded (64x64)\n"), mediaLoaded);
  EXPECT_GT(at("CDemoMode: texture \"ball\" loaded ("), mediaLoaded);
  EXPECT_GT(at("CDemoMode: sound \"chime\" loaded\n"), mediaLoaded);
  EXPECT_GT(at("CDemoMode: texts \"demo\" loaded: \"Tessary engine demo\"\n"), demoLoaded);
  EXPECT_EQ(log.find("CFPackageHandler: ERROR"), std::string::npos);
  // At the end both packages go again, and nothing is left registered.
  EXPECT_NE(log.find("CFPackageHandler: \"media\" unloaded\n"), std::string::npos);
  EXPECT_NE(log.find("CFPackageHandler: \"demo\" unloaded\n"), std::string::npos);
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);

  // The textures are on screen: the line names them.
  int width = 0, height = 0, w = 0, h = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(demo.frame(kFrames - 1, &width, &height, rgba));
  const std::vector<uint8_t> strip = textureLine(rgba, width, &w, &h);
  expectMatchesGolden("demo_packages_textures.png", w, h, strip);
}

}  // namespace

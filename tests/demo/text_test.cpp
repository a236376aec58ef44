// The demo's text: the ROM-font lines and the line in the disc's own font
// (built from a TrueType font at build time, packed in the media package),
// compared in the text's corner of the frame only, so that the rest of the
// demo may change without touching it.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"

namespace {

using namespace demotest;

constexpr int kShot = kDemoStart + 100;  // the background's fade-in is over by the demo's frame 90
constexpr int kLeft = 16, kTop = 16, kWidth = 224, kHeight = 84;  // around the three top lines, clear of the middle

std::vector<uint8_t> crop(const std::vector<uint8_t>& rgba, int width) {
  return cropRgba(rgba, width, kLeft, kTop, kWidth, kHeight);
}

TEST(DemoText, TheDiscFontIsInTheMediaPackage) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile((fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev").string(), &bytes))
      << "the demo disc is not built";
  uint32_t id = 0;
  std::vector<tools::PackageListing> entries;
  std::string error;
  ASSERT_TRUE(tools::readPackage(bytes, &id, &entries, &error)) << error;
  bool found = false;
  for (const tools::PackageListing& e : entries)
    if (e.name == "demofont") {
      found = true;
      EXPECT_EQ(e.tags, std::vector<uint32_t>{tools::fourCC("FONT")});
    }
  EXPECT_TRUE(found);
}

TEST(DemoText, TheRomFontAndTheDiscFontShowTheirLines) {
  const DemoRun demo("demo_text");
  ASSERT_EQ(demo.run(kShot + 1), 0) << demo.text("log.txt");
  EXPECT_EQ(demo.text("debugLog.txt").find("no font"), std::string::npos);
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(demo.frame(kShot, &width, &height, rgba));
  ASSERT_GE(width, kLeft + kWidth);
  ASSERT_GE(height, kTop + kHeight);
  expectMatchesGolden("demo_text.png", kWidth, kHeight, crop(rgba, width));
}

}  // namespace

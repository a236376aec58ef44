// The game's boot plays the demo disc's four logo movies between the legal
// page and the level: each is logged with its result, A pressed during the
// first does not cut it while A during the second does, and a frame of the
// first logo is kept as a golden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

using demotest::DemoRun;

namespace {
constexpr int kFrames = 312;
constexpr int kFirstLogoFrame = 142;  // the legal page has faded out; the first logo's third frame
}  // namespace

TEST(BootLogos, PlayInOrderBeforeTheLevelAndOnlyTheFirstCannotBeSkipped) {
  DemoRun game("boot_logos");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/logos_input.txt"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  size_t p = log.find("gPushMode: \"Videos\"\n");
  ASSERT_NE(p, std::string::npos) << log;
  for (const char* line : {"CGameMode_Videos: videorev\\lbnin.thp result 0", "CGameMode_Videos: videorev\\vmr.thp result 3",
                           "CGameMode_Videos: videorev\\plor.thp result 0",
                           "CGameMode_Videos: videorev\\quarn.thp result 0", "gPushMode: \"Bootcheck\"",
                           "gPushMode: \"FullFrontEnd\"", "gPushMode: \"Level\""}) {
    const size_t next = log.find(std::string(line) + "\n", p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(game.frame(kFirstLogoFrame, &width, &height, rgba));
  expectMatchesGolden("boot_logo_first.png", width / 2, height / 2, demotest::halfSize(rgba, width, height));
}

// The game's boot plays the demo disc's four logo movies between the legal
// page and the level: each is logged with its result, A pressed during the
// first does not cut it while A during the second does, each is heard with
// its own two notes (the second's cut short), and a frame of the first logo
// is kept as a golden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"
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

  // The sound: the first four runs of sound are the logos, in order, each opening on its own note.
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game, true));
  constexpr double kFirstNote[4] = {523.25, 587.33, 659.25, 698.46};
  size_t w = 0;
  for (int logo = 0; logo < 4; ++logo) {
    while (w < sound.peaks.size() && sound.peaks[w] < 1000) ++w;
    ASSERT_LT(w + 2, sound.peaks.size()) << "logo " << logo << " is not heard";
    EXPECT_NEAR(sound.crossings(w + 2), 0.08 * kFirstNote[logo], 2.0) << "logo " << logo << " at window " << w;
    const size_t start = w;
    while (w < sound.peaks.size() && sound.peaks[w] >= 1000) ++w;
    if (logo == 1) {
      EXPECT_LT(w - start, 12u) << "the cut logo's second note is not heard whole";
    }
  }
}

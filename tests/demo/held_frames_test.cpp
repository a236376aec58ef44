// Loops that hold the frame loop back (the disc-error wait, the home-button menu) count their passes as the
// run's frames: a repeatable run of N frames ends after N whatever shows, with its status, and a standing disc
// error is logged when it starts and when it clears, not every pass.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/demo/demo_run.h"

namespace {

using demotest::DemoRun;
namespace fs = std::filesystem;

struct HeldCase {
  const char* name;
  const char* script;    // after "frame 0 / port 0 type nunchuk"
  const char* started;   // a line said once when the fault starts
  const char* cleared;   // a line said once when it clears, or nullptr when it stands to the end
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class HeldFrames : public testing::TestWithParam<HeldCase> {};

TEST_P(HeldFrames, TheRunEndsAfterItsFrames) {
  const HeldCase& c = GetParam();
  DemoRun game(std::string("held_") + c.name);
  game.gameBoot = true;
  game.timeLimit = 300;  // the run once went on for ever
  const fs::path input = game.out / "input.txt";
  std::ofstream(input) << "frame 0\nport 0 type nunchuk\n" << c.script;
  constexpr int kFrames = 320;
  const int status = game.run(kFrames, input.string(), "--capture-every 10");
  const std::string log = game.text("log.txt");
  ASSERT_TRUE(WIFEXITED(status)) << "the run did not end\n" << log;
  EXPECT_EQ(WEXITSTATUS(status), 0) << log;
  EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << log;
  EXPECT_EQ(count(log, c.started), 1u) << log;
  if (c.cleared) {
    EXPECT_EQ(count(log, c.cleared), 1u) << log;
  }
  // The pictures stop with the frames: one in ten of the run's frames and its movie's, no more.
  const auto captured = std::distance(fs::directory_iterator(game.out / "frames"), fs::directory_iterator());
  EXPECT_LE(captured, kFrames / 10 + 20) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HeldFrames,
    testing::Values(
        HeldCase{"fatal_error", "frame 250\ndrive fatal-error\n", "DiskErrorCallback: disc error 5\n", nullptr},
        HeldCase{"no_disk", "frame 250\ndrive no-disk\n", "DiskErrorCallback: disc error 2\n", nullptr},
        HeldCase{"cover_open", "frame 250\ndrive cover-open\n", "DiskErrorCallback: disc error 1\n", nullptr},
        HeldCase{"cover_open_then_shut", "frame 250\ndrive cover-open\nframe 270\ndrive ready\n",
                 "DiskErrorCallback: disc error 1\n", "bHandleDVDErrors: disc error 1 cleared after "},
        HeldCase{"fatal_error_in_the_movies", "frame 150\ndrive fatal-error\n", "DiskErrorCallback: disc error 5\n",
                 nullptr},
        HeldCase{"home_menu", "frame 250\nport 0 buttons HOME\nframe 252\nport 0 buttons none\n",
                 "HBM Activating.", nullptr}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace

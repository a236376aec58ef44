// The console's reset button pressed at any moment, once or several times in one run: before the game
// proper has started the console restarts at once; after, the game fades, tears its stack down to the
// resident mode and starts again from the legal screens. Every run ends in order (a second reset once
// freed the first level's world a second time at the end).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

namespace {

using demotest::DemoRun;
namespace fs = std::filesystem;

struct ResetCase {
  const char* name;
  const char* extra;         // the run's options
  bool frontEnd;             // boot into the front end's menu rather than straight into a level
  const char* play;          // the remote's lines before the resets, frames increasing
  std::vector<int> resets;   // the passes the button is pressed at, after the play's frames
  const char* landsIn;       // the last mode pushed before the first reset
  bool restarts;             // the first reset restarts the console at once
  const char* before = nullptr;  // a line the log has before the first reset
  bool saved = false;            // the flash memory ends with a whole save and banner
};

constexpr const char* kNunchuk = "frame 0\nport 0 type nunchuk\n";
// The button level's walk to its save point, the punch that asks for a save and A that brings up its question.
constexpr const char* kSavePoint =
    "frame 0\nport 0 type nunchuk\nframe 227\nport 0 stick 0 1\nframe 250\nport 0 stick 0 0\n"
    "frame 262\nport 0 buttons B\nframe 266\nport 0 buttons none\nframe 332\nport 0 buttons A\n"
    "frame 334\nport 0 buttons none\n";
// On to the slot page (A at 400) and its question, answered yes at 440: the write runs from pass 441 to 452.
constexpr const char* kSaveWrite =
    "frame 0\nport 0 type nunchuk\nframe 227\nport 0 stick 0 1\nframe 250\nport 0 stick 0 0\n"
    "frame 262\nport 0 buttons B\nframe 266\nport 0 buttons none\nframe 332\nport 0 buttons A\n"
    "frame 334\nport 0 buttons none\nframe 400\nport 0 buttons A\nframe 402\nport 0 buttons none\n"
    "frame 440\nport 0 buttons A\nframe 442\nport 0 buttons none\n";

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }

class ConsoleReset : public testing::TestWithParam<ResetCase> {};

TEST_P(ConsoleReset, EndsInOrder) {
  const ResetCase& c = GetParam();
  DemoRun game(std::string("reset_") + c.name);
  game.gameBoot = true;
  game.frontEnd = c.frontEnd;
  game.timeLimit = 600;
  std::string script = c.play;
  for (int pass : c.resets) script += "frame " + std::to_string(pass) + "\nconsole reset\n";
  const fs::path input = game.out / "input.txt";
  std::ofstream(input) << script;
  const int frames = c.resets.back() + 60;
  ASSERT_EQ(game.run(frames, input.string(), c.extra), 0) << game.text("log.txt");
  const std::string log = game.text("log.txt");
  EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("OSPanic"), std::string::npos) << log;
  EXPECT_EQ(count(log, "ClientResetCallback: reset\n"), c.resets.size()) << log;

  // Where the first reset lands: the last mode the game pushed before it.
  const size_t first = log.find("ClientResetCallback: reset\n");
  ASSERT_NE(first, std::string::npos) << log;
  const size_t pushed = log.rfind("gPushMode: \"", first);
  ASSERT_NE(pushed, std::string::npos) << log;
  EXPECT_EQ(log.substr(pushed, log.find('\n', pushed) - pushed), std::string("gPushMode: \"") + c.landsIn + "\"")
      << log;
  EXPECT_EQ(count(log, "OS: restarting\n"), c.restarts ? 1u : 0u) << log;
  if (c.before) {
    EXPECT_LT(log.find(c.before), first) << c.before << "\n" << log;
  }
  if (c.saved) {
    // Pressed within the write, the reset waits for its end: the save and its banner are whole.
    const size_t held = log.find("bResetCheck: a save is being written: the reset waits for its end\n");
    const size_t written = log.find("BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK");
    EXPECT_LT(log.find("BGAMESAVE_SAVEYN -> BGAMESAVE_SAVEINPROGRESS"), held) << log;
    EXPECT_LT(held, written) << log;
    EXPECT_LT(written, first) << log;
    const fs::path data = game.out / "nand" / "title" / "00010000" / "54455353" / "data";
    EXPECT_EQ(fs::file_size(data / "FENNEA"), 0x60u + 93056u);
    EXPECT_GT(fs::file_size(data / "banner.bin"), 0u);
  }

  // After the last reset the game starts again: a new process, or the legal screens of this one.
  const size_t last = log.rfind("ClientResetCallback: reset\n");
  EXPECT_NE(log.find(c.restarts ? "OS: restarting\n" : "gPushMode: \"LegalScreens\"", last), std::string::npos) << log;
}

// The moments: the boot's pages (before the game proper has started, then after), the movies, the flash
// check, the front end and the way into a level from it, a level still loading and one running, the pause
// menu open, a save's question over a level and its write (the banner's, then the file's); then two and three
// resets in one run.
INSTANTIATE_TEST_SUITE_P(
    Moments, ConsoleReset,
    testing::Values(
        ResetCase{"health_page", "bootscreens=1", false, kNunchuk, {10}, "HealthScreen", true},
        ResetCase{"legal_page", "", false, kNunchuk, {30}, "LegalScreens", true},
        ResetCase{"legal_page_started", "", false, kNunchuk, {70}, "CGameMode_PauseMenu", false},
        ResetCase{"movies", "", false, kNunchuk, {150}, "Videos", false},
        ResetCase{"flash_check", "bootcheck=1", false, kNunchuk, {205}, "Bootcheck", false},
        ResetCase{"front_end", "", true, kNunchuk, {260}, "FullFrontEnd", false},
        ResetCase{"into_a_level", "", true,
                  // the story's menu, then its new game
                  "frame 0\nport 0 type nunchuk\nframe 322\nport 0 buttons A\nframe 324\nport 0 buttons none\n"
                  "frame 460\nport 0 buttons A\nframe 462\nport 0 buttons none\n",
                  {583}, "CGameMode_TransitionWorld", false},
        ResetCase{"level_loading", "level=buttonlevel", false, kNunchuk, {203}, "Level", false},
        ResetCase{"level", "level=buttonlevel", false, kNunchuk, {250}, "Level", false},
        ResetCase{"pause_menu", "", false,
                  "frame 0\nport 0 type nunchuk\nframe 262\nport 0 buttons PLUS\nframe 264\nport 0 buttons none\n",
                  {300}, "Level", false},
        ResetCase{"save_question", "level=buttonlevel", false, kSavePoint, {345}, "Level", false,
                  "STATUS CHANGE: BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_SAVEYN"},
        ResetCase{"save_write_banner", "level=buttonlevel", false, kSaveWrite, {444}, "Level", false, nullptr, true},
        ResetCase{"save_write_file", "level=buttonlevel", false, kSaveWrite, {449}, "Level", false, nullptr, true},
        ResetCase{"twice_level_then_movies", "level=buttonlevel", false, kNunchuk, {250, 400}, "Level", false},
        ResetCase{"twice_movies_then_level", "level=buttonlevel", false, kNunchuk, {150, 250}, "Videos", false},
        ResetCase{"twice_in_the_fade", "level=buttonlevel", false, kNunchuk, {250, 253}, "Level", false},
        ResetCase{"three_times", "level=buttonlevel", false, kNunchuk, {250, 400, 550}, "Level", false}),
    [](const testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

}  // namespace

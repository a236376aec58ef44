// The built `game` as a new user runs it: settings and options that once hung or aborted it end
// within a time limit, with a clear message and the status a script can act on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/wait.h>

#include "tests/demo/demo_run.h"

namespace {

using namespace demotest;

constexpr int kKilled = 128 + 9;  // the shell's status of a run the time limit stopped

int status(int systemResult) {
  return WIFEXITED(systemResult) ? WEXITSTATUS(systemResult) : 128 + WTERMSIG(systemResult);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Below 60 frames a second a repeatable run holds each frame for whole retraces rather than for a clock
// that only the retraces move; a rate outside its range is refused with a log line and the default used.
TEST(Robustness, FrameRatesBelowSixtyEndARepeatableRun) {
  struct Case {
    const char* setting;
    const char* line;  // in the debug log, or nullptr
  };
  int run = 0;
  for (Case c : {Case{"fps=30", nullptr}, Case{"fps=20 minfps=10", nullptr},
                 Case{"fps=0", "CFSystem::fInitialise: ERROR - fps 0 is outside 1 to 240; 60 is used\n"},
                 Case{"minfps=-1", "CFSystem::fInitialise: ERROR - minfps -1 is outside 1 to 240; 30 is used\n"}}) {
    DemoRun demo("rate" + std::to_string(run++));
    demo.timeLimit = 120;
    const int result = status(demo.run(kDemoStart + 30, "tests/demo/demo_input.txt", c.setting));
    EXPECT_NE(result, kKilled) << c.setting << ": the run did not end";
    EXPECT_EQ(result, 0) << c.setting << "\n" << demo.text("log.txt");
    if (c.line) {
      EXPECT_TRUE(has(demo.text("debugLog.txt"), c.line)) << c.setting;
    }
  }
}

// Runs in real time (no --headless: without a display the window is not made) end too, whatever the
// rate; and SIGTERM stops a run that would go on for ever (it once hung in the frame limiter).
TEST(Robustness, RealTimeRunsEndAndTermStopsThem) {
  DemoRun demo("real_time");
  const std::string game = (fs::path(TESS_DISC_DIR).parent_path() / "game").string();
  const std::string env = "cd " + demo.out.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ";
  const std::string tail = " --disc " + std::string(TESS_DISC_DIR) + " --nand " + (demo.out / "nand").string() +
                           " > " + (demo.out / "log.txt").string() + " 2>&1";
  for (const char* setting : {"fps=0", "fps=30"}) {
    const std::string command = env + "timeout -s KILL 120 " + game + " --frames 60 " + setting + tail;
    const int result = status(std::system(command.c_str()));
    EXPECT_EQ(result, 0) << setting << "\n" << demo.text("log.txt");
  }
  // timeout's status: 124 when SIGTERM ended the run, 137 when it took SIGKILL 30 s later.
  const int result = status(
      std::system((env + "timeout -k 30 -s TERM 3 " + game + " --headless --frames 0 fps=30" + tail).c_str()));
  EXPECT_EQ(result, 124) << demo.text("log.txt");
}

// A script that cannot be read is refused before start-up, as a bad option is: exit 2, the message names
// the line, nothing started (once it aborted the process from inside the running system).
TEST(Robustness, BadInputScriptIsRefusedBeforeStartUp) {
  DemoRun demo("bad_script");
  demo.timeLimit = 60;
  std::ofstream(demo.out / "bad.txt") << "frame 0\nport 0 type remote\nport 0 buttons BOGUS\n";
  const int result = status(demo.run(30, (demo.out / "bad.txt").string()));
  const std::string log = demo.text("log.txt");
  EXPECT_EQ(result, 2) << log;
  EXPECT_TRUE(has(log, "bad.txt line 3: unknown button \"BOGUS\"")) << log;
  EXPECT_FALSE(has(log, "terminate called")) << log;
  EXPECT_FALSE(fs::exists(demo.out / "debugLog.txt")) << "the system was started";
}

// Outputs that cannot be written are refused at start with one message, not a line per frame.
TEST(Robustness, UnwritableOutputsAreRefusedAtStart) {
  DemoRun demo("bad_outputs");
  demo.timeLimit = 60;
  std::ofstream(demo.out / "plain") << "a file, not a folder";
  const std::string notAFolder = (demo.out / "plain" / "frames").string();
  for (const std::string& option : {"--capture " + notAFolder, "--audio-out " + notAFolder + "/sound.wav"}) {
    const int result = status(demo.run(30, "tests/demo/demo_input.txt", option));
    const std::string log = demo.text("log.txt");
    EXPECT_EQ(result, 2) << option << "\n" << log;
    EXPECT_TRUE(has(log, "game: --" + option.substr(2, option.find(' ') - 2) + ": cannot write")) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

TEST(Robustness, UnknownOptionAndHelp) {
  DemoRun demo("options");
  demo.timeLimit = 60;
  const fs::path game = fs::path(TESS_DISC_DIR).parent_path() / "game";
  const std::string log = (demo.out / "options.txt").string();
  EXPECT_EQ(status(std::system((game.string() + " --bogus x > " + log + " 2>&1").c_str())), 2);
  EXPECT_TRUE(has(demo.text("options.txt"), "game: unknown option --bogus\n")) << demo.text("options.txt");
  EXPECT_EQ(status(std::system((game.string() + " --help > " + log + " 2>&1").c_str())), 0);
  const std::string help = demo.text("options.txt");
  EXPECT_TRUE(has(help, "(0, the default: run until asked to quit)")) << help;
  EXPECT_TRUE(has(help, "$XDG_DATA_HOME/tessary/nand, else ~/.local/share/tessary/nand")) << help;
}

}  // namespace

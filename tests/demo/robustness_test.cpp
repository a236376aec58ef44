// The built `game` as a new user runs it: settings and options that once hung or aborted it end
// within a time limit, with a clear message and the status a script can act on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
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

// The last line of a run's output.
std::string lastLine(const std::string& log) {
  if (log.empty()) return log;
  const size_t start = log.rfind('\n', log.size() - 2);
  return log.substr(start == std::string::npos ? 0 : start + 1);
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// A headless run that could not load its disc or its world, or could not write its outputs, runs its frames
// and ends with a status of its own, the last line saying why; each output failure is said once, not a frame.
TEST(Robustness, FailedRunsEndWithTheirOwnStatusAndSayWhyLast) {
  DemoRun demo("failed_runs");
  demo.timeLimit = 120;
  const fs::path empty = demo.out / "empty_disc";
  fs::create_directories(empty);
  // Frames from the tenth on cannot be written: folders stand in their place.
  const fs::path blocked = demo.out / "blocked";
  for (int i = 10; i < 200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", i);
    fs::create_directories(blocked / name);
  }
  struct Case {
    std::string extra;
    int status;
    std::string last;  // the beginning of the last line
    std::string once;  // a line the run writes exactly once, or empty
  };
  int shown = 0;  // frames a run captures when it can
  for (const Case& c : {
           Case{"--disc " + empty.string(), 3, "game: nothing could be read from the disc at " + empty.string() + "\n", ""},
           Case{"world=nosuchworld", 4, "game: world \"nosuchworld\" could not be loaded: its script is missing\n", ""},
           // The refusal is the reason, not the nameless world that follows it.
           Case{"world=../x", 4, "game: world \"x\" in \"..\" could not be loaded: not a plain name on the disc\n",
                "CFMode_World: ERROR - world \"x\" in \"..\" refused"},
           Case{"--audio-out /dev/full", 5,
                "game: --audio-out: /dev/full holds the first 0 bytes of sound only (No space left on device)\n",
                "AX: cannot write \"/dev/full\""},
           Case{"--capture " + blocked.string(), 5, "game: --capture: ", "video: cannot write "},
       }) {
    fs::remove_all(demo.out / "frames");
    fs::create_directories(demo.out / "frames");
    const int result = status(demo.run(60, "tests/demo/demo_input.txt", c.extra));
    const std::string log = demo.text("log.txt");
    const auto captured = std::distance(fs::directory_iterator(demo.out / "frames"), fs::directory_iterator());
    if (captured > 0) shown = int(captured);
    EXPECT_EQ(result, c.status) << c.extra << "\n" << log;
    EXPECT_TRUE(lastLine(log).starts_with(c.last)) << c.extra << "\n" << lastLine(log);
    if (!c.once.empty()) {
      EXPECT_EQ(count(log, c.once), 1u) << c.extra << "\n" << log;
    }
  }
  // The frames lost are counted: from the tenth to the last the run showed.
  const std::string log = demo.text("log.txt");
  EXPECT_GT(shown, 20);
  EXPECT_EQ(lastLine(log), "game: --capture: " + std::to_string(shown - 10) + " frames could not be written into " +
                               blocked.string() + "\n");
  EXPECT_TRUE(fs::is_regular_file(blocked / "frame00009.png"));
}

// A FIFO in place of a package once held the program in open() for ever: the run ends within its frames, and
// the log says what the package is.
TEST(Robustness, AFifoInPlaceOfAPackageDoesNotHoldTheRun) {
  DemoRun demo("fifo_package");
  demo.timeLimit = 120;
  const fs::path disc = demo.out / "disc";
  fs::create_directories(disc / "PACKAGES_REV");
  for (const fs::directory_entry& e : fs::directory_iterator(TESS_DISC_DIR))
    if (e.path().filename() != "PACKAGES_REV") fs::create_symlink(e.path(), disc / e.path().filename());
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TESS_DISC_DIR) / "PACKAGES_REV"))
    if (e.path().filename() != "demo.rev") fs::create_symlink(e.path(), disc / "PACKAGES_REV" / e.path().filename());
  ASSERT_EQ(mkfifo((disc / "PACKAGES_REV" / "demo.rev").c_str(), 0644), 0);
  const int result = status(demo.run(60, "tests/demo/demo_input.txt", "--disc " + disc.string()));
  EXPECT_NE(result, kKilled) << "the run did not end\n" << demo.text("log.txt");
  EXPECT_TRUE(has(demo.text("debugLog.txt"), "CFPackageHandler: ERROR - package \"demo\" is not a regular file\n"))
      << demo.text("debugLog.txt");
}

// A start refused for a bad disc or option makes no capture folder and no audio file (once it left them
// behind, empty); an input script that is a directory is refused, not read as an empty script.
TEST(Robustness, RefusedStartMakesNoOutputs) {
  DemoRun demo("refused_start");
  demo.timeLimit = 60;
  const std::string outputs =
      " --capture " + (demo.out / "made" / "frames").string() + " --audio-out " + (demo.out / "made.wav").string();
  struct Case {
    std::string extra;
    int status;
    std::string line;
  };
  for (const Case& c : {Case{"--disc " + (demo.out / "nowhere").string(), 3, "game: no disc at "},
                        Case{"--input " + demo.out.string(), 2, ": the input script cannot be read (Is a directory)"},
                        Case{"--frames many", 2, "game: --frames needs a count of 0 or more"},
                        Case{"bootscreens=abc", 2, "game: bootscreens=abc: bootscreens needs 0 or 1"},
                        Case{"windprobe=nan,0,0", 2, "game: windprobe=nan,0,0: windprobe needs three numbers X,Y,Z"},
                        Case{"--sc language=klingon", 2, "game: --sc: unknown setting language=klingon"},
                        Case{"--nand /dev/null", 2, "game: --nand: /dev/null is not a folder"},
                        Case{"--input --headless", 2, "game: option --input needs a value"}}) {
    const int result = status(demo.run(30, "tests/demo/demo_input.txt", c.extra + outputs));
    const std::string log = demo.text("log.txt");
    EXPECT_EQ(result, c.status) << c.extra << "\n" << log;
    EXPECT_TRUE(has(log, c.line)) << c.extra << "\n" << log;
    EXPECT_FALSE(fs::exists(demo.out / "made")) << c.extra;
    EXPECT_FALSE(fs::exists(demo.out / "made.wav")) << c.extra;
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
  // The disc's story in order, and the ways to each minigame and the band.
  EXPECT_TRUE(demotest::inOrder(help, {"the story:", "demolevel", "story2", "story3", "story4", "story5", "story6",
                                       "the credits"}))
      << help;
  for (const char* way : {"level=miniasteroids", "level=miniwakeyshakey", "level=miniscrapscramble",
                          "level=minisneakysneaky", "level=marketlevel", "\"level=FennBand World\"", "More Levels, Minigames"})
    EXPECT_TRUE(has(help, way)) << help;
  for (const char* status : {"\n  2  refused at start", "\n  3  no disc at --disc", "\n  4  (*) a world",
                             "\n  5  (*) writing --capture or --audio-out failed"})
    EXPECT_TRUE(has(help, status)) << help;
}

}  // namespace

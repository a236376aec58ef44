// Runs the built `game` on the demo disc headless, as the demo tests need it:
// a fixed number of frames, a scripted remote, frames captured as PNG files,
// the mixed sound written to a WAV file and the program's output kept.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/vi/png_io.h"
#include "tests/support/golden.h"

namespace demotest {

namespace fs = std::filesystem;

/// The captured number of the demo mode's first frame: the opening movie's frames come first.
constexpr int kDemoStart = 30;
/// Sixtieths of a second of the run's sound before the demo's first frame: the movie's passes take two
/// retraces each and its start one more, so the sound of demo frame f begins near (kDemoAudioStart + f) / 60 s.
constexpr int kDemoAudioStart = 2 * kDemoStart + 1;

struct DemoRun {
  fs::path out;  // frames/, nand/, demo.wav, log.txt and the debug log lie here

  /// A fresh output folder named after the test and this process (ctest runs tests side by side).
  explicit DemoRun(const std::string& name)
      : out(fs::path(testing::TempDir()) / (name + "." + std::to_string(getpid()))) {
    fs::remove_all(out);
    fs::create_directories(out / "frames");
    fs::create_directories(out / "nand");
  }
  /// The folder stays for a look when a test has failed.
  ~DemoRun() {
    if (testing::UnitTest::GetInstance()->failed_test_count() == 0) fs::remove_all(out);
  }
  DemoRun(const DemoRun&) = delete;
  DemoRun& operator=(const DemoRun&) = delete;

  /// Seconds the game may run before it is killed (0: no limit), for runs that must end by themselves.
  int timeLimit = 0;
  /// False: the engine's demo mode (the run passes --demo); true: the game's own boot.
  bool gameBoot = false;
  /// With gameBoot: boot into the front end's menu. Otherwise a game boot goes straight into "demolevel"
  /// unless the run names a level itself.
  bool frontEnd = false;
  /// The disc the game runs on.
  std::string disc = TESS_DISC_DIR;
  /// True: where the test session shares runs (TESS_SHARED_RUNS names a folder, as CTest sets it), a run on
  /// fresh flash memory that another test made with the same frames, script and options is taken from it
  /// instead of made again. A repeatable run gives the same output each time; a test that checks that makes
  /// its second run unshared.
  bool shared = false;

  /// Runs the game from its output folder (so that debugLog.txt lands there); the exit status. The input
  /// script's path is taken from the source folder unless it is absolute.
  int run(int frames, const std::string& input = "tests/demo/demo_input.txt", const std::string& extra = "") const {
    const char* sharing = std::getenv("TESS_SHARED_RUNS");
    std::error_code unreadable;
    if (!shared || !sharing || !*sharing || !fs::is_empty(out / "nand", unreadable) || unreadable)
      return runHere(frames, input, extra);
    return runShared(sharing, frames, input, extra);
  }

 private:
  /// The run in this test's own folder.
  int runHere(int frames, const std::string& input, const std::string& extra) const {
    const fs::path game = fs::path(TESS_DISC_DIR).parent_path() / "game";
    const std::string limit = timeLimit > 0 ? "timeout -s KILL " + std::to_string(timeLimit) + " " : "";
    const std::string script = input.starts_with('/') ? input : std::string(TESS_SOURCE_DIR) + "/" + input;
    // The timed runs boot without the health pages, the legal page's least hold and the flash-memory check,
    // unless a test names them.
    std::string boot;
    for (const char* key : {"bootscreens", "bootcheck"})
      if (extra.find(key) == std::string::npos) boot += std::string(" ") + key + "=0";
    if (gameBoot && !frontEnd && extra.find("level=") == std::string::npos) boot += " level=demolevel";
    const std::string command = "cd " + out.string() + " && " + limit + game.string() + " --disc " + disc +
                                (gameBoot ? "" : " --demo") + " --headless --frames " + std::to_string(frames) + " --input " +
                                script + " --capture " + (out / "frames").string() + " --nand " +
                                (out / "nand").string() + " --audio-out " + (out / "demo.wav").string() + " " +
                                extra + boot + " > " + (out / "log.txt").string() + " 2>&1";
    return std::system(command.c_str());
  }

  /// Takes the run from the session's shared folder, or makes it and leaves it there, one test at a time
  /// for each run (the others wait on its lock). Files are hard links where the folders allow.
  int runShared(const fs::path& folder, int frames, const std::string& input, const std::string& extra) const {
    const std::string what = disc + "|" + std::to_string(gameBoot) + std::to_string(frontEnd) + "|" +
                             std::to_string(timeLimit) + "|" + std::to_string(frames) + "|" + input + "|" + extra;
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : what) hash = (hash ^ c) * 1099511628211ull;
    char name[24];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    fs::create_directories(folder);
    const fs::path kept = folder / name;
    const int lock = open((folder / (std::string(name) + ".lock")).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0 || flock(lock, LOCK_EX) != 0) {
      if (lock >= 0) close(lock);
      return runHere(frames, input, extra);
    }
    int status = 0;
    if (std::ifstream done(kept / "status"); done >> status) {
      fs::remove_all(out);
      copyTree(kept, out);
    } else {
      status = runHere(frames, input, extra);
      fs::remove_all(kept);
      copyTree(out, kept);
      std::ofstream(kept / "status") << status;
    }
    close(lock);
    return status;
  }

  static void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code linked;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
    if (linked) {
      fs::remove_all(to);
      fs::copy(from, to, fs::copy_options::recursive);
    }
  }

 public:

  /// Boots on the flash memory an earlier run left: its saves are this run's.
  void takeNandOf(const DemoRun& earlier) const {
    fs::remove_all(out / "nand");
    fs::copy(earlier.out / "nand", out / "nand", fs::copy_options::recursive);
  }

  /// A captured frame (numbered from 0), as RGBA; false when it was not written.
  bool frame(int number, int* width, int* height, std::vector<uint8_t>& rgba) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", number);
    return hostPngRead((out / "frames" / name).string(), width, height, rgba);
  }

  /// The whole of a text file in the output folder ("log.txt", "debugLog.txt").
  std::string text(const std::string& name) const {
    std::ifstream in(out / name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

/// The width x height region at (left, top) of captured frame `number`, compared with the golden image `golden`;
/// empty, with a failure, when the frame was not written or is too small.
inline std::vector<uint8_t> expectFrameMatchesGolden(const DemoRun& demo, int number, const std::string& golden,
                                                     int left, int top, int width, int height) {
  int frameWidth = 0, frameHeight = 0;
  std::vector<uint8_t> rgba;
  if (!demo.frame(number, &frameWidth, &frameHeight, rgba) || frameWidth < left + width ||
      frameHeight < top + height) {
    ADD_FAILURE() << "frame " << number << " missing or smaller than the region (" << frameWidth << " x "
                  << frameHeight << ")";
    return {};
  }
  std::vector<uint8_t> picture = cropRgba(rgba, frameWidth, left, top, width, height);
  expectMatchesGolden(golden, width, height, picture);
  return picture;
}

/// A picture at half size (2×2 box filter), so that golden images stay small.
inline std::vector<uint8_t> halfSize(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> out(size_t(width / 2) * size_t(height / 2) * 4);
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width / 2; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int k = 0; k < 4; ++k) sum += rgba[(size_t(2 * y + k / 2) * size_t(width) + size_t(2 * x + k % 2)) * 4 + c];
        out[(size_t(y) * size_t(width / 2) + size_t(x)) * 4 + c] = uint8_t((sum + 2) / 4);
      }
  return out;
}

/// The log's steps each after the one before; false, naming the missing step, when one is missing or out of order.
inline testing::AssertionResult inOrder(const std::string& log, const std::vector<std::string>& steps) {
  size_t at = 0;
  for (const std::string& step : steps) {
    const size_t next = log.find(step, at);
    if (next == std::string::npos) return testing::AssertionFailure() << "missing or out of order: " << step;
    at = next + step.size();
  }
  return testing::AssertionSuccess();
}

/// Captured frame `number` at half size, or empty with a failure when it was not written.
inline std::vector<uint8_t> halfFrame(const DemoRun& run, int number) {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  if (!run.frame(number, &width, &height, rgba)) {
    ADD_FAILURE() << "frame " << number << " missing";
    return {};
  }
  return halfSize(rgba, width, height);
}

/// Near-white pixels of a half frame's top right, where a level's Z-count label stands.
inline int labelPixels(const std::vector<uint8_t>& rgba, int width) {
  int count = 0;
  for (int y = 20; y < 55; ++y)
    for (int x = 200; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
    }
  return count;
}

/// The sum of every pixel's red, green and blue.
inline long brightness(const std::vector<uint8_t>& rgba) {
  long sum = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
  return sum;
}

}  // namespace demotest

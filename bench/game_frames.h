// Frame times of the built game run headless: each frame's host time, which
// the game writes when TESS_FRAME_TIMES names a file, read back after the
// frames of the boot and loading; shared by the benchmarks of whole levels.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace game_frames {

namespace fs = std::filesystem;

struct FrameTimes {
  double median = 0, worst = 0;  // milliseconds
};

/// A scratch folder of this process, removed with it.
struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& name) : dir(fs::temp_directory_path() / (name + "." + std::to_string(getpid()))) {
    fs::create_directories(dir);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

/// One headless run of `frames` frames on `disc`; the frames after `settle`, or nothing when the run failed.
/// `threads` 0: the default.
inline std::vector<double> runGame(const fs::path& dir, const fs::path& disc, int frames, const std::string& args,
                                   int threads, int settle) {
  const fs::path game = fs::path(TESS_DISC_DIR).parent_path() / "game";
  const fs::path times = dir / "times.txt";
  const std::string env = "TESS_FRAME_TIMES=" + times.string() +
                          (threads > 0 ? " TESS_GX_THREADS=" + std::to_string(threads) : std::string());
  const std::string command = "cd " + dir.string() + " && env " + env + " " + game.string() + " --disc " +
                              disc.string() + " --headless --nand " + (dir / "nand").string() + " --frames " +
                              std::to_string(frames) + " " + args + " > log.txt 2>&1";
  fs::remove_all(dir / "nand");
  fs::create_directories(dir / "nand");
  fs::remove(times);
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(times);
  std::vector<double> ms;
  for (long long us; in >> us;) ms.push_back(static_cast<double>(us) / 1000.0);
  if (static_cast<int>(ms.size()) <= settle) return {};
  return std::vector<double>(ms.begin() + settle, ms.end());
}

inline FrameTimes summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

}  // namespace game_frames

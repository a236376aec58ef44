// The effects level's whole frame beside the same level without its effects,
// in the same run: the built game booted headless into "fxlevel" and walked
// by the fixed input of the level benchmark, once on the demo disc and once on
// a copy whose fxlevel script has every effect node ("all"), or one of them,
// disabled and hidden (the player's own teleport beam, which the player
// switches on, still shows). Counters: the median and the worst frame in
// milliseconds of each, at all cores, and the milliseconds the effects add
// to the median frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/game_frames.h"

namespace {

namespace fs = std::filesystem;
using game_frames::FrameTimes;
using game_frames::summary;

constexpr int kFrames = 900;
constexpr int kSettle = 300;  // boot, load and fade-in of the level


// The script with the enable and show flags of every "effect" node, or of the one named `only`, cleared: after the
// node's parameter block comes its class name alone on a line, then its transform, its bounds and its flags.
std::string withoutEffects(const std::string& script, const char* only) {
  std::istringstream in(script);
  std::ostringstream out;
  bool inEffect = false;
  int toFlags = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("effect ", 0) == 0) inEffect = !only || line.rfind(std::string("effect ") + only + " ", 0) == 0;
    if (toFlags > 0 && --toFlags == 0 && line.rfind("1 1 ", 0) == 0) line.replace(0, 3, "0 0");
    if (inEffect && line.rfind("C", 0) == 0 && line.find(' ') == std::string::npos) {
      inEffect = false;
      toFlags = 3;
    }
    out << line << '\n';
  }
  return out.str();
}

// The demo disc, each file a link, with fxlevel's script package packed from `script`; empty when revtool failed.
fs::path discWith(const fs::path& dir, const std::string& script) {
  const fs::path disc = dir / "disc", sources = dir / "sources";
  fs::remove_all(disc);
  fs::create_directories(disc / "PACKAGES_REV");
  fs::create_directories(sources / "world");
  for (const fs::directory_entry& e : fs::directory_iterator(TESS_DISC_DIR))
    if (e.path().filename() != "PACKAGES_REV") fs::create_symlink(e.path(), disc / e.path().filename());
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TESS_DISC_DIR) / "PACKAGES_REV"))
    if (e.path().filename() != "fxlevel_fetm.rev")
      fs::create_symlink(e.path(), disc / "PACKAGES_REV" / e.path().filename());
  std::ofstream(sources / "world" / "fxlevel.txt", std::ios::binary) << script;
  std::ofstream(sources / "fxlevel_fetm.manifest")
      << "id 0x1140\nblocksize 2048\nworld fxlevel.fetm world/fxlevel.txt\n";
  const fs::path revtool = fs::path(TESS_DISC_DIR).parent_path() / "revtool";
  const std::string command = revtool.string() + " pack " + (sources / "fxlevel_fetm.manifest").string() + " " +
                              (disc / "PACKAGES_REV" / "fxlevel_fetm.rev").string() + " > /dev/null";
  return std::system(command.c_str()) == 0 ? disc : fs::path();
}

// One headless run of fxlevel on `disc`, walked by the level benchmark's input; the frames after the settle.
std::vector<double> runLevel(const fs::path& dir, const fs::path& disc) {
  return game_frames::runGame(dir, disc, kFrames,
                              "--input " + std::string(TESS_SOURCE_DIR) +
                                  "/bench/level_walk_input.txt bootscreens=0 bootcheck=0 level=fxlevel",
                              0, kSettle);
}

void EffectsLevelFrame(benchmark::State& state, const char* only) {
  const game_frames::Scratch scratch("bench_effects_frame");
  std::ifstream in(std::string(TESS_SOURCE_DIR) + "/data/demo/packages/world/fxlevel.txt", std::ios::binary);
  const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const fs::path plain = discWith(scratch.dir, withoutEffects(script, only));
  if (plain.empty()) {
    state.SkipWithError("revtool failed");
    return;
  }
  for (auto _ : state) {
    const std::vector<double> with = runLevel(scratch.dir, TESS_DISC_DIR);
    const std::vector<double> without = runLevel(scratch.dir, plain);
    if (with.empty() || without.empty()) {
      state.SkipWithError("the game failed (see log.txt)");
      break;
    }
    const FrameTimes a = summary(with), b = summary(without);
    state.SetIterationTime(a.median / 1000.0);
    state.counters["median_fx"] = a.median;
    state.counters["worst_fx"] = a.worst;
    state.counters["median_plain"] = b.median;
    state.counters["worst_plain"] = b.worst;
    state.counters["added_ms"] = a.median - b.median;
  }
}
// All the effects, then each effect node of the level by itself.
struct Case {
  const char* name;
  const char* only;
};
constexpr Case kCases[] = {{"all", nullptr},          {"leaves", "Leaves"},   {"twister", "Twister"},
                           {"teleport", "Beacon"},    {"fire", "Fire"},       {"flash", "Flash"},
                           {"target_points", "Targets"}, {"arc", "Seeker"},   {"swipe", "Swipe"},
                           {"light_shaft", "Shaft"},  {"lightning", "Sky"},   {"screen_blur", "Blur"}};
const int kRegistered = [] {
  for (const Case& c : kCases)
    benchmark::RegisterBenchmark((std::string("EffectsLevelFrame/") + c.name).c_str(), EffectsLevelFrame, c.only)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  return 0;
}();

}  // namespace

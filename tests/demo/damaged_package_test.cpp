// A package the game needs that is on the disc but damaged (its block size zeroed, so that the kernel refuses
// its fix-up) is taken as one that is absent: a headless run ends after its frames with status 4 and says why
// last; a player is taken back to the front end (a level's script) or shown the disc-error message (what the
// boot waits for). Never stuck on the transition picture or the legal page.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/demo/demo_run.h"

namespace {

using demotest::DemoRun;
namespace fs = std::filesystem;

struct DamageCase {
  const char* name;
  const char* package;  // the file in PACKAGES_REV
  bool absent;          // removed rather than damaged
  bool frontEnd;        // booted into the front end, the demo level's bubble taken
  const char* extra;
  std::vector<const char*> steps;  // lines of the log, in order
  const char* last;                // the beginning of the run's last line
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

// The demo disc, each file a link, the one package damaged or left out.
fs::path discWith(const DemoRun& run, const DamageCase& c) {
  const fs::path disc = run.out / "disc";
  fs::create_directories(disc / "PACKAGES_REV");
  for (const fs::directory_entry& e : fs::directory_iterator(TESS_DISC_DIR))
    if (e.path().filename() != "PACKAGES_REV") fs::create_symlink(e.path(), disc / e.path().filename());
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TESS_DISC_DIR) / "PACKAGES_REV")) {
    if (e.path().filename() != c.package) {
      fs::create_symlink(e.path(), disc / "PACKAGES_REV" / e.path().filename());
      continue;
    }
    if (c.absent) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (int i = 4; i < 8 && i < int(bytes.size()); ++i) bytes[size_t(i)] = 0;  // the header's block size
    std::ofstream(disc / "PACKAGES_REV" / c.package, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  return disc;
}

std::string lastLine(const std::string& log) {
  if (log.empty()) return log;
  const size_t start = log.rfind('\n', log.size() - 2);
  return log.substr(start == std::string::npos ? 0 : start + 1);
}

class DamagedPackage : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedPackage, IsTakenAsAMissingOne) {
  const DamageCase& c = GetParam();
  DemoRun game(std::string("damaged_") + c.name);
  game.gameBoot = true;
  game.frontEnd = c.frontEnd;
  game.timeLimit = 300;
  game.disc = discWith(game, c).string();
  const fs::path input = game.out / "input.txt";
  std::string script = "frame 0\nport 0 type nunchuk\nframe 322\nport 0 buttons A\nframe 324\nport 0 buttons none\n";
  // From the front end the first A opens the story's menu and the second starts its new game.
  if (c.frontEnd) script += "frame 460\nport 0 buttons A\nframe 462\nport 0 buttons none\n";
  std::ofstream(input) << script;
  const int status = game.run(c.frontEnd ? 838 : 400, input.string(), c.extra);
  const std::string log = game.text("log.txt");
  ASSERT_TRUE(WIFEXITED(status)) << "the run did not end\n" << log;
  EXPECT_EQ(WEXITSTATUS(status), 4) << log;
  EXPECT_EQ(log.find("AddressSanitizer"), std::string::npos) << log;
  EXPECT_TRUE(demotest::inOrder(log, {c.steps.begin(), c.steps.end()})) << log;
  EXPECT_TRUE(lastLine(log).starts_with(c.last)) << lastLine(log);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, DamagedPackage,
    testing::Values(
        DamageCase{"level_script", "buttonlevel_fetm.rev", false, false, "level=buttonlevel",
                   {"bFixupPackage: ERROR - buttonlevel_fetm.rev: block size is 0",
                    "CFMode_World: ERROR - the script of world \"buttonlevel\" is missing"},
                   "game: world \"buttonlevel\" could not be loaded"},
        DamageCase{"level_script_from_the_front_end", "demolevel_fetm.rev", false, true, "",
                   {"bFixupPackage: ERROR - demolevel_fetm.rev: block size is 0",
                    "CGameMode_TransitionWorld: ERROR - level \"demolevel\" could not be loaded; back to the front end",
                    "CGameMode_TransitionWorld: hand-over to \"front end\"", "CGameMode_FullFrontEnd: state 1"},
                   "game: world \"demolevel\" could not be loaded"},
        DamageCase{"resident", "residentpackage.rev", false, false, "",
                   {"bFixupPackage: ERROR - residentpackage.rev: block size is 0",
                    "HoldOnLostPackage: ERROR - package \"residentpackage\" could not be loaded"},
                   "game: package \"residentpackage\" could not be loaded: the game cannot go on"},
        DamageCase{"resident_absent", "residentpackage.rev", true, false, "",
                   {"CFPackageHandler: ERROR - package \"residentpackage\" not found",
                    "HoldOnLostPackage: ERROR - package \"residentpackage\" could not be loaded"},
                   "game: package \"residentpackage\" could not be loaded: the game cannot go on"},
        DamageCase{"pause_menu_script", "pause menu world_fetm.rev", false, false, "",
                   {"bFixupPackage: ERROR - pause menu world_fetm.rev: block size is 0",
                    "HoldOnLostPackage: ERROR - package \"Pause Menu World_fetm\" could not be loaded"},
                   "game: "}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace

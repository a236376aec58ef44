// The story played from the boot to the credits as a player meets it, in
// four processes on one flash memory. The first boots through the health,
// legal and boot-check screens into the front end, opens the story's menu and
// starts a new story: the demo level is played to its exit and saved. Each
// later process boots on the flash memory the one before left, loads that
// save at the boot, opens the story's menu on its continue and takes it: the
// story goes on at the level the save names. The second plays the second and
// third levels to the third's save, the third the fourth and fifth to the
// fifth's, and the last the sixth, its save, the credits and the front end. Each
// process's remote is the levels' own scripts, each moved to the read pass at
// which its level starts here. The log's milestones are pinned in order (each
// level's start and end, each save and load, the credits), with one golden
// frame of each level in play.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/input_chain.h"

using demotest::ChainedScript;
using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
// Where each script starts, in read passes of its process. A level's own script is written for a
// `level=NAME` boot, whose world activation falls on pass 213; its row is the pass of that level's
// activation in this run less 213, found by logging the read pass at each activation in a run of the rows
// above it (a level's gap to the next is the next level's activation pass in its own `level=` run, less
// 213). The front end's rows come after the boot's, found the same way from the menu's states: its ring
// takes the first A once it is idle (pass 803 on an empty flash memory, 931 after the boot's load of a
// save), and the story's menu is idle about 95 passes after it opens. A level whose own run grows moves the
// rows after it in its process, that process's frame count and its later pictures by as many passes.
struct Row {
  int process;
  ChainedScript part;
};
constexpr Row kRows[] = {
    {0, {"tests/demo/boot_screens_input.txt", 0}},  // health pages, legal page, the empty flash memory's check
    {0, {"tests/demo/story_menu_input.txt", 742}},  // the ring idle at 803: A at 842, the new game at 1080
    {0, {"tests/demo/demolevel_input.txt", 1140}},  // activation at pass 1353
    {1, {"tests/demo/boot_screens_input.txt", 0}},
    {1, {"tests/demo/save_slots_input.txt", 510}},  // the load page at 718: A on the slot at 762, its message at 812
    {1, {"tests/demo/story_menu_input.txt", 860}},  // the ring idle at 931: A at 960, the continue at 1198
    {1, {"tests/demo/story2_input.txt", 1499}},     // activation at pass 1712, as after each continue
    {1, {"tests/demo/story3_input.txt", 2672}},     // story2's own run activates story3 at pass 1386
    {2, {"tests/demo/boot_screens_input.txt", 0}},
    {2, {"tests/demo/save_slots_input.txt", 510}},
    {2, {"tests/demo/story_menu_input.txt", 860}},
    {2, {"tests/demo/story4_input.txt", 1499}},
    {2, {"tests/demo/story5_input.txt", 2472}},  // story4's own run activates story5 at pass 1186
    {3, {"tests/demo/boot_screens_input.txt", 0}},
    {3, {"tests/demo/save_slots_input.txt", 510}},
    {3, {"tests/demo/story_menu_input.txt", 860}},
    {3, {"tests/demo/story6_input.txt", 1499}},
};

std::vector<ChainedScript> scriptsOf(int process) {
  std::vector<ChainedScript> parts;
  for (const Row& row : kRows)
    if (row.process == process) parts.push_back(row.part);
  return parts;
}

// Runs one process on its chained script; its seconds go to the test's record.
void play(const DemoRun& run, int process, int frames) {
  std::string error;
  const std::string script = (run.out / "story_input.txt").string();
  ASSERT_TRUE(demotest::chainInputScripts(script, scriptsOf(process), &error)) << error;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(run.run(frames, script, "bootscreens=1 bootcheck=1 --capture-every 10"), 0) << run.text("log.txt");
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  testing::Test::RecordProperty("process" + std::to_string(process) + "_seconds", int(seconds.count()));
}

// A level's milestones: its load, its start, its save answered and written, and its end.
std::vector<std::string> level(const std::string& name) {
  return {"CGlobalData::LoadLevel: \"" + name + "\"", "CGameMode_World::WorldActivation: \"" + name + "\"",
          "STATUS CHANGE: BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK", "CGameMode_World::PreShutdown: \"" + name + "\""};
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The boot's load of the save of `level` and the continue from the story's menu into `next`.
std::vector<std::string> continued(const std::string& level, const std::string& next) {
  return {"STATUS CHANGE: BGAMESAVE_LOADINPROGRESS -> BGAMESAVE_LOADOK",
          "CLoadSaveManager: the save of \"" + level + "\" is loaded, saving on",
          "CGameMode_FullFrontEnd: menu set up", "CPropFrontEndMenuBubble: action 0",
          "CGroupFrontEndMenu: menu 0x73436C6F opens", "CPropFrontEndMenuBubble: action 9",
          "CGameMode_FullFrontEnd: the story goes on at \"" + next + "\""};
}

// A later process: a boot on the flash memory the one before left, which the story's menu continues.
void playOn(DemoRun& run, const DemoRun& before, int process, int frames) {
  run.gameBoot = true;
  run.frontEnd = true;
  run.takeNandOf(before);
  play(run, process, frames);
}

void expectGolden(const DemoRun& run, int picture, const std::string& name) {
  const std::vector<uint8_t> half = halfFrame(run, picture);
  if (!half.empty()) expectMatchesGolden(name, 320, 240, half);
}
}  // namespace

TEST(StoryPlaythrough, FromTheBootThroughEveryLevelToTheCreditsWithTheContinueOfEachSave) {
  DemoRun first("story_playthrough_1");
  first.gameBoot = true;
  first.frontEnd = true;
  play(first, 0, 2960);
  const std::string log1 = first.text("debugLog.txt");
  EXPECT_EQ(log1.find("ERROR"), std::string::npos) << log1;
  EXPECT_TRUE(inOrder(log1, join({{"gPushMode: \"HealthScreen\"", "gPushMode: \"LegalScreens\"",
                                   "gPushMode: \"Bootcheck\"", "CGameMode_FullFrontEnd: menu set up",
                                   "CPropFrontEndMenuBubble: action 0", "CGroupFrontEndMenu: menu 0x73436C6F opens",
                                   "CPropFrontEndMenuBubble: action 5", "CPropFrontEndMenuBubble: a new story game"},
                                  level("demolevel"), {"CGlobalData::LoadLevel: \"story2\""}})))
      << log1;
  expectGolden(first, 1500, "story_playthrough_demolevel.png");

  DemoRun second("story_playthrough_2");
  playOn(second, first, 1, 3950);
  const std::string log2 = second.text("debugLog.txt");
  EXPECT_TRUE(inOrder(log2, join({continued("demolevel", "story2"), level("story2"), level("story3"),
                                  {"CGlobalData::LoadLevel: \"story4\""}})))
      << log2;
  expectGolden(second, 1980, "story_playthrough_story2.png");
  expectGolden(second, 3340, "story_playthrough_story3.png");

  DemoRun third("story_playthrough_3");
  playOn(third, second, 2, 3800);
  const std::string log3 = third.text("debugLog.txt");
  EXPECT_TRUE(inOrder(log3, join({continued("story3", "story4"), level("story4"), level("story5"),
                                  {"CGlobalData::LoadLevel: \"story6\""}})))
      << log3;
  expectGolden(third, 1870, "story_playthrough_story4.png");
  expectGolden(third, 2910, "story_playthrough_story5.png");

  DemoRun fourth("story_playthrough_4");
  playOn(fourth, third, 3, 3400);
  const std::string log4 = fourth.text("debugLog.txt");
  EXPECT_TRUE(inOrder(log4, join({continued("story5", "story6"), level("story6"),
                                  {"gPushMode: \"Credits World\"", "CFMode_World: world \"Credits World\" running", "CGroupFrontEndMenu: menu 0x73436C6F opens",
                                   "CGameMode_FullFrontEnd: menu set up"}})))
      << log4;
  expectGolden(fourth, 1890, "story_playthrough_story6.png");
  expectGolden(fourth, 3200, "story_playthrough_credits.png");
}

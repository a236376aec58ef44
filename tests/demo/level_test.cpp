// The demo level: the disc's level script with a "World Sector" class, a
// start camera made the viewport's by a script action, the figure as a prop,
// a crate with an outline and a ghost of the figure as prop bases, a box
// dropped in a simulation, and no node of the demo's own classes. It loads and
// runs without an error, every record of its script read.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "demo_run.h"

namespace {

using namespace demotest;

constexpr int kRest = 350;  // the box has come to rest on the ground by then

TEST(DemoLevel, TheLevelLoadsAndRunsWithoutAnError) {
  const DemoRun demo("level");
  ASSERT_EQ(demo.run(kRest + 1, "tests/demo/demo_input.txt", "world=demolevel --capture-every 1000"), 0)
      << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  EXPECT_NE(log.find("CFMode_World: world \"demolevel\" running: 2 sectors, 63 nodes, 380 classes, 0 errors, "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // Every record of the script is read: the sectors' node counts cover them all.
  EXPECT_EQ(log.find("outside any block"), std::string::npos) << log;
  // The game-state watches each echo once: the screen clear of the fade, and free mode.
  for (const char* echo : {"Demo echo: screen clear (frame ", "Demo echo: free mode (frame "}) {
    const size_t at = log.find(echo);
    EXPECT_NE(at, std::string::npos) << echo << "\n" << log;
    EXPECT_EQ(log.find(echo, at + 1), std::string::npos) << echo;
  }
  // No node of the demo's own classes: outside comments the script names none.
  std::ifstream script(std::string(TESS_SOURCE_DIR) + "/data/demo/packages/world/demolevel.txt");
  ASSERT_TRUE(script.good());
  for (std::string line; std::getline(script, line);) {
    if (line.starts_with("#")) continue;
    EXPECT_EQ(line.find("CDemo"), std::string::npos) << line;
  }
}

}  // namespace

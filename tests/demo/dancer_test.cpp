// The demo world's dancer: a node class registered by name holds an
// animating actor of the figure whose clips come from the "dancer" package.
// Its play, asked for before the clips are there, starts unblended when they
// arrive; the loop wraps, a queued play ends it, the queue runs out into the
// default clip blending in, and the wave's kind-1 event runs its action list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

namespace {

using namespace demotest;

TEST(DemoDancer, PlaysItsClipsFromTheirOwnPackage) {
  const DemoRun demo("dancer");
  ASSERT_EQ(demo.run(400, "tests/demo/demo_input.txt", "world=demoworld"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  const std::vector<std::string> order = {
      "Demo dancer: the figure is here; \"wave\" is asked for before its clips (1 pending)",
      "CFPackageHandler: \"dancer\" loaded",
      "Demo dancer: the clips arrived; the pending \"wave\" starts with them, unblended",
      "Demo echo: waved (frame ",
      "Demo dancer: \"wave\" wraps (1)",
      "Demo dancer: \"wave\" once more, queued behind the loop",
      "Demo dancer: \"wave\" finished\n",
      "Demo dancer: \"wave\" finished, nothing queued",
      "Demo dancer: the queue ran out: the default \"walk\" restarts, blending in at 0.12 a frame",
  };
  size_t at = 0;
  for (const std::string& line : order) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << line << "\n" << log;
    at = found + line.size();
  }
  // The wave's event runs once in each of its three plays.
  int echoes = 0;
  for (size_t p = log.find("Demo echo: waved"); p != std::string::npos; p = log.find("Demo echo: waved", p + 1))
    ++echoes;
  EXPECT_EQ(echoes, 3);
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
}

}  // namespace

// A new world made with our tools, on a copy of the demo disc: its script written by the world-script
// writer in both encodings and packed by the package tool's `world` line (the text as it is, the text
// converted to binary, the binary as it is). The game runs it the same each way, and names a missing
// package only when a sector of the world needs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

namespace {

using namespace demotest;

constexpr int kFrames = kDemoStart + 150;

// One sector, "World"; its clock node echoes "tick" after a second and then every second.
tools::WorldScriptWriter newWorld(bool packageNeeded) {
  tools::WorldScriptWriter actions;
  tools::WorldActionEntry tick;
  tick.key = tools::worldVerbKey("Demo Echo");
  tick.delay = tick.interval = 1000;
  tick.forever = true;
  tick.parameterCount = 1;
  tick.signature = 0x0DE40001u;
  actions.actionEntry(tick).token("tick");
  tools::WorldNode clock;
  clock.name = "Clock";
  clock.record.runActionList = true;
  clock.record.actionCount = 1;
  clock.record.actions = &actions;
  tools::WorldSectorBlock global;
  global.name = "World";
  global.packageNeeded = packageNeeded;
  global.nodes.push_back(clock);
  tools::WorldBlock block;
  block.sectorCount = 1;
  tools::WorldScriptWriter w;
  w.comment("a new world").header(tools::WorldHeader{});
  w.worldBlock(block).sectorBlock(global).keyword("end");
  return w;
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The demo disc with the script package "newworld_fetm" packed by revtool from `line` over `script`.
struct NewWorldDisc {
  NewWorldDisc(const std::string& name, const std::vector<uint8_t>& script, const std::string& line)
      : root(fs::path(testing::TempDir()) / (name + "." + std::to_string(getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "sources");
    fs::copy(TESS_DISC_DIR, root / "disc", fs::copy_options::recursive);
    writeFile(root / "sources" / "newworld.script", script);
    std::ofstream(root / "sources" / "newworld_fetm.manifest") << "id 0x0E01\nblocksize 2048\n" << line << "\n";
    const fs::path revtool = fs::path(TESS_DISC_DIR).parent_path() / "revtool";
    const std::string command = revtool.string() + " pack " + (root / "sources" / "newworld_fetm.manifest").string() +
                                " " + (root / "disc" / "PACKAGES_REV" / "newworld_fetm.rev").string();
    packed = std::system(command.c_str()) == 0;
  }
  ~NewWorldDisc() {
    if (testing::UnitTest::GetInstance()->failed_test_count() == 0) fs::remove_all(root);
  }
  NewWorldDisc(const NewWorldDisc&) = delete;
  NewWorldDisc& operator=(const NewWorldDisc&) = delete;
  fs::path root;
  bool packed = false;
};

// The debug log from the world's start on.
std::string runLog(const NewWorldDisc& disc, const std::string& name) {
  DemoRun demo(name);
  demo.disc = (disc.root / "disc").string();
  EXPECT_EQ(demo.run(kFrames, "tests/demo/demo_input.txt", "world=newworld"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  const size_t start = log.find("CFMode_World: world \"newworld\" running: 1 sectors, 1 nodes, ");
  EXPECT_NE(start, std::string::npos) << log;
  return start == std::string::npos ? log : log.substr(start);
}

TEST(DemoNewWorld, EitherEncodingPackedEitherWayRunsAlike) {
  const tools::WorldScriptWriter script = newWorld(false);
  struct Packing {
    const char* name;
    std::vector<uint8_t> script;
    const char* line;
  };
  const Packing packings[] = {
      {"text", script.text(), "world newworld.fetm newworld.script"},
      {"converted", script.text(), "world newworld.fetm newworld.script binary"},
      {"binary", script.binary(), "world newworld.fetm newworld.script"},
  };
  std::string first;
  for (const Packing& p : packings) {
    SCOPED_TRACE(p.name);
    const NewWorldDisc disc(std::string("newworld_") + p.name, p.script, p.line);
    ASSERT_TRUE(disc.packed);
    const std::string log = runLog(disc, std::string("newworld_run_") + p.name);
    EXPECT_NE(log.find(" 0 errors, "), std::string::npos) << log;
    EXPECT_NE(log.find("Demo echo: tick (frame "), std::string::npos) << log;
    // No sector needs the world's package, and the disc has none: nothing to say.
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    if (first.empty()) first = log;
    EXPECT_EQ(log, first);
  }
}

TEST(DemoNewWorld, AMissingPackageThatASectorNeedsIsNamed) {
  const NewWorldDisc disc("newworld_needed", newWorld(true).text(), "world newworld.fetm newworld.script");
  ASSERT_TRUE(disc.packed);
  DemoRun demo("newworld_needed_run");
  demo.disc = (disc.root / "disc").string();
  EXPECT_EQ(demo.run(kFrames, "tests/demo/demo_input.txt", "world=newworld"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  EXPECT_NE(log.find("CFPackageHandler: ERROR - package \"newworld\" not found\n"), std::string::npos) << log;
}

}  // namespace

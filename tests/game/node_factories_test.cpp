// The node-factory registry after start-up, with and without --demo, and the
// factories of the game's classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"
#include "tests/game/boot_run.h"
#include "tests/support/log_capture.h"
#include "tests/support/node_subsystems.h"
#include "world/fNodeFactories.h"

namespace {

using gametest::BootRun;

// Writes the CRCs as eight-digit upper-case hex with commas between them, so {0x1A, 0xFF} gives
// "0000001A,000000FF". The buffer of 16 holds the longest piece, a comma, eight digits and the
// terminator.
std::string hex(const std::vector<uint32_t>& crcs) {
  std::string out;
  for (size_t i = 0; i < crcs.size(); ++i) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%s%08X", i ? "," : "", crcs[i]);
    out += crc;
  }
  return out;
}

// The engine's names by name in their order.
std::vector<const char*> engineNames() {
  StartNodeSubsystems();
  std::vector<const char*> names;
  // Positions count from 1, and the table is searched once for each, so the names come out in
  // registration order rather than table order. A position that no row holds adds nothing, which
  // the caller's size check would show.
  for (int position = 1; position <= FNODE_NUMREGISTEREDENGINEFACTORIES; ++position)
    for (int i = 0; i < fNoofEngineNodeFactories(); ++i)
      if (fEngineNodeFactory(i).registered == position) names.push_back(fEngineNodeFactory(i).className);
  return names;
}

TEST(NodeFactories, RegistryAfterStartUp) {
  bkInitCRCTable();
  const std::vector<const char*> engine = engineNames();
  ASSERT_EQ(engine.size(), 30u);
  std::vector<uint32_t> game;
  for (const TGameNodeFactory& row : gNodeFactories)
    game.push_back(bkStringCRC(row.className, 0));
  for (size_t i = 0; i < 20; ++i) game.push_back(bkStringCRC(engine[i], 0));  // the last ten do not fit
  std::vector<uint32_t> demo;
  // With --demo the eleven demo classes come first and all 30 engine classes follow, 41 rows in
  // all, with none of the game's rows.
  for (const char* name : {"CDemoWalker", "CDemoDancer", "CDemoRoomTour", "CDemoBoxWatch", "CDemoBallWatch",
                           "CDemoFountain", "CDemoChainWatch", "CDemoVehicleWatch", "CDemoPoolWatch",
                           "CDemoRagdollWatch", "CDemoClassCensus"})
    demo.push_back(bkStringCRC(name, 0));
  for (const char* name : engine) demo.push_back(bkStringCRC(name, 0));
  // The expected game list is built from gNodeFactories itself, so a row moved in that table would
  // change both sides of the comparison alike. These fixed names at fixed positions catch that.
  EXPECT_EQ(std::string(gNodeFactories[0].className), "CPropBase");
  EXPECT_EQ(std::string(gNodeFactories[235].className), "CRefPointFlyingReticule");
  EXPECT_EQ(std::string(gNodeFactories[42].className), "CFxHalftone");
  // Position 20 is the first engine class left out of the game's registry, as only 0 to 19 are
  // expected there.
  EXPECT_EQ(std::string(engine[20]), "CFWorldNodeDecalSystem");

  struct Case {
    bool demo;
    std::vector<uint32_t> rows;
  };
  const Case cases[] = {{false, game}, {true, demo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.demo ? "--demo" : "game");
    BootRun boot(c.demo ? "factories_demo" : "factories_game");
    boot.demo = c.demo;
    boot.run();
    // Comparing one joined string checks the order and the number of rows as well as their CRCs.
    EXPECT_EQ(boot.at("registry"), hex(c.rows));
  }
}

TEST(NodeFactories, AClassNotBuiltLogsItsNameAndMakesNothing) {
  LogCapture log;
  EXPECT_EQ(gNodeFactories[38].factory(), nullptr);
  EXPECT_NE(log.Text().find("NodeFactory_CPropPickup: class not built"), std::string::npos) << log.Text();
}

// Only its address matters: the lookups return it and the test never calls it.
CFWorldNode* testFactory() { return nullptr; }

// The keyed lookup the kind tests use answers as the lookup by name does, for every row, built or not.
TEST(NodeFactories, TheLookupByCrcAnswersAsTheLookupByName) {
  bkInitCRCTable();
  const char* last = gNodeFactories[235].className;
  // The last row must start without a factory, because the test ends by setting it back to null
  // and would otherwise lose a real one.
  ASSERT_EQ(gBuiltNodeFactory(last), nullptr);
  ASSERT_EQ(gSetNodeFactory(last, testFactory), 1);
  for (const TGameNodeFactory& row : gNodeFactories) {
    SCOPED_TRACE(row.className);
    EXPECT_EQ(gBuiltNodeFactoryByCrc(bkStringCRC(row.className, 0)), gBuiltNodeFactory(row.className));
  }
  EXPECT_EQ(gBuiltNodeFactoryByCrc(bkStringCRC(last, 0)), testFactory);
  // The table is global, so the row is put back for the tests that run after this one in the same
  // process.
  gSetNodeFactory(last, nullptr);
  EXPECT_EQ(gBuiltNodeFactoryByCrc(bkStringCRC(last, 0)), nullptr);
  // An engine class is no row's name.
  EXPECT_EQ(gBuiltNodeFactoryByCrc(bkStringCRC("CFWorldNodeProp", 0)), nullptr);
  EXPECT_EQ(gBuiltNodeFactoryByCrc(0u), nullptr);
}

// A class with two bases, its record first, as the pickups are.
struct TestRecord {
  virtual ~TestRecord() = default;
  // The data gives the record a real size, so the world node base cannot share the object's start
  // address.
  int values[5] = {1, 2, 3, 4, 5};
};
struct TestTwoBaseNode : TestRecord, CFWorldNodeDummy {};

TEST(NodeFactories, ATwoBaseClassGivesItsWorldNodePart) {
  CFWorldNode* node = gNodeFactory<TestTwoBaseNode>();
  ASSERT_NE(node, nullptr);
  auto* object = static_cast<TestTwoBaseNode*>(node);
  // The factory has to convert the pointer to the base, not reinterpret it: the node part lies
  // behind the whole record. The static_cast above takes the same offset off again to find the
  // object's start.
  EXPECT_GE(reinterpret_cast<const char*>(node), reinterpret_cast<const char*>(object) + sizeof(TestRecord));
  EXPECT_EQ(object->values[4], 5);
  EXPECT_EQ(node->type, FNODETYPE_DUMMY);
  // Deleted as its full type, so that the address freed is the start of the object and not the
  // node part inside it.
  delete object;
}

}  // namespace

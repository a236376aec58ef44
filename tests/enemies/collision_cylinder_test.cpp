// The giant-form levels' collision cylinder: in the player's collision group,
// and every hit it takes goes to the player.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CPropGiantSnivvetCollisionCylinder.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "tests/props/game_world_fixture.h"
#include "tests/props/platform_fixture.h"
#include "world/fNodeFactories.h"

namespace {

// A stand-in player that writes down the hits it is given.
struct HitLog : CPropBase {
  // The pointers are kept as given, not what they point at, so a test can compare addresses but
  // must keep its arrays alive.
  struct Taken {
    EQMVHitType kind;
    CPropBase* source;
    float* direction;
    float* point;
    float amount;
  };
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override {
    taken.push_back({kind, source, direction, point, amount});
    // A value other than the cylinder's own 0, so a 5 coming back can only be the player's answer.
    return 5;
  }
  std::vector<Taken> taken;
};

// Loads a world with the cylinder as a fixed body under a simulation node, and makes a player
// outside that world. The player is not put in the global slot here, so a test can first try a hit
// without one.
struct CylinderTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    gInitEnemies();
    // The loader finds the class by name, so this must come before loadWorld.
    frRegisterNodeFactory("CPropGiantSnivvetCollisionCylinder",
                          gBuiltNodeFactory("CPropGiantSnivvetCollisionCylinder"));
    tools::WorldSimBodyClass fixed;
    fixed.dynamic = 0;
    tools::WorldNode n = simnode::bodyNode("Shin", fixed, 0, 0, 0);
    n.className = "CPropGiantSnivvetCollisionCylinder";
    n.entityClass = platforms::classRecord<TECPropBaseParameters>(fGiantSnivvetCollisionCylinderDescriptor,
                                                                  [](TECPropBaseParameters&) {});
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {n};
    loadWorld({{sim}});
    cylinder = static_cast<CPropGiantSnivvetCollisionCylinder*>(gPropBaseOf(object("Shin")));
    player = bkNew(0x100D) HitLog();
    // The player is not loaded from a world, so its class record and class checksum are filled in
    // by hand.
    player->CFWorldNode::entityClass = fCreateEntityClass(&fPropBaseDescriptor);
    player->classNameCrc = fPropBaseDescriptor.nodeClassCrc;
  }
  void TearDown() override {
    // Empties the slot first, so the global never points at a deleted player.
    g_globalData.m_apxPlayers[0] = nullptr;
    CFEntityClass* c = player->CFWorldNode::entityClass;
    // The record was created by this fixture and is destroyed by it. It is detached before the
    // player is deleted and freed only afterwards.
    player->CFWorldNode::entityClass = nullptr;
    delete player;
    fDestroyEntityClass(c);
    GameWorldTest::TearDown();
  }
  CPropGiantSnivvetCollisionCylinder* cylinder = nullptr;
  HitLog* player = nullptr;
};

TEST_F(CylinderTest, ItJoinsThePlayersCollisionGroup) {
  ASSERT_NE(cylinder, nullptr);
  ASSERT_NE(cylinder->body, nullptr);
  EXPECT_EQ(cylinder->collisionGroups, 0x00080000u);
  ASSERT_NE(cylinder->body->collisionNode, nullptr);
  EXPECT_EQ(cylinder->body->collisionNode->memberGroups >> 16, 0x0008u);
  // 0xFFBB leaves only bits 0x0004 and 0x0040 clear, so the cylinder ignores every other upper
  // group, including its own 0x0008.
  EXPECT_EQ(cylinder->body->collisionNode->ignoredGroups >> 16, 0xFFBBu);
}

TEST_F(CylinderTest, ItsHitsGoToThePlayerWithTheirArgumentsAndAnswer) {
  ASSERT_NE(cylinder, nullptr);
  float direction[4] = {1.0f, 0.0f, 0.0f, 0.0f};
  float point[4] = {0.0f, 10.0f, 0.0f, 1.0f};
  // Without a player, or with one that is no prop, nothing is hit.
  EXPECT_EQ(cylinder->Hit(EQMVHitType(8), cylinder, direction, point, 2.5f), 0);
  g_globalData.m_apxPlayers[0] = player;
  EXPECT_EQ(cylinder->Hit(EQMVHitType(8), cylinder, direction, point, 2.5f), 5);
  ASSERT_EQ(player->taken.size(), 1u);
  EXPECT_EQ(player->taken[0].kind, EQMVHitType(8));
  EXPECT_EQ(player->taken[0].source, cylinder);
  // Compares addresses: the player must get the caller's own arrays, not copies.
  EXPECT_EQ(player->taken[0].direction, direction);
  EXPECT_EQ(player->taken[0].point, point);
  EXPECT_EQ(player->taken[0].amount, 2.5f);
  // In the player's own slot it passes nothing on to itself.
  g_globalData.m_apxPlayers[0] = cylinder;
  // Getting 0 back also shows that the call ended instead of calling itself over and over.
  EXPECT_EQ(cylinder->Hit(EQMVHitType(1), nullptr, nullptr, nullptr, 1.0f), 0);
}

}  // namespace

// "SetEnemyNavmesh" on a strip of three 100-unit zones: the mesh goes into both
// of the enemy's places; a wandering enemy heads for the zone the next draw
// picks (r mod 3), the mesh's finder made once and searched again after; a
// mesh of no zones, a node that is no mesh or no patrolling enemy plan
// nothing.
#include <gtest/gtest.h>

#include "framework/CFTransform.h"
#include "game/enemies/gInitEnemies.h"
#include "game/core/GameNew.h"
#include "game/core/LevelParseClasses.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/props/CNavMeshBase.h"
#include "game/props/CPropCharacter.h"
#include "game/script/actions/fEnemyAttackVerbs.h"
#include "kernel/random.h"
#include "tests/simulation/navmesh_fixture.h"

namespace {

struct EnemyNavmeshActionTest : navtest::NavMeshTest {
  CFWorldNodeNavMesh* strip = nullptr;
  CPropPatrollingEnemy* enemy = nullptr;
  void SetUp() override {
    NavMeshTest::SetUp();
    gInitEnemies();  // the enemy classes made by their own node classes
    navgen::Grid g;
    g.name = "Strip";
    g.columns = 3;
    g.rows = 1;
    g.cellX = g.cellZ = 100.0f;
    g.kinds = {navgen::kRectangle, navgen::kRectangle, navgen::kRectangle};
    ASSERT_TRUE(load({navgen::MakeGrid(g).node}));
    strip = mesh("strip");
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->zoneCount, 3);
    enemy = patroller(fPatrollingEnemyDescriptor);
    savedNavMeshFactory = g_levelParseFactories.navMesh;
    g_levelParseFactories.navMesh = nullptr;
  }
  void TearDown() override {
    g_levelParseFactories.navMesh = savedNavMeshFactory;
    for (CPropCharacter* c : made) delete c;
    NavMeshTest::TearDown();
  }
  template <class T = CPropPatrollingEnemy>
  T* patroller(const TFEntityClassDescriptor& d) {
    auto* e = GAME_NEW T();
    e->CFWorldNode::entityClass = fCreateEntityClass(&d);
    e->classNameCrc = d.nodeClassCrc;
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {50.0f, 0.0f, 50.0f, 1.0f};
    for (int k = 0; k < 4; ++k) t->position[k] = at[k];
    e->currentTransform = t;
    made.push_back(e);
    return e;
  }
  static int run(CFWorldNode* e, CFWorldNode* m) {
    CFSetEnemyNavmesh action;
    action.parameters.node.node = e;
    action.parameters.other.node = m;
    return SetEnemyNavmesh(&action);
  }
  std::vector<CPropCharacter*> made;
  TFNodeFactory savedNavMeshFactory = nullptr;
};

TEST_F(EnemyNavmeshActionTest, AnEnemyThatIsNotWanderingOnlyTakesTheMesh) {
  enemy->stateSystem.currentState = &enemy->Idle;
  CNavMeshBase old;
  enemy->navMesh = &old;
  _CFNavMeshRouteFinder* finder = strip->routeFinder;
  const unsigned seed = bHoldRand;
  EXPECT_EQ(run(enemy, strip), 1);
  EXPECT_EQ(enemy->routeMesh, strip);
  // The confining mesh is replaced too: by nothing, as the engine made this mesh and not the level's factory.
  EXPECT_EQ(enemy->navMesh, nullptr);
  EXPECT_EQ(enemy->route, nullptr);
  EXPECT_EQ(strip->routeFinder, finder);
  EXPECT_EQ(bHoldRand, seed) << "no draw";
}

TEST_F(EnemyNavmeshActionTest, AWanderingEnemyHeadsForTheDrawnZoneWithOneFinder) {
  enemy->stateSystem.currentState = &enemy->RandomNav;
  _CFNavMeshRouteFinder* before = strip->routeFinder;  // a loaded mesh may come with the world's
  for (unsigned seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    bHoldRand = seed;
    const unsigned next = seed * 214013u + 2531011u;
    const int zone = int((next >> 16) & 0x7FFFu) % 3;
    enemy->RandomNav.waypointIndex = 5;
    EXPECT_EQ(run(enemy, strip), 1);
    EXPECT_EQ(bHoldRand, next);
    EXPECT_EQ(enemy->RandomNav.waypointIndex, 1);
    ASSERT_NE(strip->routeFinder, nullptr);
    if (before) {
      EXPECT_EQ(strip->routeFinder, before) << "made once, then searched again";
    }
    before = strip->routeFinder;
    ASSERT_NE(enemy->route, nullptr);
    EXPECT_EQ(enemy->route->capacity, 20);
    ASSERT_GE(enemy->route->pointCount, 2);
    EXPECT_FLOAT_EQ(enemy->route->points[0][0], 50.0f) << "from the enemy";
    EXPECT_FLOAT_EQ(enemy->route->points[enemy->route->pointCount - 1][0], 50.0f + 100.0f * float(zone));
    EXPECT_FLOAT_EQ(enemy->route->points[enemy->route->pointCount - 1][2], 50.0f);
  }
}

TEST_F(EnemyNavmeshActionTest, AMeshOfNoZonesPlansNoRoute) {
  enemy->stateSystem.currentState = &enemy->RandomNav;
  ASSERT_EQ(run(enemy, strip), 1);
  ASSERT_NE(enemy->route, nullptr);
  CFWorldNodeNavMesh empty;
  ASSERT_EQ(empty.zoneCount, 0);
  EXPECT_EQ(run(enemy, &empty), 1);
  EXPECT_EQ(enemy->routeMesh, &empty);
  EXPECT_EQ(enemy->route->pointCount, 0) << "the old route emptied, no division by no zones";
  EXPECT_EQ(empty.routeFinder, nullptr);
  enemy->routeMesh = nullptr;
  enemy->navMesh = nullptr;
}

TEST_F(EnemyNavmeshActionTest, NoMeshOrNoPatrollingEnemyChangesNothing) {
  enemy->stateSystem.currentState = &enemy->RandomNav;
  CFWorldNode other(FNODETYPE_GROUP, 0);
  _CFNavMeshRouteFinder* finder = strip->routeFinder;
  EXPECT_EQ(run(enemy, &other), 1);
  EXPECT_EQ(run(enemy, nullptr), 1);
  EXPECT_EQ(enemy->routeMesh, nullptr);
  EXPECT_EQ(run(nullptr, strip), 1);
  // A platform enemy is no patrolling one.
  auto* platform = patroller<CPropPlatformEnemy>(fPlatformEnemyDescriptor);
  EXPECT_EQ(run(platform, strip), 1);
  EXPECT_EQ(platform->navMesh, nullptr);
  EXPECT_EQ(strip->routeFinder, finder);
  EXPECT_EQ(enemy->route, nullptr);
}

}  // namespace

namespace {

// A script's mesh of no zones reads as a mesh, and a wanderer given it plans nothing.
TEST_F(EnemyNavmeshActionTest, AReadMeshOfNoZonesGivesAWandererNoRoute) {
  navgen::Grid bare;
  bare.name = "Bare";
  bare.columns = bare.rows = 0;
  ASSERT_TRUE(load({navgen::MakeGrid(bare).node}));
  CFWorldNodeNavMesh* none = mesh("bare");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->zoneCount, 0);
  enemy->stateSystem.currentState = &enemy->RandomNav;
  EXPECT_EQ(run(enemy, none), 1);
  EXPECT_EQ(enemy->routeMesh, none);
  EXPECT_TRUE(enemy->route == nullptr || enemy->route->pointCount == 0);
  enemy->routeMesh = nullptr;
}

}  // namespace

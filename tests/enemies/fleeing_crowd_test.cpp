// The fleeing crowd: its block pool, the waypoint choice, the threats and the
// crowds' modes, on a level's world mode with a manager and waypoints made in
// code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/CFActorResource.h"
#include "framework/CFResourceClient.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/enemies/FleeingCrowdBlocks.h"
#include "game/enemies/gInitEnemies.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"
#include "kernel/crc.h"
#include "kernel/random.h"
#include "tests/support/log_capture.h"
#include "tests/props/game_world_fixture.h"
#include "tests/world/world_fixture.h"
#include "tools/name_crc.h"
#include "tools/world_writer_crowd.h"
#include "world/fNodeFactories.h"

namespace {

// The pool alone, over the engine heap.
struct CrowdPoolTest : WorldHeapTest {
  void SetUp() override {
    withNodeSubsystems = false;
    WorldHeapTest::SetUp();
    ASSERT_EQ(CreateMemoryBlocks(FLEEINGCROWD_BLOCKS, FLEEINGCROWD_BLOCK_PAYLOAD), 1);
  }
  // Blocks still noted in taken go back first, and the count of 0 then shows that no test lost
  // one. The pool is freed before the base takes down the heap it was made in.
  void TearDown() override {
    for (void* b : taken) ReleaseBlock(b);
    EXPECT_EQ(gs_un32BlocksUsed, 0u);
    EXPECT_EQ(FreeMemoryBlocks(), 1);
    WorldHeapTest::TearDown();
  }
  // Notes the block for TearDown, except when the pool refuses. A test that releases such a block
  // itself must also drop it from taken, or it would be released twice.
  void* take(uint32_t size = FLEEINGCROWD_BLOCK_PAYLOAD) {
    void* b = GetBlockFunc(size);
    if (b) taken.push_back(b);
    return b;
  }
  std::vector<void*> taken;
};

TEST_F(CrowdPoolTest, BlocksOfNinetySixBytesAreOneHundredAndTwelveApartAndTheLastOneIsNeverHandedOut) {
  // 96 bytes of payload and 16 more in front of the next one, which is where the block's header
  // has its room.
  EXPECT_EQ(gs_un32BlockSize, 112u);
  uint8_t* first = static_cast<uint8_t*>(take());
  uint8_t* second = static_cast<uint8_t*>(take());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second - first, 112);
  // Two blocks are out already, so i runs from 2 to 1198 and brings the count to 1199 of the 1200.
  for (int i = 2; i < 1199; ++i) ASSERT_NE(take(), nullptr) << i;
  EXPECT_EQ(gs_un32BlocksUsed, 1199u);
  EXPECT_NE(gs_pxFreeTableBlockHead, nullptr);  // one still free
  // Four bytes would fit easily; the request fails because the one block left on the free list is
  // held back. A refusal must leave the used count alone.
  EXPECT_EQ(GetBlockFunc(4), nullptr);
  EXPECT_EQ(gs_un32BlocksUsed, 1199u);
  // Given back, the block is handed out again first.
  void* last = taken.back();
  // Dropped from taken because it is released by hand here; the take() below notes it again.
  taken.pop_back();
  ReleaseBlock(last);
  EXPECT_EQ(take(), last);
}

TEST_F(CrowdPoolTest, ARequestAboveNinetySixBytesIsRefused) {
  // The limit is inclusive: 97 is refused without using up a block, and 96 is served.
  EXPECT_EQ(GetBlockFunc(97), nullptr);
  EXPECT_EQ(gs_un32BlocksUsed, 0u);
  EXPECT_NE(take(96), nullptr);
}

TEST_F(CrowdPoolTest, PointersThatAreNoBlockOutAreRefusedWithALogLine) {
  uint8_t* a = static_cast<uint8_t*>(take());
  // Taken straight from the pool and not through take(), as it is released at once and TearDown
  // must not release it again.
  void* b = GetBlockFunc(8);
  ReleaseBlock(b);  // b is back in the pool
  int local = 0;
  struct Case {
    const char* name;
    void* pointer;
  };
  // The cases include addresses inside the pool's area that are not the start of a payload. The
  // first block handed out is at the area's start, so 1200 blocks further on is properly aligned
  // but just past the end.
  const Case cases[] = {
      {"null", nullptr},
      {"outside the area", &local},
      {"inside a block", a + 4},
      {"a header", a - CROWDBLOCK_HEADER},
      {"past the last block", a + 1200 * 112},
      {"released before", b},
  };
  for (const Case& c : cases) {
    LogCapture log;
    ReleaseBlock(c.pointer);
    EXPECT_NE(log.Text().find("ReleaseBlock: ERROR"), std::string::npos) << c.name;
    // One block, a, is out throughout, so a count other than 1 means that a bad pointer changed
    // the pool's books.
    EXPECT_EQ(gs_un32BlocksUsed, 1u) << c.name;
  }
  // The block out is still out and still released properly.
  EXPECT_EQ(gs_pxUsedTableBlockHead->block + CROWDBLOCK_HEADER, a);
}

// A world mode with a crowd manager and waypoints of private classes.
struct CrowdWorldTest : WorldTest {
  // Replaces the base fixture's world with a game world mode, reached as both world and game, and
  // hangs a manager made in code on it. The time step and the random seed are fixed so that
  // distances and draws repeat from run to run.
  void SetUp() override {
    WorldTest::SetUp();
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    g_globalData.m_pxCurrentWorld = game;
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    bHoldRand = 1;
    manager = bkNew(0x100D) CFleeingCrowdManager();
    manager->classNameCrc = bkConstStringCRC("CFleeingCrowdManager");
    game->m_pxFleeingCrowdManager = manager;
  }
  // Takes things down in the order they depend on each other: waypoints give back their records
  // and figures, the manager gives back its render records, and then the pool must be empty, since
  // the manager's end is expected to free the pool's memory as well.
  void TearDown() override {
    for (CFleeingCrowdWaypoint* w : waypoints) {
      w->Unload();
      w->PreShutdown(fLastShutdownPassNumber);
      CFEntityClass* c = w->CFWorldNode::entityClass;
      // The class was made for this waypoint by the test, so it is detached before the node is
      // deleted and destroyed separately afterwards.
      w->CFWorldNode::entityClass = nullptr;
      delete w;
      fDestroyEntityClass(c);
    }
    manager->ReleaseRenderRecords();
    EXPECT_EQ(gs_un32BlocksUsed, 0u);
    game->m_pxFleeingCrowdManager = nullptr;
    delete manager;
    EXPECT_EQ(gs_pbBlockMemory, nullptr);  // freed with the manager, nothing being out
    g_globalData.m_pxCurrentWorld = nullptr;
    WorldTest::TearDown();
  }
  /// A waypoint at (x, 0, z) with its class edited, fixed up and loaded.
  template <class Edit>
  CFleeingCrowdWaypoint* waypoint(float x, float z, Edit edit) {
    auto* w = bkNew(0x100D) CFleeingCrowdWaypoint();
    w->CFWorldNode::entityClass = fCreateEntityClass(&fFleeingCrowdWaypointDescriptor);
    // The class is edited before the fixups and the load, which build the crowd from its values.
    edit(*fFleeingCrowdWaypointSettings(w->CFWorldNode::entityClass));
    auto* t = bkNew(0x100D) CFTransform(0u);
    const float at[4] = {x, 0.0f, z, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    w->currentTransform = t;
    w->PostLoadFixup(game, fFirstFixupPassNumber);
    w->PostLoadFixup(game, fLastFixupPassNumber);
    // Noted before Load, so that TearDown also cleans up a waypoint whose load fails.
    waypoints.push_back(w);
    // Keeps the result of the latest load; a further waypoint overwrites it.
    loaded = w->Load(nullptr);
    return w;
  }
  CFleeingCrowdWaypoint* waypoint(float x, float z) {
    return waypoint(x, z, [](TECFleeingCrowdWaypointParameters&) {});
  }
  /// A waypoint owning a crowd of `size` in `mode`.
  CFleeingCrowdWaypoint* spawner(float x, float z, int size, int mode) {
    return waypoint(x, z, [&](TECFleeingCrowdWaypointParameters& p) {
      p.crowdSize = uint8_t(size);
      p.initialState = mode;
    });
  }
  // One frame in a fixed order: the manager, where threats run out, then the Update of the
  // waypoints, and their PostUpdate once the last Update is done. The crowds thus react to the
  // threats still standing in this frame.
  void frame() {
    manager->Update();
    for (CFleeingCrowdWaypoint* w : waypoints) w->Update();
    for (CFleeingCrowdWaypoint* w : waypoints) w->PostUpdate();
  }
  static int records(const TCrowdRenderRecord* r) {
    int n = 0;
    for (; r; r = r->next) ++n;
    return n;
  }
  // The render lists are kept by figure type and then by mode, so a mode's total is summed over
  // the types.
  int recordsOfMode(int mode) const {
    int n = 0;
    for (int type = 0; type < FLEEINGCROWD_TYPES; ++type) n += records(manager->renderLists[type][mode]);
    return n;
  }
  CGameMode_World* game = nullptr;
  CFleeingCrowdManager* manager = nullptr;
  std::vector<CFleeingCrowdWaypoint*> waypoints;
  int loaded = 0;
};

TEST_F(CrowdWorldTest, WithoutThreatsTheNewestWaypointWinsNotTheNearest) {
  CFleeingCrowdWaypoint* near = waypoint(100.0f, 0.0f);
  CFleeingCrowdWaypoint* far = waypoint(5000.0f, 0.0f);
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(manager->QueryNearestFleeWaypoint(origin, 900.0f, nullptr), far);
  // The last argument is a waypoint to leave out, so the choice falls to the older one.
  EXPECT_EQ(manager->QueryNearestFleeWaypoint(origin, 900.0f, far), near);
  // With a threat far from both, the older one is nearer and of the smaller threat value: it replaces the newest.
  const float threat[4] = {-20000.0f, 0.0f, 0.0f, 1.0f};
  // The threat at x = -20000 is 20100 from the older waypoint and 25000 from the newest.
  ASSERT_EQ(manager->AddThreat(threat, 5.0f, 0.0f), 1);
  EXPECT_EQ(manager->QueryNearestFleeWaypoint(origin, 900.0f, nullptr), near);
  // Nearer alone is not enough.
  manager->threats[0].position[0] = 20000.0f;
  // With the threat at 20000 the distances are 19900 and 15000. The older waypoint is still nearer
  // to the origin but no longer has the smaller threat value, so the newest stays chosen.
  EXPECT_EQ(manager->QueryNearestFleeWaypoint(origin, 900.0f, nullptr), far);
  manager->threats[0].position[0] = -20000.0f;
  // A threatened waypoint is never chosen.
  const float atNear[4] = {100.0f, 0.0f, 0.0f, 1.0f};
  // The first threat is back where it made the older waypoint win, so the change to the newest can
  // only come from this second one.
  ASSERT_EQ(manager->AddThreat(atNear, 5.0f, 0.0f), 1);
  EXPECT_EQ(manager->QueryNearestFleeWaypoint(origin, 900.0f, nullptr), far);
}

TEST_F(CrowdWorldTest, TheThreatTableRefusesItsHundredAndFirstAndExpiredThreatsLeave) {
  const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float followed[4] = {10.0f, 0.0f, 0.0f, 1.0f};
  ASSERT_EQ(manager->AddFollowingThreat(followed, 16000000.0f), 1);
  ASSERT_EQ(manager->AddThreat(at, 0.5f, 40000.0f), 1);
  // With the followed and the short threat in the table, i from 2 to 99 adds 98 more and fills it
  // to 100.
  for (int i = 2; i < 100; ++i) ASSERT_EQ(manager->AddThreat(at, 10.0f, 0.0f), 1) << i;
  // Both kinds of threat share the one table, so both calls are refused and the count stays at
  // 100.
  EXPECT_EQ(manager->AddThreat(at, 10.0f, 0.0f), 0);
  EXPECT_EQ(manager->AddFollowingThreat(followed, 0.0f), 0);
  EXPECT_EQ(manager->threatCount, 100u);
  // 30 steps of 1/60 s use up the threat of 0.5 s, while those of 10 s have 9.5 s left and the
  // followed one does not run out.
  for (int i = 0; i < 30; ++i) manager->Update();  // half a second
  EXPECT_EQ(manager->threatCount, 99u);
  // The followed one reads where its owner is now, and leaves only when removed.
  followed[0] = 7000.0f;
  // A followed threat keeps the address of its owner's position and not a copy, so the array has
  // to live as long as the threat is read.
  EXPECT_EQ(CFleeingCrowdManager::ThreatPosition(manager->threats[0])[0], 7000.0f);
  EXPECT_EQ(manager->RemoveFollowingThreat(followed), 1);
  // The address identifies the threat; a second removal finds nothing and returns 0.
  EXPECT_EQ(manager->RemoveFollowingThreat(followed), 0);
  EXPECT_EQ(manager->threatCount, 98u);
}

TEST_F(CrowdWorldTest, AThreatWithinRangeTurnsAnyCrowdToFleeingThatFrameAHiddenOneToo) {
  for (int mode : {FLEEINGCROWD_HIDDEN, FLEEINGCROWD_IDLE, FLEEINGCROWD_WALK}) {
    SCOPED_TRACE(mode);
    // Waypoints pile up over the rounds. Earlier crowds stand at the origin within the threat's
    // reach, and earlier safe points are no nearer than this one, so this round's safe point is
    // the one to expect as target.
    CFleeingCrowdWaypoint* safe = waypoint(100000.0f, 0.0f);
    CFleeingCrowdWaypoint* crowd = spawner(0.0f, 0.0f, 5, mode);
    ASSERT_TRUE(crowd->spawner && crowd->spawner->active);
    // Records and threats from earlier rounds are cleared, so that the counts below belong to this
    // crowd alone.
    manager->ReleaseRenderRecords();
    manager->threatCount = 0;
    // R = 500 + 400: a threat at 901 does not reach it, one at 899 does.
    const float outside[4] = {901.0f, 0.0f, 0.0f, 1.0f};
    manager->AddThreat(outside, 1.0f, 0.0f);
    crowd->Update();
    EXPECT_NE(crowd->spawner->mode, FLEEINGCROWD_FLEE);
    // The Update above may have changed the mode, for instance from walking to idle for want of a
    // target, so the starting mode is put back.
    crowd->spawner->mode = mode;
    manager->threatCount = 0;
    const float inside[4] = {899.0f, 0.0f, 0.0f, 1.0f};
    manager->AddThreat(inside, 1.0f, 0.0f);
    crowd->Update();
    crowd->PostUpdate();
    EXPECT_EQ(crowd->spawner->mode, FLEEINGCROWD_FLEE);
    EXPECT_EQ(crowd->target, safe);
    // One record for each of the five figures, filed under the new mode in the very frame of the
    // change, even for the crowd that began hidden.
    EXPECT_EQ(recordsOfMode(FLEEINGCROWD_FLEE), 5);
    EXPECT_EQ(recordsOfMode(FLEEINGCROWD_HIDDEN), 0);
  }
}

TEST_F(CrowdWorldTest, AFlightWithNoSafeWaypointVanishesForGood) {
  CFleeingCrowdWaypoint* crowd = spawner(0.0f, 0.0f, 6, FLEEINGCROWD_IDLE);
  const uint32_t before = gs_un32BlocksUsed;
  float followed[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // The crowd's own waypoint is the only one in the world and the threat stands on it, so there is
  // nowhere to run to.
  manager->AddFollowingThreat(followed, 0.0f);
  frame();
  EXPECT_EQ(crowd->spawner->gone, 1);
  EXPECT_EQ(crowd->spawner->active, 0);
  // The six figures' blocks are back in the pool. The waypoint's registry record stays out, so the
  // count goes from 7 to 1.
  EXPECT_EQ(gs_un32BlocksUsed, before - 6);
  EXPECT_EQ(recordsOfMode(FLEEINGCROWD_FLEE), 0);
  // Loaded again, the waypoint spawns nothing.
  crowd->Unload();
  // Being gone is remembered across the unload: the load succeeds and takes the registry record
  // again, but no figures.
  EXPECT_EQ(crowd->Load(nullptr), 1);
  EXPECT_EQ(crowd->spawner->active, 0);
  EXPECT_EQ(gs_un32BlocksUsed, before - 6);
}

TEST_F(CrowdWorldTest, AStepThatWouldPassTheTargetLandsOnItAndTheCrowdIdles) {
  CFleeingCrowdWaypoint* target = waypoint(0.0f, 2.0f);
  CFleeingCrowdWaypoint* crowd = spawner(0.0f, 0.0f, 1, FLEEINGCROWD_WALK);
  crowd->target = target;
  frame();  // 200 units a second: 3.3 a frame against a gap of 2
  // Compared exactly, as the position must be the target's own and not the result of a step.
  EXPECT_EQ(crowd->spawner->position[2], 2.0f);
  EXPECT_EQ(crowd->spawner->position[0], 0.0f);
  EXPECT_EQ(crowd->spawner->mode, FLEEINGCROWD_IDLE);
  // At no gap at all the crowd stays where it is, whole numbers and all.
  crowd->spawner->mode = FLEEINGCROWD_WALK;
  frame();
  EXPECT_EQ(crowd->spawner->position[2], 2.0f);
  // With no distance left there is no direction to scale; dividing by that zero length would make
  // the position NaN.
  EXPECT_FALSE(std::isnan(crowd->spawner->position[0]));
  // A longer way is walked at the walking speed.
  CFleeingCrowdWaypoint* away = waypoint(0.0f, 1002.0f);
  crowd->target = away;
  crowd->spawner->mode = FLEEINGCROWD_WALK;
  bHoldRand = 1;
  frame();
  // The target is 1000 away, so a full step of 200 / 60, about 3.33, is taken, from 2.0 to about
  // 5.33.
  EXPECT_NEAR(crowd->spawner->position[2], 2.0f + 200.0f / 60.0f, 1e-3f);
}

TEST_F(CrowdWorldTest, AFlightArrivingAtAnEndPointVanishesAndAtARestPointHides) {
  struct Case {
    uint8_t endPoint, restPoint;
    int mode, gone;
  };
  // The end point removes the crowd, the rest point hides it, and a waypoint that is neither
  // leaves it idle. Nothing threatens the crowds here, so the arrival alone decides.
  for (const Case& c : {Case{1, 0, FLEEINGCROWD_FLEE, 1}, Case{0, 1, FLEEINGCROWD_HIDDEN, 0},
                        Case{0, 0, FLEEINGCROWD_IDLE, 0}}) {
    CFleeingCrowdWaypoint* refuge = waypoint(0.0f, 10.0f, [&](TECFleeingCrowdWaypointParameters& p) {
      p.endPoint = c.endPoint;
      p.restPoint = c.restPoint;
    });
    CFleeingCrowdWaypoint* crowd = spawner(0.0f, 0.0f, 2, FLEEINGCROWD_FLEE);
    crowd->target = refuge;
    // The refuge is 10 units off and a single Update must reach it, at the class's default fleeing
    // speed.
    crowd->Update();
    EXPECT_EQ(crowd->spawner->gone, c.gone) << int(c.endPoint) << int(c.restPoint);
    if (!c.gone) {
      EXPECT_EQ(crowd->spawner->mode, c.mode);
    }
  }
}

TEST_F(CrowdWorldTest, ACrowdLargerThanThePoolSpawnsWhatFitsLogged) {
  std::vector<void*> held;
  while (gs_un32BlocksUsed < 1199 - 4) held.push_back(GetBlockFunc(8));
  LogCapture log;
  CFleeingCrowdWaypoint* crowd = spawner(0.0f, 0.0f, 10, FLEEINGCROWD_IDLE);  // 1 registry record, 3 figures
  EXPECT_EQ(loaded, 1);
  int figures = 0;
  // Figures that got no block are left as null entries, so code that walks the array up to the
  // crowd's size must test them.
  for (uint32_t i = 0; i < 10; ++i) figures += crowd->spawner->figures[i] != nullptr;
  EXPECT_EQ(figures, 3);
  EXPECT_NE(log.Text().find("3 of 10 figures"), std::string::npos) << log.Text();
  // Without blocks left for render records the figures are simply not drawn.
  frame();
  EXPECT_EQ(recordsOfMode(crowd->spawner->mode), 0);
  // Given back here because the pool has to be empty by the end of TearDown.
  for (void* b : held) ReleaseBlock(b);
}

TEST_F(CrowdWorldTest, AWaypointWithoutABlockForItsRecordFailsItsLoad) {
  std::vector<void*> held;
  while (gs_un32BlocksUsed < 1199) held.push_back(GetBlockFunc(8));
  LogCapture log;
  // The full pool has no block for the registry record, without which the waypoint cannot be found
  // by a fleeing crowd. It still sits in the fixture's list, so TearDown unloads a waypoint that
  // did not load.
  waypoint(0.0f, 0.0f);
  EXPECT_EQ(loaded, 0);
  EXPECT_NE(log.Text().find("no block left"), std::string::npos);
  EXPECT_EQ(manager->registry, nullptr);
  for (void* b : held) ReleaseBlock(b);
}

TEST_F(CrowdWorldTest, SpeedsAndHopRatesThatAreNoNumberAndUnknownModesMakeNoCrowd) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    // The NaN and the infinity come in as arguments because a lambda that captures locals cannot
    // convert to a plain function pointer.
    void (*edit)(TECFleeingCrowdWaypointParameters&, float, float);
    const char* line;
  };
  const Case cases[] = {
      {"walking speed", [](TECFleeingCrowdWaypointParameters& p, float n, float) { p.strollSpeed = n; }, "not a number"},
      {"fleeing speed", [](TECFleeingCrowdWaypointParameters& p, float, float i) { p.fleeSpeed = i; }, "not a number"},
      {"walking hop", [](TECFleeingCrowdWaypointParameters& p, float n, float) { p.strollBobRate = n; }, "not a number"},
      {"idle hop", [](TECFleeingCrowdWaypointParameters& p, float, float i) { p.waitBobRate = -i; }, "not a number"},
      {"fleeing hop", [](TECFleeingCrowdWaypointParameters& p, float n, float) { p.fleeBobRate = n; }, "not a number"},
      {"mode 4", [](TECFleeingCrowdWaypointParameters& p, float, float) { p.initialState = 4; }, "mode 4"},
      {"mode -1", [](TECFleeingCrowdWaypointParameters& p, float, float) { p.initialState = -1; }, "mode -1"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    CFleeingCrowdWaypoint* w = waypoint(0.0f, 0.0f, [&](TECFleeingCrowdWaypointParameters& p) {
      // A crowd size of 4 would give a spawner by itself, so its absence comes from the bad value
      // that the case's edit sets next.
      p.crowdSize = 4;
      c.edit(p, nan, inf);
    });
    EXPECT_EQ(w->spawner, nullptr) << c.name;
    EXPECT_NE(log.Text().find(c.line), std::string::npos) << c.name << ": " << log.Text();
    EXPECT_EQ(loaded, 1) << c.name;  // still a place to run to
  }
}

TEST_F(CrowdWorldTest, FiguresSwayAndHopByTheirModesRate) {
  CFleeingCrowdWaypoint* crowd = spawner(0.0f, 0.0f, 3, FLEEINGCROWD_WALK);
  frame();  // no target: idle, hop factor 0
  ASSERT_EQ(crowd->spawner->mode, FLEEINGCROWD_IDLE);
  const float t = crowd->spawner->time;
  for (uint32_t i = 0; i < 3; ++i) {
    const TCrowdFigure* f = crowd->spawner->figures[i];
    ASSERT_NE(f, nullptr);
    // The figure's index is its phase in radians, so neighbours are 1 radian apart on a circle of
    // radius 100. The angle grows by 2 radians a second, which makes a full turn in about 3.14 s.
    EXPECT_NEAR(f->animation[0], 100.0f * std::sin(float(i) + 2.0f * t), 0.5f);
    EXPECT_NEAR(f->animation[2], 100.0f * std::cos(float(i) + 2.0f * t), 0.5f);
    // The height is the hop, and the idle hop factor of 0 holds it at exactly 0 whatever the time.
    EXPECT_EQ(f->animation[1], 0.0f);
    EXPECT_LT(std::hypot(f->offset[0], f->offset[2]), 400.0f + 1e-3f);
    // The type picks the render list, so it has to stay within 0 to 2.
    EXPECT_GE(f->type, 0);
    EXPECT_LT(f->type, 3);
  }
  // The render records stand at spawner + offset + animation.
  int n = 0;
  for (int type = 0; type < FLEEINGCROWD_TYPES; ++type)
    for (const TCrowdRenderRecord* r = manager->renderLists[type][FLEEINGCROWD_IDLE]; r; r = r->next) {
      bool matched = false;
      for (uint32_t i = 0; i < 3; ++i) {
        const TCrowdFigure* f = crowd->spawner->figures[i];
        // The spawner stands at the origin and has not moved, so its position drops out of the
        // sum. Records are matched by value because the order within a list is not promised.
        matched |= f->type == type && r->matrix[3][0] == f->offset[0] + f->animation[0] &&
                   r->matrix[3][2] == f->offset[2] + f->animation[2];
      }
      EXPECT_TRUE(matched);
      ++n;
    }
  EXPECT_EQ(n, 3);
}

}  // namespace

namespace {

// A level's world mode with the crowd read from a world script.
struct CrowdScriptTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    gInitEnemies();
    // The world script names its nodes by class, so both names need a factory before a world is
    // loaded.
    for (const char* name : {"CFleeingCrowdManager", "CFleeingCrowdWaypoint"}) frRegisterNodeFactory(name, gBuiltNodeFactory(name));
    g_globalData.m_pxCurrentWorld = game;
  }
  void TearDown() override {
    // Checked before the base takes the world down, so a test here has to unload its waypoints
    // itself.
    EXPECT_EQ(gs_un32BlocksUsed, 0u);
    FreeMemoryBlocks();
    g_globalData.m_pxCurrentWorld = nullptr;
    GameWorldTest::TearDown();
  }
};

TEST_F(CrowdScriptTest, AScriptsManagerIsTheWorldsAndItsWaypointsSpawnTheirCrowds) {
  TECFleeingCrowdWaypointParameters square = tools::crowdWaypointDefaults();
  square.crowdSize = 12;
  square.initialState = FLEEINGCROWD_IDLE;
  loadWorld({{tools::crowdManagerNode("Crowd", tools::crowdManagerDefaults()),
              tools::crowdWaypointNode("Square", 0.0f, 0.0f, 0.0f, square),
              tools::crowdWaypointNode("Corner", 2000.0f, 0.0f, 0.0f, tools::crowdWaypointDefaults())}});
  CFleeingCrowdManager* manager = gFleeingCrowdManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(static_cast<CFWorldNode*>(manager), world->FindNode("Crowd", nullptr, 0));
  auto* spawner = static_cast<CFleeingCrowdWaypoint*>(world->FindNode("Square", nullptr, 0));
  auto* corner = static_cast<CFleeingCrowdWaypoint*>(world->FindNode("Corner", nullptr, 0));
  ASSERT_NE(spawner, nullptr);
  ASSERT_NE(corner, nullptr);
  ASSERT_NE(spawner->spawner, nullptr);
  EXPECT_EQ(spawner->spawner->crowdSize, 12u);
  EXPECT_EQ(spawner->spawner->mode, FLEEINGCROWD_IDLE);
  // A waypoint with a crowd asks for both updates, while the one without a crowd below must not
  // ask for Update.
  EXPECT_EQ(spawner->pollingFlags & (FPOLL_UPDATE | FPOLL_POSTUPDATE), FPOLL_UPDATE | FPOLL_POSTUPDATE);
  EXPECT_EQ(corner->spawner, nullptr);
  EXPECT_EQ(corner->pollingFlags & FPOLL_UPDATE, 0u);
  EXPECT_EQ(manager->pollingFlags & (FPOLL_UPDATE | FPOLL_MIDGROUND | FPOLL_TESTVISIBILITY),
            FPOLL_UPDATE | FPOLL_MIDGROUND);
  EXPECT_EQ(corner->Load(nullptr), 1);
  EXPECT_EQ(spawner->Load(nullptr), 1);
  // One registry record for each of the two waypoints, and one block for each of the twelve
  // figures.
  EXPECT_EQ(gs_un32BlocksUsed, 2u + 12u);
  const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Without threats the newest waypoint wins, and newest goes by the order of loading: Square was
  // loaded after Corner, although the script lists it first.
  EXPECT_EQ(manager->QueryNearestFleeWaypoint(at, 900.0f, nullptr), spawner);
  spawner->Unload();
  corner->Unload();
  EXPECT_EQ(manager->registry, nullptr);
}

// The class's actors are registered as their locations say: "any package" (the default) finds an actor in
// whatever package holds it; an unknown location registers nothing.
TEST_F(CrowdScriptTest, TheManagersActorsAreRegisteredByTheirLocations) {
  TECFleeingCrowdManagerParameters values = tools::crowdManagerDefaults();
  // The class's column 0 turns up in the manager's column 1, as column 2 below does in column 3.
  // Both entries name the same actor, so the location alone makes the difference.
  values.actors[0][0] = {tools::nameCrc("person"), 0u, FDEPLOY_ANY};
  values.actors[1][2] = {tools::nameCrc("person"), 0u, FDEPLOY_NONE};
  CFResourceHandler* saved = feResourceHandler;
  // The test's own handler must be in place before the world is loaded, since the actors are
  // registered during the load.
  feResourceHandler = bkNew(0x100D) CFResourceHandler();
  loadWorld({{tools::crowdManagerNode("Crowd", values)}});
  CFleeingCrowdManager* manager = gFleeingCrowdManager();
  ASSERT_NE(manager, nullptr);
  CFActorResource* any = manager->actors[0][1];
  EXPECT_NE(any, nullptr);
  EXPECT_TRUE(any && any->IsRegistered());
  EXPECT_EQ(any ? any->packageCRC : 0u, FRESCLIENT_ANYPACKAGECRC);
  EXPECT_EQ(any ? any->nameCRC : 0u, tools::nameCrc("person"));
  EXPECT_EQ(manager->actors[1][3], nullptr) << "no location: no actor";
  int made = 0;
  for (auto& row : manager->actors)
    for (CFActorResource* a : row) made += a ? 1 : 0;
  // Goes through the whole table, so an actor made for an entry that the test did not set would be
  // noticed too.
  EXPECT_EQ(made, 1);
  // Let go before the handler goes.
  if (any) any->Release();
  // Cleared so that the manager does not use or release the actor again when it goes down later.
  manager->actors[0][1] = nullptr;
  delete feResourceHandler;
  feResourceHandler = saved;
}

}  // namespace

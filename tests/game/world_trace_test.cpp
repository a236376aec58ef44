// The world traces over a world of two sectors, each with its own simulation
// and bodies: the n nearest hits of all sectors in order, the filters, the
// sweep's length, in-place tests and the inputs that give nothing; one nearest
// hit equal to the first of the every-hit trace over a fan of rays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/CGameMode_World.h"
#include "game/core/gNodeFactories.h"
#include "tests/simulation/simnode_fixture.h"

namespace {
using tools::WorldSimBodyClass;

constexpr uint32_t kOwnGroup = 0x10000;  // the class groups of "B20"

tools::WorldNode box(const std::string& name, float x, uint32_t groups = 0) {
  WorldSimBodyClass c;
  c.size[0] = c.size[1] = c.size[2] = 2.0f;
  c.dynamic = 0;
  c.collisionGroups = groups;
  return simnode::bodyNode(name, c, x, 0, 0);
}

// The bodies stay the engine's simulation objects while a test runs: once the props have started (another test
// in this program), a game world makes a classless one a prop, which takes the props' own group.
struct EngineSimulationObjects {
  EngineSimulationObjects() { gSetNodeFactory("CPropBase", nullptr); }
  ~EngineSimulationObjects() { gSetNodeFactory("CPropBase", propFactory); }
  TFNodeFactory propFactory = gBuiltNodeFactory("CPropBase");
};

// Sector "World": simulation "PhysA" with A10, A30. Sector1: "PhysB" with B5, B10 (where A10 is), B20.
struct WorldTraceTest : simnode::SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    tools::WorldNode a = simnode::simulationNode("PhysA"), b = simnode::simulationNode("PhysB");
    a.children = {box("A10", 10), box("A30", 30)};
    b.children = {box("B5", 5), box("B10", 10), box("B20", 20, kOwnGroup)};
    ASSERT_TRUE(LogOf([&] { ASSERT_TRUE(load({{a}, {b}})); }).find("ERROR") == std::string::npos);
    world->state = FWORLDSTATE_RUNNING;
  }
  std::string names(const CSweptVolumeCollisioninfo* records, unsigned count) {
    std::string out;
    for (unsigned i = 0; i < count; ++i) {
      std::string name = "?";
      for (const char* n : {"A10", "A30", "B5", "B10", "B20"})
        if (object(n) && object(n)->body == records[i].m_pxBody) name = n;
      out += (i ? "," : "") + name;
    }
    return out;
  }
  CGameMode_World* game = nullptr;
  EngineSimulationObjects engineObjects;
};

struct TraceCase {
  const char* label;
  bool volume;      // a sphere of radius 0.5 from the origin, else a ray
  unsigned n;
  bool hideB;       // the second simulation node not shown
  const char* ignore;
  uint32_t ownerGroupsOfA30;
  uint32_t included, excluded;
  const char* expected;  // bodies, nearest first
};

const TraceCase kCases[] = {
    {"n = 1 keeps the nearest of all sectors", false, 1, false, nullptr, 0, 0, 0, "B5"},
    {"every hit in order; equal times keep their order of arrival", false, 8, false, nullptr, 0, 0, 0,
     "B5,A10,B10,B20,A30"},
    {"a full array keeps the nearest", false, 3, false, nullptr, 0, 0, 0, "B5,A10,B10"},
    {"rays skip hidden simulation nodes", false, 8, true, nullptr, 0, 0, 0, "A10,A30"},
    {"volumes do not", true, 8, true, nullptr, 0, 0, 0, "B5,A10,B10,B20,A30"},
    {"the ignored body", false, 8, false, "A10", 0, 0, 0, "B5,B10,B20,A30"},
    {"an owner in an excluded group", false, 8, false, nullptr, 0x4, 0, 0x4, "B5,A10,B10,B20"},
    {"included groups met only in excluded bits drop the body", false, 8, false, nullptr, 0, 0xFFFFFFFFu, 0, ""},
};

TEST_F(WorldTraceTest, KeepsTheNearestHitsAsTheTableSays) {
  const uint32_t ownBits = object("B20")->body->collisionNode->memberGroups &
                           ~object("A10")->body->collisionNode->memberGroups;
  ASSERT_NE(ownBits, 0u) << "B20's class groups are its own";
  for (const TraceCase& c : kCases) {
    SCOPED_TRACE(c.label);
    simulation("PhysB")->nodeFlags |= FNODE_SHOWN;
    simulation("PhysA")->nodeFlags |= FNODE_SHOWN;
    if (c.hideB) simulation("PhysB")->nodeFlags &= ~FNODE_SHOWN;
    object("A30")->collisionGroups = c.ownerGroupsOfA30;
    uint32_t included = c.included, excluded = c.excluded;
    std::string expected = c.expected;
    object("B20")->collisionGroups = 0;  // so only its body's member groups count
    if (included == 0xFFFFFFFFu) {  // B20's own bits, all excluded; the others meet none and stay
      included = excluded = ownBits;
      expected = "B5,A10,B10,A30";
    }
    _TBBody* ignore = c.ignore ? object(c.ignore)->body : nullptr;
    const float start[4] = {0, 0, 0, 1}, sweep[4] = {100, 0, 0, 0};
    std::vector<CSweptVolumeCollisioninfo> records(c.n);
    unsigned count = 0;
    if (c.volume) {
      _TBCollisionSphere sphere = {{0, 0, 0, 1}, 0.5f};
      _UBGeometryType shape;
      shape.sphere = &sphere;
      count = game->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, sweep, records.data(), c.n, 8, ignore, 0,
                                         included, excluded);
      for (unsigned i = 0; i < count; ++i) {
        EXPECT_EQ(records[i].m_eBodyType, BBODYTYPE_SPHERE);
        EXPECT_EQ(std::memcmp(records[i].m_aucShape, &sphere, sizeof sphere), 0);
      }
    } else {
      count = game->TraceRayIntoWorld(start, sweep, records.data(), c.n, ignore, 0, included, excluded);
      for (unsigned i = 0; i < count; ++i) {
        EXPECT_EQ(records[i].m_eBodyType, BBODYTYPE_POINT);
        EXPECT_EQ(std::memcmp(records[i].m_aucShape, start, sizeof start), 0);
      }
    }
    EXPECT_EQ(names(records.data(), count), expected);
    for (unsigned i = 0; i < count; ++i) {
      EXPECT_FLOAT_EQ(records[i].m_fDistance, records[i].m_xCollision.time * 100.0f);
      EXPECT_EQ(records[i].m_afSweep[0], 100.0f);
      EXPECT_EQ(records[i].m_xCollision.point[3], 1.0f);
      EXPECT_EQ(records[i].m_xCollision.normal[3], 1.0f);
      if (i) {
        EXPECT_LE(records[i - 1].m_xCollision.time, records[i].m_xCollision.time);
      }
    }
  }
}

TEST_F(WorldTraceTest, AVolumeWithoutASweepIsTestedInPlace) {
  _TBCollisionSphere sphere = {{10, 0, 0, 1}, 0.5f};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  CSweptVolumeCollisioninfo records[4];
  const float shortSweep[4] = {0.3f, 0, 0, 0};  // squared length 0.09: in place
  for (const float* sweep : {shortSweep, static_cast<const float*>(nullptr)}) {
    SCOPED_TRACE(sweep ? "short sweep" : "no sweep");
    const unsigned count = game->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, sweep, records, 4, 8, nullptr, 0, 0, 0);
    EXPECT_EQ(names(records, count), "A10,B10");
    for (unsigned i = 0; i < count; ++i) {
      EXPECT_EQ(records[i].m_fDistance, 0.0f);
      EXPECT_EQ(records[i].m_afSweep[0], sweep ? 0.3f : 0.0f);
    }
  }
}

TEST_F(WorldTraceTest, RefusedInputsGiveNothing) {
  const float start[4] = {0, 0, 0, 1}, sweep[4] = {100, 0, 0, 0};
  _TBCollisionSphere sphere = {{0, 0, 0, 1}, 0.5f};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  CSweptVolumeCollisioninfo records[4];
  for (EBBodyType type : {BBODYTYPE_SPHERE_HOLLOW, BBODYTYPE_MESH, BBODYTYPE_COMPOUND, BBODYTYPE_TRIANGLELIST})
    EXPECT_EQ(game->TraceVolumeIntoWorld(type, shape, sweep, records, 4, 8, nullptr, 0, 0, 0), 0u) << type;
  EXPECT_EQ(game->TraceRayIntoWorld(start, sweep, nullptr, 4, nullptr, 0, 0, 0), 0u);
  EXPECT_EQ(game->TraceRayIntoWorld(start, sweep, records, 0, nullptr, 0, 0, 0), 0u);
  for (int state : {FWORLDSTATE_WAITINGFORSCRIPT, FWORLDSTATE_PARSINGSCRIPT, FWORLDSTATE_PARSEFAILED,
                    FWORLDSTATE_WAITINGFORPACKAGES}) {
    game->state = state;
    EXPECT_EQ(game->TraceRayIntoWorld(start, sweep, records, 4, nullptr, 0, 0, 0), 0u) << state;
  }
  game->state = FWORLDSTATE_RUNNINGWITHERRORS;
  EXPECT_GT(game->TraceRayIntoWorld(start, sweep, records, 4, nullptr, 0, 0, 0), 0u);
}

// The one-record trace asks each simulation for its nearest hit with the filter inside the query; the trace of more
// records gathers every hit. Over a fan of rays, from before, inside and past the first boxes and through their
// edges and corners, the first must be the second's first record, field for field. Returns the rays that hit.
int expectNearestIsFirstOfEvery(CGameMode_World* game, _TBBody* ignore, uint32_t excluded) {
  int hits = 0;
  for (int i = 0; i < 9 * 9 * 5; ++i) {
    const float y = -1.0f + 0.25f * float(i % 9), z = -1.0f + 0.25f * float(i / 9 % 9);
    const float start[4] = {-4.0f + 2.5f * float(i / 81), y, z, 1};
    const float sweep[4] = {100, 0.5f * y, -0.25f * z, 0};
    CSweptVolumeCollisioninfo one[1] = {}, every[2] = {};
    const unsigned n1 = game->TraceRayIntoWorld(start, sweep, one, 1, ignore, 0, 0, excluded);
    const unsigned n2 = game->TraceRayIntoWorld(start, sweep, every, 2, ignore, 0, 0, excluded);
    EXPECT_EQ(n1, n2 ? 1u : 0u) << i;
    if (!n1 || !n2) continue;
    ++hits;
    const CSweptVolumeCollisioninfo &a = one[0], &b = every[0];
    EXPECT_EQ(a.m_pxBody, b.m_pxBody) << i;
    EXPECT_EQ(a.m_pxSimulationNode, b.m_pxSimulationNode) << i;
    EXPECT_EQ(a.m_xCollision.time, b.m_xCollision.time) << i;
    EXPECT_EQ(std::memcmp(a.m_xCollision.point, b.m_xCollision.point, sizeof a.m_xCollision.point), 0) << i;
    EXPECT_EQ(std::memcmp(a.m_xCollision.normal, b.m_xCollision.normal, sizeof a.m_xCollision.normal), 0) << i;
    EXPECT_EQ(a.m_xCollision.b.part, b.m_xCollision.b.part) << i;
    EXPECT_EQ(a.m_unSurface, b.m_unSurface) << i;
    EXPECT_EQ(a.m_fDistance, b.m_fDistance) << i;
  }
  return hits;
}

// Equal boxes of two sectors (A10 and B10), and every filter.
TEST_F(WorldTraceTest, TheNearestHitIsTheFirstOfEveryHitOverAFanOfRays) {
  struct Filter {
    const char* ignore;
    uint32_t ownerGroupsOfA30, excluded;
  };
  const Filter kFilters[] = {{nullptr, 0, 0}, {"A10", 0, 0}, {"B5", 0, 0}, {nullptr, 0x4, 0x4}};
  for (const Filter& f : kFilters) {
    SCOPED_TRACE(f.ignore ? f.ignore : "no body ignored");
    object("A30")->collisionGroups = f.ownerGroupsOfA30;
    EXPECT_GT(expectNearestIsFirstOfEvery(game, f.ignore ? object(f.ignore)->body : nullptr, f.excluded), 300);
  }
}

// Equal bodies of one simulation: two boxes in one place, and a sphere in a box's face.
struct TiedTraceTest : simnode::SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    tools::WorldNode a = simnode::simulationNode("PhysA");
    WorldSimBodyClass ball;
    ball.name = "SimBodySphere";
    ball.radius = 1.0f;
    ball.dynamic = 0;
    a.children = {box("A10", 10), box("C10", 10), simnode::bodyNode("S10", ball, 10, 0, 0), box("A30", 30)};
    ASSERT_TRUE(LogOf([&] { ASSERT_TRUE(load({{a}})); }).find("ERROR") == std::string::npos);
    world->state = FWORLDSTATE_RUNNING;
  }
  CGameMode_World* game = nullptr;
  EngineSimulationObjects engineObjects;
};

TEST_F(TiedTraceTest, TheNearestHitIsTheFirstOfEveryHitOverAFanOfRays) {
  for (const char* ignore : {static_cast<const char*>(nullptr), "A10", "C10"}) {
    SCOPED_TRACE(ignore ? ignore : "no body ignored");
    EXPECT_GT(expectNearestIsFirstOfEvery(game, ignore ? object(ignore)->body : nullptr, 0), 300);
  }
}

// A batch of one body need not come in order of time: a hit that does not fit must not drop the later ones.
TEST(TraceCollisionCallback, TestsEveryHitOfABatch) {
  CSweptVolumeCollisioninfo records[2] = {};
  _TBBody body = {};
  CSweptVolumeCollisionContext context = {records, nullptr, nullptr, 2, 0, 0, 0, 0};
  _TBCollision first[2] = {}, second[3] = {};
  first[0].time = 0.5f;
  first[1].time = 0.6f;
  CGameMode_WorldBase::TraceCollisionCallback(&context, nullptr, &body, first, 2);
  second[0].time = 0.9f;  // farther than both: no room
  second[1].time = 0.1f;  // nearest of all
  second[2].time = 0.5f;  // equal to a kept one: after it
  CGameMode_WorldBase::TraceCollisionCallback(&context, nullptr, &body, second, 3);
  ASSERT_EQ(context.m_unCount, 2u);
  EXPECT_EQ(records[0].m_xCollision.time, 0.1f);
  EXPECT_EQ(records[1].m_xCollision.time, 0.5f);
}
}  // namespace

// A sector's ray query cast into its simulation nodes: the nearest body hit
// and the object the caller asks to ignore.
#include <cmath>

#include "simnode_fixture.h"
#include "simulation/nodes/sector_ray_services.h"
#include "world/simulation_rays.h"

namespace simnode {
namespace {

struct SectorRays : SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    saved = fSimulationRayServices;
    frInitSectorRayServices();
  }
  void TearDown() override {
    frSetSimulationRayServices(saved);
    SimNodeTest::TearDown();
  }
  /// Straight down from (x, 500, 0); the hit's height, or NAN for none.
  float castDown(float x, CFWorldNode* ignore) {
    _TBCollision hit{};
    TFSectorRayTestParams params{FSECTORRAY_NEARESTONLY | 0x7, 0, &hit};
    float start[4] = {x, 500.0f, 0.0f, 1.0f};
    float ray[4] = {0.0f, -1000.0f, 0.0f, 1.0f};
    if (!world->sectorTable[0]->CheckRayCollisions(start, ray, &params, nullptr, nullptr, ignore)) return NAN;
    EXPECT_NEAR(hit.time, (500.0f - hit.point[1]) / 1000.0f, 1e-4f);
    return hit.point[1];
  }
  const TFSimulationRayServices* saved = nullptr;
};

tools::WorldSimBodyClass box(float x, float y, float z) {
  tools::WorldSimBodyClass c;
  c.size[0] = x, c.size[1] = y, c.size[2] = z;
  c.anchored = 1;
  return c;
}

TEST_F(SectorRays, ARayHitsTheNearestBodyUnlessItIsTheIgnoredOne) {
  tools::WorldNode physics = simulationNode("Physics");
  physics.children = {bodyNode("Floor", box(400, 20, 400)), bodyNode("Crate", box(40, 40, 40), 0, 20, 0)};
  ASSERT_TRUE(load({{physics}}));
  CFWorldNodeSimulationObject* crate = object("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_NEAR(castDown(0, nullptr), 60.0f, 0.01f);
  EXPECT_NEAR(castDown(0, crate), 20.0f, 0.01f);
  EXPECT_NEAR(castDown(100, nullptr), 20.0f, 0.01f);
  EXPECT_TRUE(std::isnan(castDown(1000, nullptr)));
  // The ignore lasts only for the query.
  EXPECT_NEAR(castDown(0, nullptr), 60.0f, 0.01f);
}

}  // namespace
}  // namespace simnode

// Cloth and soft bodies in a buoyancy volume: their triangle-list body brings
// the lift to every vertex body under the surface (a soft body's scaled by
// depth over the vertex radius), never to the triangle-list body itself, and
// the surface stays where it was.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/systems/buoyancy.h"
#include "tests/simulation/systems/system_fixture.h"
#include "tests/support/system_creators.h"

namespace {

using systemtest::Scene;

// A pool whose surface lies at y = 1; drag is off so only the lift acts.
_TBBuoyancy* pool(Scene& scene) {
  _TBCollisionBox box{};
  bmVanillaVectorSet(box.centre, 0, 0, 0, 1);
  bmVanillaVectorSet(box.orientation, 0, 0, 0, 1);
  bmVanillaVectorSet(box.halfExtents, 5, 2, 5, 1);
  _TBBuoyancy* s = bcBuoyancyCreate(nullptr, BBODYTYPE_BOX, &box, 1.0f, 100.0f, 2.0f, 0.0f, 0.0f,
                                    int(BBUOYANCY_NOLINEARDRAG | BBUOYANCY_NOQUADRATICDRAG), nullptr);
  scene.systems.push_back(s);
  bcSimulationAddSystem(scene.sim, s, nullptr, nullptr);
  return s;
}

void clearForces(_TBSimulationSystem* t) {
  for (int i = 0; i < t->bodyCount; ++i)
    for (int k = 0; k < 3; ++k) t->bodies[i]->force[k] = 0.0f;
}

// Feeds the triangle-list body to the volume's callback and checks each member's upward force against its share
// of the vertex volume (the last member, the triangle-list body, gets none).
void expectLift(Scene& scene, _TBBuoyancy* s, _TBSimulationSystem* t, const std::vector<float>& shares) {
  ASSERT_EQ(int(shares.size()), t->bodyCount - 1);
  _TBBody* list = t->bodies[t->bodyCount - 1];
  list->position[1] = 0.0f;  // under the surface too, yet no vertex of its own
  clearForces(t);
  const float lift = 2.0f * -scene.sim->gravity[1] * t->bodies[0]->geometry->volume;
  ASSERT_GT(lift, 0.0f);
  EXPECT_EQ(bBuoyancyCollisionCallback(scene.sim, s->bodies[0], list, nullptr, 0), 1);
  for (size_t i = 0; i < shares.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(t->bodies[i]->force[1], lift * shares[i]);
    EXPECT_EQ(t->bodies[i]->force[0], 0.0f);
    EXPECT_EQ(t->bodies[i]->force[2], 0.0f);
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(list->force[k], 0.0f);
  EXPECT_EQ(s->fluid.displacedVolume, 0.0f);
  EXPECT_EQ(s->fluid.level, 1.0f);
  EXPECT_EQ(s->fluid.surface->worldShape.plane->d, 1.0f);
}

TEST(BuoyancyMembrane, EveryClothVertexUnderTheSurfaceGetsTheWholeVertexLift) {
  Scene scene;
  _TBBuoyancy* s = pool(scene);
  const float origin[4] = {0.0f, 0.5f, 0.0f, 1.0f};
  _TBCloth* cloth = systemcreators::createCloth(2, 2, 1.0f, origin, 0);
  scene.systems.push_back(cloth);
  bcSimulationAddSystem(scene.sim, cloth, nullptr, nullptr);
  // One vertex barely under the surface still gets it all; one in the surface and one above get nothing.
  cloth->bodies[1]->position[1] = 0.99f;
  cloth->bodies[2]->position[1] = 1.0f;
  cloth->bodies[5]->position[1] = 1.5f;
  expectLift(scene, s, cloth, {1, 1, 0, 1, 1, 0});
}

TEST(BuoyancyMembrane, ASoftBodyVertexShallowerThanItsRadiusGetsItsDepthOverTheRadius) {
  Scene scene;
  _TBBuoyancy* s = pool(scene);
  // The vertex bodies have radius 0.1: 0.8 deep, 0.05 deep, exactly 0.1 deep, and above the surface.
  _TBSoftBody* soft = systemcreators::createSoftBody({{0, 0.2f, 0}, {2, 0.95f, 0}, {1, 0.9f, 0}, {1, 1.2f, 1}},
                                                     {0, 1, 2, 0, 2, 3}, {}, 0);
  scene.systems.push_back(soft);
  bcSimulationAddSystem(scene.sim, soft, nullptr, nullptr);
  const float h = 1.0f - 0.95f;  // the depth as the callback finds it, in single precision
  expectLift(scene, s, soft, {1, h / 0.1f, 1, 0});
}

}  // namespace

// Buoyancy systems: the volume and surface bodies, the collision callback's
// choice of bodies, the placement callbacks, the per-step reset, and a sphere
// that floats where its buoyancy equals its weight.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/collision_phase.h"
#include "simulation/systems/buoyancy.h"
#include "tests/simulation/sim_fixtures.h"
#include "tests/simulation/systems/system_fixture.h"

namespace {

// Builds a box-shaped pool with bcBuoyancyCreate and checks it first alone, then with bodies in a
// scene. The water height appears both as fluid.level and as the distance d of the surface body's
// plane, and the tests pin down which operation changes which. Tests that use a pool alone delete
// it themselves; the others put it in scene.systems and leave it there.
constexpr float kPi = 3.14159265f;

// The box reaches from y = -2 to y = 2, so a base level of 1 puts the surface inside it.
_TBBuoyancy* pool(float baseLevel, int flags, float area = 100.0f) {
  _TBCollisionBox box{};
  bmVanillaVectorSet(box.centre, 0, 0, 0, 1);
  bmVanillaVectorSet(box.orientation, 0, 0, 0, 1);
  bmVanillaVectorSet(box.halfExtents, 5, 2, 5, 1);
  return bcBuoyancyCreate(nullptr, BBODYTYPE_BOX, &box, baseLevel, area, 1.0f, 2.0f, 0.0f, flags, nullptr);
}

// Constant coefficients whatever the body; the angular one is written only when the caller passes
// a place for it.
void firmDrag(_TBSimulation*, _TBBody*, float*, float*, float* linear, float* angular) {
  *linear = 1.0f;
  if (angular) *angular = 1.0f;
}

TEST(BuoyancySystem, CreatedWithItsVolumeAndSurfaceBodies) {
  _TBBuoyancy* s = pool(1.0f, 0);
  EXPECT_EQ(s->kind, BSYSKIND_BUOYANCY);
  ASSERT_EQ(s->bodyCount, 1);
  _TBBody* v = s->bodies[0];
  EXPECT_EQ(v->system, s);
  EXPECT_EQ(v->systemKind, BSYSKIND_BUOYANCY);
  EXPECT_EQ(v->collisionCallback, bBuoyancyCollisionCallback);
  EXPECT_TRUE(v->methodFlags & BBODYMETHOD_CALLBACKSONLY);
  EXPECT_FALSE(v->flags & BBODYFLAG_DYNAMIC);
  EXPECT_EQ(v->material, 5);
  ASSERT_NE(s->fluid.surface, nullptr);
  EXPECT_EQ(s->fluid.surface->geometry->type, BBODYTYPE_PLANE);
  // The surface is a plane held by the fluid for its calculations; it belongs to no simulation and
  // is not counted among the system's bodies.
  EXPECT_EQ(s->fluid.surface->simulation, nullptr);
  EXPECT_FLOAT_EQ(s->fluid.surface->worldShape.plane->d, 1.0f);
  EXPECT_EQ(s->fluid.level, 1.0f);
  // Area 100 times base level 1.
  EXPECT_EQ(s->fluid.volume, 100.0f);
  EXPECT_EQ(s->positionCallback, bBuoyancyMoveCallback);
  bcSystemDelete(s);  // the surface goes with it
}

TEST(BuoyancySystem, PlacementMovesTheSurfaceAndKeepsTheLevelFlag) {
  _TBBuoyancy* s = pool(1.0f, BBUOYANCY_LEVELSURFACE);
  const float at[4] = {0, 3, 0, 1};
  ASSERT_EQ(bcSystemSetPosition(s, at, BSYSPOS_ORIGIN, 0, 0), 1);
  simtest::expectVector(s->position, 0, 3, 0);
  // The plane's distance is the system's height plus the base level, 3 + 1.
  EXPECT_FLOAT_EQ(s->fluid.surface->worldShape.plane->d, 4.0f);
  EXPECT_NEAR(s->bodies[0]->position[1], 3.0f, 1e-6f) << "the volume moves with the system";

  float tilt[4];
  simtest::quatAbout(tilt, 0, 0, 1, 0.1f);
  bcSystemSetOrientation(s, tilt, BSYSPOS_ORIGIN, 0);
  EXPECT_FALSE(s->fluid.flags & BBUOYANCY_LEVELSURFACE);
  // A quaternion and its negative are the same rotation, so the level flag must return here
  // although w is -1.
  const float flipped[4] = {0, 0, 0, -1};
  bcSystemSetOrientation(s, flipped, BSYSPOS_ORIGIN, 0);
  EXPECT_TRUE(s->fluid.flags & BBUOYANCY_LEVELSURFACE) << "(0, 0, 0, -1) is level too";
  bcSystemDelete(s);
}

TEST(BuoyancySystem, UpdateResetsTheLevelButNotThePlane) {
  _TBBuoyancy* s = pool(1.0f, 0);
  // Values as a step could leave them: 50 displaced over an area of 100 raises the level from 1 to
  // 1.5.
  s->fluid.displacedVolume = 50.0f;
  s->fluid.level = 1.5f;
  s->fluid.surface->worldShape.plane->d = 1.5f;
  bSimulationSystemKinds[BSYSKIND_BUOYANCY].update(s, 1.0f / 60);
  EXPECT_EQ(s->fluid.displacedVolume, 0.0f);
  EXPECT_EQ(s->fluid.level, 1.0f);
  EXPECT_EQ(s->fluid.surface->worldShape.plane->d, 1.5f);
  bcSystemDelete(s);
}

TEST(BuoyancySystem, TheAttachedToBodyGetsNoneAndItsRecordsAreDropped) {
  systemtest::Scene scene;
  _TBBuoyancy* s = pool(1.0f, BBUOYANCY_FIXEDLEVEL);
  scene.systems.push_back(s);
  const float at[4] = {0, 0, 0, 1};
  // Both spheres are alike and wholly under the surface, so the attachment alone explains why one
  // is lifted and the other is not.
  _TBBody* boat = simtest::bodyOf(simtest::sphereGeometry(0.5f, 1), at);
  _TBBody* other = simtest::bodyOf(simtest::sphereGeometry(0.5f, 1), at);
  bcSimulationAddBody(scene.sim, boat, nullptr, nullptr);
  bcSimulationAddBody(scene.sim, other, nullptr, nullptr);
  bcSystemAttachToBody(s, boat, nullptr, nullptr);
  EXPECT_EQ(bBuoyancyCollisionCallback(scene.sim, s->bodies[0], boat, nullptr, 0), 0);
  EXPECT_EQ(boat->force[1], 0.0f);
  EXPECT_EQ(bBuoyancyCollisionCallback(scene.sim, s->bodies[0], other, nullptr, 0), 1);
  EXPECT_GT(other->force[1], 0.0f);
  // Detached before the boat is deleted, so the system does not go on referring to it.
  bcSystemAttachToBody(s, nullptr, nullptr, nullptr);
  bcBodyDelete(other, 1);
  bcBodyDelete(boat, 1);
}

TEST(BuoyancySystem, ASphereFloatsWhereItsBuoyancyEqualsItsWeight) {
  // Half the fluid's density: at rest the sphere's centre lies in the surface, at y = 1.
  systemtest::Scene scene;
  _TBBuoyancy* s = pool(1.0f, BBUOYANCY_FIXEDLEVEL);
  scene.systems.push_back(s);
  bcSimulationAddSystem(scene.sim, s, nullptr, nullptr);
  const float r = 0.5f;
  // The volume is about 0.524 and the mass 0.262, so half the sphere has to be under water to
  // carry it.
  const float mass = 0.5f * (4.0f / 3.0f * kPi * r * r * r);
  // The lowest point starts at 1.1, clear of the water, so the ball falls in and bobs.
  const float at[4] = {0, 1.6f, 0, 1};
  _TBBody* ball = simtest::bodyOf(simtest::sphereGeometry(r, mass), at);
  // The drag takes energy out of the bobbing, so the ball can settle within the 900 frames, 15
  // seconds.
  ball->dragCallback = firmDrag;
  bcSimulationAddBody(scene.sim, ball, nullptr, nullptr);
  for (int frame = 0; frame < 900; ++frame) bcSimulationStep(scene.sim, 1.0f / 60, 0x400002, 0, 0);
  EXPECT_NEAR(ball->position[1], 1.0f, 0.02f) << "stated tolerance: 2% of the diameter";
  // Tells a ball at rest from one just passing through the surface.
  EXPECT_NEAR(ball->velocity[1], 0.0f, 0.01f);
  bcBodyDelete(ball, 1);
}

}  // namespace

// Buoyancy: the wet volume of spheres and boxes, the lift and drag one body
// gets, and the surface that rises with what is submerged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "simulation/collision_geometry.h"
#include "simulation/systems/buoyancy.h"
#include "tests/simulation/contact_scene.h"

namespace {

// Tests the buoyancy sums in two layers: the wet-volume functions on bare shapes and a plane, then
// bBuoyancyApplyToBody on bodies in a FluidScene. The fixture initialises the fluid, creates its
// surface and places it, in that order, before a body is added. What one body displaces stays in
// the fluid for the next, which is how the level rises. No step is run: lift and drag are read
// straight from the body's force and torque.
constexpr float kPi = 3.14159265f;
const float kOrigin[4] = {0, 0, 0, 1};
const float kIdentity[4] = {0, 0, 0, 1};

struct SphereCase {
  const char* name;
  float depth;  // of the lowest point, radius 2
  float volume;
  float centroidY;  // centre at y = 0, plane normal +y
};

TEST(BuoyancyVolumes, SphereUnderPlaneByDepth) {
  const float r = 2.0f;
  const float whole = 4.0f / 3.0f * kPi * r * r * r;
  // A cap of depth h holds pi h² (3r - h) / 3: for h = 1 and r = 2 that is 5 pi / 3, about 5.24.
  // At depth 3 the dry cap of the same size is taken from the whole, leaving 9 pi. The expected
  // centroid is the middle of the wet height, -2 + h / 2, so depth 3 gives -0.5; past 2r it stays
  // at the centre.
  const SphereCase cases[] = {
      {"dry", 0.0f, 0.0f, -2.0f},
      {"wet cap of a quarter", 1.0f, kPi / 3 * 1 * (6 - 1), -1.5f},
      {"half", 2.0f, whole / 2, -1.0f},
      {"all but a dry cap", 3.0f, kPi / 3 * (32 - 1 * (6 - 1)), -0.5f},
      {"exactly 2r: the cap formula gives the whole", 4.0f, whole, 0.0f},
      {"deeper than 2r: whole, at the centre", 4.5f, whole, 0.0f},
  };
  const _TBCollisionSphere sphere = simtest::sphereAt(0, 0, 0, r);
  // The plane is the same in all cases: the wet part follows the depth passed in, and the plane
  // supplies the direction.
  const _TBCollisionPlane plane = {{0, 1, 0}, 0};
  for (const SphereCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Nines must be overwritten in x, y and z; the 7 in w shows below whether the fourth word was
    // touched.
    float centroid[4] = {9, 9, 9, 7};
    EXPECT_NEAR(bVolumeOfSphereUnderPlane(&sphere, &plane, c.depth, centroid), c.volume, 1e-4f);
    simtest::expectVector(centroid, 0, c.centroidY, 0);
  }
  float centroid[4] = {9, 9, 9, 7};
  bVolumeOfSphereUnderPlane(&sphere, &plane, 1.0f, centroid);
  EXPECT_EQ(centroid[3], 7.0f) << "a partly wet sphere leaves w alone";
  bVolumeOfSphereUnderPlane(&sphere, &plane, 5.0f, centroid);
  EXPECT_EQ(centroid[3], 1.0f) << "a wholly wet one copies the centre's four words";
}

TEST(BuoyancyVolumes, BoxSamplesUnderPlane) {
  _TBCollisionBox box{};
  bmVanillaVectorSet(box.centre, 0, 0, 0, 1);
  bmVanillaVectorSet(box.orientation, 0, 0, 0, 1);
  bmVanillaVectorSet(box.halfExtents, 1, 2, 1, 1);
  float centroid[4] = {9, 9, 9, 9};

  const _TBCollisionPlane middle = {{0, 1, 0}, 0};
  // The result is the wet fraction, not a volume. The samples lie in five layers at y = -2, -1, 0,
  // 1 and 2; three of them are at or below the plane, and 3/5 = 0.6.
  EXPECT_FLOAT_EQ(bVolumeOfBoxUnderPlane(&box, &middle, 0, centroid), 0.6f)
      << "the middle layer of samples lies in the plane and counts";
  simtest::expectVector(centroid, 0, -1, 0);  // mean of layers -2, -1, 0
  EXPECT_EQ(centroid[3], 1.0f);

  const _TBCollisionPlane above = {{0, 1, 0}, 5};
  EXPECT_FLOAT_EQ(bVolumeOfBoxUnderPlane(&box, &above, 0, centroid), 1.0f);
  simtest::expectVector(centroid, 0, 0, 0);

  float untouched[4] = {3, 4, 5, 6};
  // Below the lowest layer at -2, so no sample is wet, there is nothing to average and the
  // centroid is left as it was.
  const _TBCollisionPlane below = {{0, 1, 0}, -2.5f};
  EXPECT_FLOAT_EQ(bVolumeOfBoxUnderPlane(&box, &below, 0, untouched), 0.0f);
  simtest::expectVector(untouched, 3, 4, 5);

  // Turned a quarter about z and moved: its long axis lies along x, the plane still halves it.
  simtest::quatAbout(box.orientation, 0, 0, 1, kPi / 2);
  bmVanillaVectorSet(box.centre, 5, 1, 0, 1);
  const _TBCollisionPlane through = {{0, 1, 0}, 1};
  EXPECT_FLOAT_EQ(bVolumeOfBoxUnderPlane(&box, &through, 0, centroid), 0.6f);
  // The half extent along y is now 1, so the layers are 0.5 apart around y = 1. The wet ones lie
  // at 0, 0.5 and 1, with a mean of 0.5.
  simtest::expectVector(centroid, 5, 0.5f, 0, 1e-4f);
}

// A fluid of surface area 100 and base level 10 over the origin, in a scene.
struct FluidScene : contactscene::Scene {
  _TBBuoyancyFluid fluid;

  // The surface has to be created before it can be placed, and placing it gives the plane its
  // normal and distance.
  explicit FluidScene(int flags, float area = 100.0f) {
    bBuoyancyFluidInit(&fluid, 10.0f, area, 1.0f, 0.5f, 0.25f, flags);
    bBuoyancyCreateSurface(&fluid, nullptr);
    bBuoyancyUpdateSurface(&fluid, kOrigin, kIdentity);
  }
  // The fixture deletes the surface itself; this runs before the base scene's destructor.
  ~FluidScene() { bcBodyDelete(fluid.surface, 1); }

  _TBBody* sphere(float y, float r = 1.0f, float mass = 1.0f) {
    return add(simtest::sphereGeometry(r, mass), 0, y, 0, BBODYFLAG_DYNAMIC);
  }
  void apply(_TBBody* b) { bBuoyancyApplyToBody(s, &fluid, kOrigin, kIdentity, b); }
};

TEST(BuoyancyFluid, SurfaceAtTheLevelAlongTheUpAxis) {
  FluidScene scene(0);
  // The pointer is kept across the later updates, which rewrite this plane in place.
  const _TBCollisionPlane* p = scene.fluid.surface->worldShape.plane;
  simtest::expectVector(p->normal, 0, 1, 0);
  EXPECT_FLOAT_EQ(p->d, 10.0f);
  EXPECT_FLOAT_EQ(scene.fluid.volume, 1000.0f);

  float q[4];
  simtest::quatAbout(q, 1, 0, 0, -kPi / 2);
  float up[4];
  bmVanillaQuatToUpVector(up, q);
  // Makes sure the turn took up to +z and not to -z, as the expected normal and distance depend on
  // it.
  ASSERT_NEAR(up[2], 1.0f, 1e-6f);
  const float at[4] = {1, 2, 3, 1};
  bBuoyancyUpdateSurface(&scene.fluid, at, q);
  simtest::expectVector(p->normal, 0, 0, 1);
  // The position (1, 2, 3) measured along the normal (0, 0, 1) gives 3, and the level adds 10.
  EXPECT_NEAR(p->d, 13.0f, 1e-5f);

  scene.fluid.level = 12.0f;
  bBuoyancyFluidReset(&scene.fluid);
  EXPECT_EQ(scene.fluid.level, 10.0f);
  EXPECT_NEAR(p->d, 13.0f, 1e-5f) << "the reset leaves the plane until the next body";
}

TEST(BuoyancyFluid, SubmergedSphereLiftsByTheWeightOfFluid) {
  FluidScene scene(BBUOYANCY_FIXEDLEVEL | BBUOYANCY_NOLINEARDRAG | BBUOYANCY_NOQUADRATICDRAG);
  _TBBody* b = scene.sphere(5.0f);
  scene.apply(b);
  const float v = 4.0f / 3.0f * kPi;
  // Gravity 9.8 times density 1 times a volume of 4.19, about 41.05. The sphere's top is at y = 6,
  // well below the level of 10, so all of it counts.
  EXPECT_NEAR(b->force[1], 9.8f * v, 1e-3f);
  EXPECT_NEAR(b->force[0], 0.0f, 1e-6f);
  EXPECT_TRUE(b->runtimeState & BBODYSTATE_KEPTAWAKE);
  // The lift acts through the sphere's centre and so turns nothing.
  simtest::expectVector(b->torque, 0, 0, 0);

  _TBBody* dry = scene.sphere(20.0f);
  scene.apply(dry);
  EXPECT_EQ(dry->force[1], 0.0f);
  // A body that is not in the water must not be kept from sleeping.
  EXPECT_FALSE(dry->runtimeState & BBODYSTATE_KEPTAWAKE);
}

TEST(BuoyancyFluid, LevelRisesWithTwoBodiesUnlessFixed) {
  struct Case {
    const char* name;
    int flags;
    float area;
    float level;  // after two unit spheres
  };
  const float v = 4.0f / 3.0f * kPi;
  // Two unit spheres displace 2 x 4.19, which over an area of 100 raises the level by 0.084. With
  // no area there is nothing to divide by, so the level must stay put and not become infinite.
  const Case cases[] = {
      {"free surface", 0, 100.0f, 10.0f + 2 * v / 100.0f},
      {"fixed level", BBUOYANCY_FIXEDLEVEL, 100.0f, 10.0f},
      {"no surface area keeps the level", 0, 0.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FluidScene scene(c.flags | BBUOYANCY_NOLINEARDRAG | BBUOYANCY_NOQUADRATICDRAG, c.area);
    scene.apply(scene.sphere(5.0f));
    scene.apply(scene.sphere(3.0f));
    EXPECT_NEAR(scene.fluid.level, c.level, 1e-4f);
    // The plane follows the level as bodies are applied, unlike after a reset.
    EXPECT_NEAR(scene.fluid.surface->worldShape.plane->d, c.level, 1e-4f);
    EXPECT_TRUE(std::isfinite(scene.fluid.level));
  }
}

TEST(BuoyancyFluid, KinematicBodyGetsNoLift) {
  FluidScene scene(BBUOYANCY_FIXEDLEVEL | BBUOYANCY_NOLINEARDRAG | BBUOYANCY_NOQUADRATICDRAG);
  _TBBody* b = scene.sphere(5.0f);
  // Same place and fluid as the submerged sphere that is lifted, so the kinematic flag alone makes
  // the difference.
  bcBodySetFlags(b, BBODYFLAG_KINEMATIC, BBODYFLAG_KINEMATIC);
  scene.apply(b);
  EXPECT_EQ(b->force[1], 0.0f);
}

int gDragCalls = 0;
void countingDrag(_TBSimulation*, _TBBody*, float*, float*, float* linear, float* angular) {
  ++gDragCalls;
  *linear = 2.0f;
  *angular = 3.0f;
}

TEST(BuoyancyFluid, DragByFlags) {
  struct Case {
    const char* name;
    int flags;
    int calls;
    float forceX;   // velocity (2, 0, 0); linear c 2, viscosity 0.5, density 1, quadratic 0.25
    float torqueZ;  // angular velocity (0, 0, 4); angular c 3
  };
  // The linear part is speed x coefficient x viscosity, 2 x 2 x 0.5 = 2; the quadratic part is
  // speed squared x coefficient x 0.25, also 2, so both give -4. For the torque the parts are 6
  // and 12, together -18.
  const Case cases[] = {
      {"both", 0, 1, -2 * 2 * 0.5f - 2 * 2 * 2 * 0.25f, -4 * 3 * 0.5f - 4 * 4 * 3 * 0.25f},
      {"quadratic only", BBUOYANCY_NOLINEARDRAG, 1, -2 * 2 * 2 * 0.25f, -4 * 4 * 3 * 0.25f},
      {"linear only", BBUOYANCY_NOQUADRATICDRAG, 1, -2 * 2 * 0.5f, -4 * 3 * 0.5f},
      {"neither: the callback is not called", BBUOYANCY_NOLINEARDRAG | BBUOYANCY_NOQUADRATICDRAG, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FluidScene scene(c.flags | BBUOYANCY_FIXEDLEVEL);
    _TBBody* b = scene.sphere(5.0f);
    b->dragCallback = countingDrag;
    bmVanillaVectorSet(b->velocity, 2, 0, 0, 1);
    bmVanillaVectorSet(b->angularVelocity, 0, 0, 4, 1);
    // The counter is global and has to start from zero in each case.
    gDragCalls = 0;
    scene.apply(b);
    EXPECT_EQ(gDragCalls, c.calls);
    EXPECT_NEAR(b->force[0], c.forceX, 1e-5f);
    EXPECT_NEAR(b->torque[2], c.torqueZ, 1e-5f);
  }
}

TEST(BuoyancyFluid, OtherShapesBySizeOfBoundsOrRadius) {
  // An axis-aligned box 2 high with exact bounds, 1 deep: half of it by its bounds on a level surface,
  // 1 / (2 x half diagonal) of it on a tilted one.
  struct Case {
    const char* name;
    int flags;
    float part;
  };
  // The box is centred in the surface, so its depth is 1. Over the bounds height of 2 that is 0.5;
  // over twice the half diagonal, 2 x 1.732, it is about 0.289.
  const Case cases[] = {
      {"level surface: bounds height", BBUOYANCY_LEVELSURFACE, 0.5f},
      {"tilted surface: twice the radius", 0, 1.0f / (2.0f * std::sqrt(3.0f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FluidScene scene(c.flags | BBUOYANCY_FIXEDLEVEL | BBUOYANCY_NOLINEARDRAG | BBUOYANCY_NOQUADRATICDRAG);
    _TBCollisionAABox box = {{-1, -1, -1, 1}, {1, 1, 1, 1}};
    _TBBody* b = scene.add(simtest::geometryOf(BBODYTYPE_AABOX, &box, 1.0f), 0, 10.0f, 0, BBODYFLAG_DYNAMIC);
    // The level-surface case divides by the height of the bounds, so its 0.5 holds only if they
    // fit the box exactly.
    ASSERT_TRUE(b->flags & BBODYFLAG_EXACTBOUNDS);
    scene.apply(b);
    EXPECT_NEAR(b->force[1], 9.8f * c.part * b->geometry->volume, 1e-3f);
  }
}

}  // namespace

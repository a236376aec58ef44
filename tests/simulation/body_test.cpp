// Rigid bodies outside a simulation: creation, flags, sleep, motion setters,
// positions by reference point and the single-allocation block.
#include <gtest/gtest.h>

#include <cstring>

#include "sim_fixtures.h"

using namespace simtest;

namespace {

// Compares exactly, with no tolerance: an immovable body's inverse inertia must be zero, not just
// small.
bool isZero(const float m[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != 0.0f) return false;
  return true;
}

// The geometry has mass 4, but without the dynamic flag the body gets inverse mass and inertia 0,
// so no impulse can move it. It also starts asleep and counts as a pushing body.
TEST(Body, StaticBodyIsAsleepAndImmovable) {
  float q[4];
  quatAbout(q, 0, 1, 0, 0.3f);
  const float p[4] = {1, 2, 3, 1};
  _TBBody* b = bodyOf(sphereGeometry(1, 4), p, q, 0);
  EXPECT_TRUE(b->runtimeState & BBODYSTATE_ASLEEP);
  EXPECT_EQ(bBodyInverseMass(b), 0.0f);
  EXPECT_TRUE(isZero(b->worldInverseInertia));
  EXPECT_TRUE(b->pushes & 0x1);
  expectVector(b->referencePosition, 1, 2, 3);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(b->referenceOrientation[k], q[k]);
  // The low two bits of the member groups tell static from dynamic; the mask leaves out other
  // bits, such as the asleep group.
  EXPECT_EQ(b->collisionNode->memberGroups & 0x3, BCGROUP_STATIC);
  EXPECT_EQ(b->collisionNode->ignoredGroups & 0x11, 0x11u);
  bcBodyDelete(b, 0);
}

// A body moves if it has both the dynamic flag and some mass. Mass 0 even takes the flag away,
// while mass 2 without the flag keeps inverse mass 0. With both, mass 2 gives 0.5.
TEST(Body, MassDecidesWhetherADynamicBodyMoves) {
  const struct {
    const char* name;
    float mass;
    int flags;
    bool dynamic;
    float inverseMass;
  } cases[] = {
      {"mass 0 makes a dynamic body static", 0, BBODYFLAG_DYNAMIC, false, 0},
      {"mass on a static body stays immovable", 2, 0, false, 0},
      {"mass on a dynamic body", 2, BBODYFLAG_DYNAMIC, true, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBBody* b = bodyOf(sphereGeometry(1, c.mass), nullptr, nullptr, c.flags);
    EXPECT_EQ((b->flags & BBODYFLAG_DYNAMIC) != 0, c.dynamic);
    EXPECT_EQ(bBodyInverseMass(b), c.inverseMass);
    EXPECT_EQ((b->runtimeState & BBODYSTATE_ASLEEP) != 0, !c.dynamic);
    EXPECT_EQ(b->collisionNode->memberGroups & 0x3, c.dynamic ? BCGROUP_DYNAMIC : BCGROUP_STATIC);
    bcBodyDelete(b, 0);
  }
}

TEST(Body, KinematicBodyPushes) {
  _TBBody* b = bodyOf(sphereGeometry(1, 1), nullptr, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_KINEMATIC);
  EXPECT_TRUE(b->pushes & 0x1);
  // The second argument selects the flags to change and the third gives their new values, so this
  // clears the kinematic flag and leaves the dynamic one set. The push state must follow in the
  // same call.
  bcBodySetFlags(b, BBODYFLAG_KINEMATIC, 0);
  EXPECT_FALSE(b->pushes & 0x1);
  EXPECT_EQ(b->pushedBy, 1u);
  bcBodyDelete(b, 0);
}

TEST(Body, ClearingTheDynamicFlagAgainRepeatsTheStaticSetUp) {
  const float p[4] = {0, 5, 0, 1};
  _TBBody* b = bodyOf(sphereGeometry(1, 1), p, nullptr, 0);
  b->position[1] = 9;  // drifted away from where it was placed
  b->velocity[0] = 3;
  // The flag is already clear, so no flag changes, yet the call must still put the body back where
  // it was created and zero its velocity. Returning early on unchanged flags would break this. The
  // collision node's centre has to come back with the body.
  bcBodySetFlags(b, BBODYFLAG_DYNAMIC, 0);
  expectVector(b->position, 0, 5, 0);
  expectVector(b->velocity, 0, 0, 0);
  expectVector(b->collisionNode->centre, 0, 5, 0);
  bcBodyDelete(b, 0);
}

// An impulse of 2 along z on mass 2 gives a velocity of 1. The arm along x turns the body too,
// unless rotation is off. A sleeping body takes nothing and isn't woken by the impulse, and a
// kinematic one ignores it.
TEST(Body, ImpulsesByState) {
  const float j[4] = {0, 0, 2, 1}, arm[4] = {1, 0, 0, 1};
  const struct {
    const char* name;
    int flags;
    bool sleep;
    bool linear, angular;
  } cases[] = {
      {"awake", BBODYFLAG_DYNAMIC, false, true, true},
      {"no rotation", BBODYFLAG_DYNAMIC | BBODYFLAG_NOROTATION, false, true, false},
      {"asleep", BBODYFLAG_DYNAMIC, true, false, false},
      {"kinematic", BBODYFLAG_DYNAMIC | BBODYFLAG_KINEMATIC, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBBody* b = bodyOf(sphereGeometry(1, 2), nullptr, nullptr, c.flags);
    if (c.sleep) bcBodyDisable(b, 0, 0, 0);
    bBodyApplyImpulse(b, 1.0f, j, arm);
    EXPECT_EQ(b->velocity[2] != 0.0f, c.linear);
    if (c.linear) {
      EXPECT_FLOAT_EQ(b->velocity[2], 1.0f);
    }
    EXPECT_EQ(bmVanillaVectorSquaredLen(b->angularVelocity) != 0.0f, c.angular);
    bcBodyDelete(b, 0);
  }
}

TEST(Body, LerpToVelocity) {
  _TBBody* b = bodyOf(sphereGeometry(1, 1));
  float v[4] = {1, 2, 3, 1};
  bcBodySetVelocity(b, v, BBODYAXES_WORLD);
  const float target[4] = {-4, 8, 6, 1};
  // A fraction of 1 reaches the target in one call. With the last argument 1, as in the next call,
  // y stays at 2 while x and z go to -4 and 6.
  bcBodyLerpToVelocity(b, target, 1.0f, 0);
  expectVector(b->velocity, -4, 8, 6);
  bcBodySetVelocity(b, v, BBODYAXES_WORLD);
  bcBodyLerpToVelocity(b, target, 1.0f, 1);
  expectVector(b->velocity, -4, 2, 6);
  // Halfway from (-4, 2, 6) to (1, 2, 3) is (-1.5, 2, 4.5). The saved velocity must be updated
  // along with the current one.
  bcBodyLerpToVelocity(b, v, 0.5f, 0);
  expectVector(b->velocity, -1.5f, 2, 4.5f);
  expectVector(b->savedVelocity, -1.5f, 2, 4.5f);
  bcBodyDelete(b, 0);
}

TEST(Body, StopAfterAPlacementLeavesItPlaced) {
  _TBBody* b = bodyOf(sphereGeometry(1, 1));
  float v[4] = {1, 2, 3, 1};
  bcBodySetVelocity(b, v, BBODYAXES_WORLD);
  const float p[4] = {7, 8, 9, 1};
  bBodySetPosition(b, p, BBODYPOS_CENTREOFMASS, 0);
  b->position[0] = 100;  // an integration moved it on
  // Stopping does more than clear the velocity: it returns the body to the position last set
  // through bBodySetPosition. The 100 was written straight into the field, so it is discarded and
  // x is 7 again.
  bBodyStop(b);
  expectVector(b->position, 7, 8, 9);
  expectVector(b->velocity, 0, 0, 0);
  bcBodyDelete(b, 0);
}

TEST(Body, ExplicitSleepNeedsAForcedWake) {
  _TBBody* b = bodyOf(sphereGeometry(1, 1));
  // The third argument marks the sleep as explicit, which an unforced wake must not end. The
  // collision node's asleep group has to change together with the body's state, both ways.
  bcBodyDisable(b, 0, 1, 0);
  EXPECT_TRUE(b->runtimeState & BBODYSTATE_ASLEEP);
  EXPECT_TRUE(b->collisionNode->memberGroups & BCGROUP_ASLEEP);
  bcBodyEnable(b, 0);
  EXPECT_TRUE(b->runtimeState & BBODYSTATE_ASLEEP);
  bcBodyEnable(b, 1);
  EXPECT_FALSE(b->runtimeState & BBODYSTATE_ASLEEP);
  EXPECT_TRUE(b->runtimeState & BBODYSTATE_WOKEN);
  EXPECT_FALSE(b->collisionNode->memberGroups & BCGROUP_ASLEEP);
  // A body that never sleeps ignores an unforced sleep.
  bcBodySetFlags(b, BBODYFLAG_NEVERSLEEP, BBODYFLAG_NEVERSLEEP);
  // The last argument forces the sleep. Without it a never-sleep body stays awake; with it even
  // such a body goes to sleep.
  bcBodyDisable(b, 0, 0, 0);
  EXPECT_FALSE(b->runtimeState & BBODYSTATE_ASLEEP);
  bcBodyDisable(b, 0, 0, 1);
  EXPECT_TRUE(b->runtimeState & BBODYSTATE_ASLEEP);
  bcBodyDelete(b, 0);
}

TEST(Body, SleepGroupRingWakesEachOnce) {
  _TBBody* b[3];
  for (auto& x : b) x = bodyOf(sphereGeometry(1, 1));
  for (int i = 0; i < 3; ++i) bcBodyDisable(b[i], 0, 0, 0);
  // Closes the ring 0 to 1 to 2 and back to 0. Waking one member follows the links and must stop
  // on returning to its start, or the walk would never end.
  for (int i = 0; i < 3; ++i) b[i]->sleepGroupLink = b[(i + 1) % 3];
  // The callback is a plain function pointer, so its lambda can't capture a local; a static
  // counter is reachable without capture. It is set to 0 separately because a static keeps its
  // count if the test runs again in the same process.
  static int sleeps;
  sleeps = 0;
  for (auto* x : b) x->disableCallback = [](_TBSimulation*, _TBBody*) { ++sleeps; };
  bcBodyEnable(b[1], 0);
  for (auto* x : b) {
    EXPECT_FALSE(x->runtimeState & BBODYSTATE_ASLEEP);
    EXPECT_TRUE(x->runtimeState & BBODYSTATE_WOKEN);
  }
  // Sleep again and wake from another member: the chain stops back at its start each time.
  for (auto* x : b) {
    // The woken mark is cleared first, so that finding it after the second wake proves that wake
    // reached the body.
    x->runtimeState &= ~BBODYSTATE_WOKEN;
    bcBodyDisable(x, 1, 0, 0);
  }
  // One callback per body. The sleeps at the top came before the callbacks were set and don't
  // count.
  EXPECT_EQ(sleeps, 3);
  bcBodyEnable(b[2], 0);
  for (auto* x : b) EXPECT_TRUE(x->runtimeState & BBODYSTATE_WOKEN);
  for (auto* x : b) bcBodyDelete(x, 0);
}

// The shape sits at (1, 2, -3) from the body's origin, so the origin and the centre of mass differ
// by an offset that turns with the body. The loop checks that setting and reading the origin apply
// the same turned offset.
TEST(Body, OriginRoundTripOverManyOrientations) {
  _TBBody* b = bodyOf(sphereGeometry(0.5f, 1, 1, 2, -3));
  const float p[4] = {4, -5, 6, 1};
  for (int i = 0; i < 64; ++i) {
    float q[4];
    quatAbout(q, std::sin(i * 1.3f), std::cos(i * 0.7f), 0.5f, i * 0.37f);
    // The orientation comes first because it turns about the centre of mass: done after the
    // placement, it would swing the origin away from p.
    bBodySetOrientation(b, q, BBODYPOS_CENTREOFMASS);
    bBodySetPosition(b, p, BBODYPOS_ORIGIN, 0);
    float out[4];
    bcBodyGetPosition(b, out, BBODYPOS_ORIGIN);
    expectVector(out, 4, -5, 6, 2e-5f);
    EXPECT_EQ(out[3], 1.0f);
    bcBodyGetPosition(b, out, BBODYPOS_CENTREOFMASS);
    float shape[4];
    bcBodyGetPosition(b, shape, BBODYPOS_SHAPEORIGIN);
    expectVector(shape, out[0], out[1], out[2]);  // shape origin and centre of mass coincide
  }
  bcBodyDelete(b, 0);
}

// The point velocity v + r x w gains along j for an impulse j at arm r (torque j x r).
TEST(Body, ImpulseAtAnArmSpeedsThePointUpAlongIt) {
  // A tilted box with three different sides has unequal inertia about its axes, so a wrong order
  // or sign in the angular response can show up; a sphere would hide much of that.
  float q[4];
  quatAbout(q, 1, 2, 3, 0.9f);
  _TBBody* b = bodyOf(boxGeometry(1, 2, 4, 3), nullptr, q);
  const float arms[][4] = {{1, 0, 0, 1}, {0, 1, 1, 1}, {-0.5f, 0.3f, 2, 1}, {0.2f, -1, 0.1f, 1}};
  const float impulses[][4] = {{0, 0, 1, 1}, {1, 1, 0, 1}, {-2, 0.5f, 0.3f, 1}};
  for (const auto& r : arms)
    for (const auto& j : impulses) {
      // Clears the motion of the previous pair, so the velocities below come from one impulse.
      bBodyStop(b);
      bBodyApplyImpulse(b, 1.0f, j, r);
      float spin[4], point[4];
      // The order r x w goes with the torque j x r. Taken together they make the spin's part along
      // j a positive amount whenever r and j aren't parallel, and no pair above is. Swapping the
      // operands in one place alone would turn it negative.
      bmVanillaVectorCross(spin, r, b->angularVelocity);
      bmVanillaVectorAdd(point, b->velocity, spin);
      EXPECT_GT(bmVanillaVectorDot(point, j), 0.0f);
      // The angular part alone also speeds the point along j.
      EXPECT_GT(bmVanillaVectorDot(spin, j), 0.0f);
    }
  bcBodyDelete(b, 0);
}

TEST(Body, WorldInverseInertiaFollowsTheOrientation) {
  float q[4];
  quatAbout(q, 0.3f, -1, 0.4f, 1.1f);
  _TBBody* box = bodyOf(boxGeometry(1, 2, 4, 3), nullptr, q);
  float expect[3][3];
  // The expected value is built independently: into body axes, through the body's inverse inertia,
  // and back to world axes.
  conjugate(expect, box->inverseRotation, box->geometry->inverseInertia, box->rotation);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(box->worldInverseInertia[i][j], expect[i][j], 1e-5f);
  _TBBody* ball = bodyOf(sphereGeometry(1, 3), nullptr, q);
  // A sphere's inertia is the same in every orientation, so the body's matrix must match byte for
  // byte. Rotating it would bring in rounding errors and fail this comparison.
  EXPECT_EQ(std::memcmp(ball->worldInverseInertia, ball->geometry->inverseInertia, sizeof(float) * 16), 0);
  bcBodyDelete(box, 0);
  bcBodyDelete(ball, 0);
}

TEST(Body, VelocitiesOutsideASimulationKeepSmallComponents) {
  _TBBody* b = bodyOf(sphereGeometry(1, 1));
  float v[4] = {1e-12f, 0, -1e-12f, 1};
  bcBodySetVelocity(b, v, BBODYAXES_WORLD);
  // An exact comparison: outside a simulation a component as small as 1e-12 must not be snapped to
  // zero.
  EXPECT_EQ(b->velocity[0], 1e-12f);
  float q[4];
  quatAbout(q, 0, 1, 0, 1.5707964f);
  // A quarter turn about y makes the local and world axes differ, so a setter or getter that
  // skipped the conversion would no longer match the other.
  bBodySetOrientation(b, q, BBODYPOS_CENTREOFMASS);
  float local[4] = {1, 0, 0, 1};
  bcBodySetVelocity(b, local, BBODYAXES_LOCAL);
  float back[4];
  bcBodyGetVelocity(b, back, BBODYAXES_LOCAL);
  expectVector(back, 1, 0, 0);
  bcBodyDelete(b, 0);
}

TEST(Body, BodyWithoutGeometryStaysOutOfTheSpace) {
  const float p[4] = {1, 2, 3, 1};
  _TBBody* b = bcBodyCreate(nullptr, nullptr, nullptr, p, nullptr, BBODYFLAG_DYNAMIC, 0, nullptr);
  // The caller didn't pass this flag; creation adds it when there is no geometry. Placing the body
  // afterwards must work with no shape to move along.
  EXPECT_TRUE(b->flags & BBODYFLAG_NOCOLLISIONSPACE);
  const float to[4] = {4, 5, 6, 1};
  bBodySetPosition(b, to, BBODYPOS_ORIGIN, 1);
  expectVector(b->position, 4, 5, 6);
  bcBodyDelete(b, 0);
}

TEST(Body, CallerStorageIsMarkedDeleted) {
  // The storage belongs to the test, so deleting the body must not free it. That is also why the
  // deleted mark can still be read after bcBodyDelete.
  _TBBody storage;
  _TBBody* b = bcBodyCreate(&storage, sphereGeometry(1, 1), nullptr, nullptr, nullptr,
                            BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
  EXPECT_TRUE(b->flags & BBODYFLAG_CALLERSTORAGE);
  bcBodyDelete(b, 0);
  EXPECT_TRUE(storage.runtimeState & BBODYSTATE_DELETED);
}

// One call reserves room for the body, geometry and shape and hands back a pointer to each. They
// are then filled in the order shape, geometry, body, since each step takes the one before. With
// coupling 1 the body also gets an actor coupling.
TEST(SingleAllocation, OneBlockFreedOnce) {
  for (int coupling : {0, 1}) {
    _TBBody* body = nullptr;
    _TBCollisionGeometry* g = nullptr;
    void* shape = nullptr;
    int size = 0;
    const int total = bcBodyGetSingleMallocArea(BBODYTYPE_SPHERE, &body, &g, &shape, &size, coupling);
    ASSERT_GT(total, 0);
    EXPECT_EQ(size, int(sizeof(_TBCollisionSphere)));
    _UBGeometryType out;
    out.any = shape;
    ASSERT_EQ(bcCollisionPrimitiveCreate(out, size, BCOLLTYPE_SPHERE, 2, 0, 0), 1);
    bcCollisionGeometryCreate(g, BBODYTYPE_SPHERE, shape, 1, nullptr, 0);
    const float p[4] = {0, 3, 0, 1};
    _TBBody* b = bcBodyCreate(body, g, nullptr, p, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_SINGLEALLOCATION, 0, nullptr);
    EXPECT_EQ(b, body);
    auto* start = reinterpret_cast<unsigned char*>(body);
    // The world-space copy of the shape must lie inside the block too, between its start and its
    // total size.
    EXPECT_GE(reinterpret_cast<unsigned char*>(b->worldShape.any), start);
    EXPECT_LT(reinterpret_cast<unsigned char*>(b->worldShape.any), start + total);
    EXPECT_EQ(static_cast<void*>(b->collisionNode) > static_cast<void*>(start), true);
    expectVector(b->worldShape.sphere->centre, 0, 3, 0);
    EXPECT_EQ(b->actorCoupling != nullptr, coupling == 1);
    bcBodyDelete(b, 0);  // ASan: the whole block is freed once, nothing inside it separately
  }
}

TEST(SingleAllocation, KindsWithoutAFixedSizeAllocateNothing) {
  for (EBBodyType t : {BBODYTYPE_COMPOUND, BBODYTYPE_USER, BBODYTYPE_SPHERELIST, BBODYTYPE_NEVER, BBODYTYPE_ALWAYS,
                       BBODYTYPE_MESH}) {
    _TBBody* body = nullptr;
    _TBCollisionGeometry* g = nullptr;
    void* shape = nullptr;
    // A size no shape can have, so a write to the output shows. For these kinds the call returns 0
    // and leaves the size and the body pointer as they were, even with coupling asked for.
    int size = -7;
    EXPECT_EQ(bcBodyGetSingleMallocArea(t, &body, &g, &shape, &size, 1), 0);
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(size, -7);
  }
}

}  // namespace

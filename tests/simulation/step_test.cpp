// The stepped clock, the sub-step loop and the phases that move bodies:
// forces, drag, speed clamps and the integration schemes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/heap.h"
#include "sim_fixtures.h"
#include "simulation/simulation.h"

using namespace simtest;

namespace {

constexpr float kStep = 1.0f / 60;
constexpr int kRun = 0x400002;  // no actor coupling, fixed step

// Builds the empty world shared by these tests, on integration method 0 with the given step. The
// caller owns the result and deletes its bodies first, then the simulation.
_TBSimulation* world(float step = kStep) {
  _TBSimulation* s = bcSimulationCreate(nullptr, 16, BSIMCREATE_NEVERSLEEP | BSIMCREATE_NOCONTACTSTORE, nullptr, 0,
                                        0, 0, nullptr, 0, 0);
  bcSimulationSetMethod(s, EBSimulationMethodType(0), 1, 0, 0, step);
  return s;
}

struct Seen {
  std::vector<uint32_t> flags;
  std::vector<float> times;
};
// The postStep hook receives nothing but the simulation, so record finds its destination through
// this pointer. It must point at a live Seen whenever a simulation with record installed is
// stepped, because record does not check it.
Seen* seen = nullptr;

// Copies the flags and the sub-step time while the sub-step is current; the loop changes the flags
// between sub-steps, so reading them after the frame would show one state instead of three.
void record(_TBSimulation* s) {
  seen->flags.push_back(s->runFlags);
  seen->times.push_back(s->subStepTime);
}

TEST(SimulationClock, StepsFromTheAccumulator) {
  const struct {
    const char* name;
    std::vector<float> frames;  // in steps
    std::vector<int> counts;
    float accumulator;  // in steps, after the last frame
  } cases[] = {
      {"one step per frame", {1, 1, 1}, {1, 1, 1}, 0},
      {"half a step runs at once, then pays back", {0.5f}, {1}, -0.5f},
      {"two halves", {0.5f, 0.5f}, {1, 0}, 0},
      {"a hundredth is dropped", {0.01f}, {0}, 0},
      {"three steps in one frame", {3}, {3}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBSimulation* s = world();
    // The frames of a case go to the same simulation, since the second half step can only give 0
    // if the debt of the first is carried over.
    for (size_t i = 0; i < c.frames.size(); ++i)
      EXPECT_EQ(bcSimulationStep(s, c.frames[i] * kStep, kRun, 0, 0), c.counts[i]) << i;
    EXPECT_NEAR(s->accumulator, c.accumulator * kStep, 1e-7);
    bcSimulationDelete(s);
  }
}

// Pausing is tried by both routes: first from the simulation's own runFlags, which
// BSIMRUN_KEEPFLAGS leaves in force, then from the flags argument. The accumulator is compared
// exactly, because a paused call must neither add the frame time nor take a step from it.
TEST(SimulationClock, PausedKeepsTheAccumulator) {
  _TBSimulation* s = world();
  s->accumulator = 0.3f * kStep;
  s->runFlags = BSIMRUN_PAUSED | BSIMRUN_FIXEDSTEP;
  EXPECT_EQ(bcSimulationStep(s, kStep, int(BSIMRUN_KEEPFLAGS), 0, 0), 0);
  EXPECT_EQ(s->accumulator, 0.3f * kStep);
  EXPECT_EQ(bcSimulationStep(s, kStep, kRun | BSIMRUN_PAUSED, 0, 0), 0);
  EXPECT_EQ(s->accumulator, 0.3f * kStep);
  bcSimulationDelete(s);
}

// Three sub-steps in one frame must be marked first, neither, last. BSIMRUN_ONESUBSTEP still gives
// three sub-steps of kStep each here; what differs is BSIMRUN_COVERREST, which must then be set on
// every sub-step and otherwise on none.
TEST(SimulationClock, FirstAndLastSubStepsOfAFrame) {
  for (int oneSubStep : {0, int(BSIMRUN_ONESUBSTEP)}) {
    _TBSimulation* s = world();
    Seen watch;
    seen = &watch;
    s->postStep = record;
    // The hook and its destination are in place before this call, so the first sub-step is
    // recorded too.
    EXPECT_EQ(bcSimulationStep(s, 3 * kStep, kRun | oneSubStep, 0, 0), 3);
    ASSERT_EQ(watch.flags.size(), 3u);
    EXPECT_TRUE(watch.flags[0] & BSIMRUN_FIRSTSUBSTEP);
    EXPECT_FALSE(watch.flags[0] & BSIMRUN_LASTSUBSTEP);
    EXPECT_FALSE(watch.flags[1] & (BSIMRUN_FIRSTSUBSTEP | BSIMRUN_LASTSUBSTEP));
    EXPECT_TRUE(watch.flags[2] & BSIMRUN_LASTSUBSTEP);
    EXPECT_FALSE(watch.flags[2] & BSIMRUN_FIRSTSUBSTEP);
    for (float t : watch.times) EXPECT_EQ(t, kStep);
    for (uint32_t f : watch.flags) EXPECT_EQ((f & BSIMRUN_COVERREST) != 0, oneSubStep != 0);
    EXPECT_FLOAT_EQ(s->time, 3 * kStep);
    bcSimulationDelete(s);
  }
}

// Three slow frames, each longer than the one before, raise the step by one increment apiece: 1/64
// + 3/512 = 11/512, about 0.0215 s. The following twenty frames shrink from 1/61 to 1/80 s and
// must bring the step back to 1/64 without passing below minStep.
TEST(SimulationClock, AdaptiveStepGrowsOnSlowFramesAndStopsAtItsFloor) {
  _TBSimulation* s = world();
  s->step = s->minStep = 1.0f / 64;  // exact in binary, so the floor is met exactly
  s->stepIncrement = 1.0f / 512;
  const int adaptive = 0x400004;
  const float start = s->step;
  for (float dt : {1.0f / 30, 1.0f / 25, 1.0f / 20}) bcSimulationStep(s, dt, adaptive, 0, 0);
  EXPECT_FLOAT_EQ(s->step, start + 3 * s->stepIncrement);
  for (int i = 0; i < 20; ++i) bcSimulationStep(s, 1.0f / (61 + i), adaptive, 0, 0);
  EXPECT_EQ(s->step, s->minStep);
  bcSimulationDelete(s);
}

// A body that has just been woken sits out one step: the step is counted, yet height and speed
// stay put. After that the fall must match the hand-written loop bit for bit.
TEST(Integration, SphereWokenAtRestFallsByTheFormula) {
  _TBSimulation* s = world();
  const float p[4] = {0, 10, 0, 1};
  _TBBody* b = bodyOf(sphereGeometry(0.5f, 1), p, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_NODRAG);
  bcSimulationAddBody(s, b, nullptr, nullptr);
  // Disabling and enabling again leaves the body in its just-woken state, which is what makes the
  // next step an idle one.
  bcBodyDisable(b, 0, 0, 0);
  bcBodyEnable(b, 0);
  EXPECT_EQ(bcSimulationStep(s, kStep, kRun, 0, 0), 1);
  EXPECT_EQ(b->position[1], 10.0f);
  EXPECT_EQ(b->velocity[1], 0.0f);
  float v = 0, y = 10;
  // Multiplying by 1 changes no bits, so a is exactly gravity for this sphere of mass 1. A mass
  // whose inverse is not exact could add rounding here and upset the exact comparisons below.
  const float a = (s->gravity[1] * 1.0f * 1.0f) * 1.0f;
  for (int i = 0; i < 30; ++i) {
    bcSimulationStep(s, kStep, kRun, 0, 0);
    // Speed is advanced before height, and height uses the new speed: after the first round v =
    // g/60 and y = 10 + g/3600. Swapping the two lines would give explicit Euler with the old
    // speed and lag by one step.
    v += a * kStep;
    y += v * kStep;
    ASSERT_EQ(b->velocity[1], v) << i;
    ASSERT_EQ(b->position[1], y) << i;
  }
  EXPECT_EQ(b->position[0], 0.0f);
  bcBodyDelete(b, 0);
  bcSimulationDelete(s);
}

// Position Verlet from rest (previous position = position) gives y0 + g h² n(n+1)/2 after n steps, as the
// explicit Euler of method 0 does: the two fall together up to Verlet's rounding, which takes each step's
// displacement as a difference of two positions and so grows with n² ulps of the height.
TEST(Integration, VerletFallsAsEuler) {
  const struct {
    float height;
    int steps;
  } cases[] = {{10, 1}, {10, 30}, {50, 120}, {-20, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " m, " << c.steps << " steps");
    // y[0] keeps the end height of method 0 and y[1] that of method 5. Gravity is copied out
    // because both simulations are gone when the formula is evaluated.
    float y[2], g = 0;
    for (const int method : {0, 5}) {
      _TBSimulation* s = world();
      g = s->gravity[1];
      float p[4] = {3, c.height, -2, 1};
      _TBBody* b = bodyOf(sphereGeometry(0.5f, 2), p, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_NODRAG);
      bcSimulationAddBody(s, b, nullptr, nullptr);
      // Method 5 reads the velocity slot as the previous position, so writing the start position
      // there means rest. With zeros left in it, the first step would take the whole distance from
      // the origin as movement.
      if (method == 5) bcBodySetVelocity(b, p, BBODYAXES_WORLD);
      for (int i = 0; i < c.steps; ++i) ASSERT_EQ(bcSimulationStep(s, kStep, kRun, 0, method), 1);
      y[method == 5] = b->position[1];
      EXPECT_FLOAT_EQ(b->position[0], 3);
      EXPECT_FLOAT_EQ(b->position[2], -2);
      bcBodyDelete(b, 0);
      bcSimulationDelete(s);
    }
    // The fall is a positive distance, as g is negative. For n = 30 the sum is 30 * 31 / 2 = 465
    // steps squared, or 465/3600 = 0.129 times the size of g.
    const float n = float(c.steps), fall = -g * kStep * kStep * n * (n + 1) / 2;
    // At 10 m and 30 steps this allows 2 * 900 * 10 * FLT_EPSILON, about 0.002 m; at 50 m and 120
    // steps, about 0.17 m.
    const float rounding = 2 * n * n * std::fabs(c.height) * FLT_EPSILON;
    // Requires at least half the expected fall, so a Verlet body that hangs still cannot pass on
    // the strength of the rounding allowance.
    EXPECT_LT(y[1], c.height - fall / 2);
    EXPECT_NEAR(y[0], c.height - fall, 1e-4f * (1 + fall));
    EXPECT_NEAR(y[1], y[0], rounding);
  }
}

// Being static is a body's own state: a body sharing the geometry of a static one still falls, and
// the static one moves again once it is made dynamic.
TEST(Integration, AStaticBodyLeavesItsSharedGeometryToTheOthers) {
  for (const bool createdStatic : {false, true}) {
    SCOPED_TRACE(createdStatic ? "created static" : "made static");
    _TBSimulation* s = world();
    // The bodies share this geometry and do not own it here: it is deleted once, after both of
    // them.
    _TBCollisionGeometry* g = sphereGeometry(0.5f, 2);
    // The start points are 20 apart and the spheres have radius 0.5, so no contact disturbs the
    // fall.
    const float at[4] = {0, 10, 0, 1}, apart[4] = {20, 10, 0, 1};
    auto make = [&](const float* p, int flags) {
      _TBBody* b = bcBodyCreate(nullptr, g, nullptr, p, nullptr, flags | BBODYFLAG_NODRAG, 0, nullptr);
      bcSimulationAddBody(s, b, nullptr, nullptr);
      return b;
    };
    _TBBody* still = make(apart, createdStatic ? 0 : BBODYFLAG_DYNAMIC);
    _TBBody* falling = make(at, BBODYFLAG_DYNAMIC);
    // The second argument selects the flags to change and the third gives their new values:
    // DYNAMIC with 0 clears the flag, DYNAMIC with DYNAMIC sets it again further down.
    if (!createdStatic) bcBodySetFlags(still, BBODYFLAG_DYNAMIC, 0);
    // A static body reports inverse mass 0, whereas the other reports 1/2 from the same geometry
    // of mass 2. The zero therefore has to be held per body and not written into the geometry.
    EXPECT_EQ(bBodyInverseMass(still), 0.0f);
    EXPECT_EQ(bBodyInverseMass(falling), 0.5f);
    for (int i = 0; i < 30; ++i) bcSimulationStep(s, kStep, kRun, 0, 0);
    EXPECT_NEAR(falling->position[1], 10 + s->gravity[1] * kStep * kStep * 30 * 31 / 2, 1e-4f);
    EXPECT_LT(falling->velocity[1], 0.0f);
    expectVector(still->position, 20, 10, 0);
    bcBodySetFlags(still, BBODYFLAG_DYNAMIC, BBODYFLAG_DYNAMIC);
    EXPECT_EQ(bBodyInverseMass(still), 0.5f);
    for (int i = 0; i < 30; ++i) bcSimulationStep(s, kStep, kRun, 0, 0);
    EXPECT_LT(still->position[1], 10.0f);
    for (_TBBody* b : {still, falling}) bcBodyDelete(b, 0);
    bcCollisionGeometryDelete(g, 1);
    bcSimulationDelete(s);
  }
}

// At h = 1/240 one sub-step of gravity (0.041) lies inside the speed dead zone (0.0002 / h = 0.048): a body
// touching nothing still falls by the formula, one that touches something has that speed stilled.
TEST(Integration, TheDeadZoneStillsOnlyTouchingBodies) {
  constexpr float h = 1.0f / 240;
  for (const bool touching : {false, true}) {
    SCOPED_TRACE(touching);
    _TBSimulation* s = world(h);
    // Checks the premise first. Were gravity or the threshold changed so that one sub-step exceeds
    // the dead zone, the touching case would no longer exercise it.
    ASSERT_GT(s->minimumMotion, -s->gravity[1] * h);
    const float p[4] = {0, 10, 0, 1};
    _TBBody* b = bodyOf(sphereGeometry(0.5f, 1), p, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_NODRAG);
    bcSimulationAddBody(s, b, nullptr, nullptr);
    // The state is set by hand, as there is no second body to touch. The loop relies on it staying
    // set through all 120 sub-steps.
    if (touching) b->runtimeState |= BBODYSTATE_TOUCHING;
    float v = 0, y = 10;
    for (int i = 0; i < 120; ++i) {
      bcSimulationStep(s, h, kRun, 0, 0);
      v += s->gravity[1] * h;
      y += v * h;
      if (touching) {
        ASSERT_EQ(b->velocity[1], 0.0f) << i;
        // The speed is cleared after it has moved the body, so y still sinks by g * h * h per
        // sub-step while the velocity reads 0. Over 120 sub-steps that adds up to about 0.02,
        // against more than 1.2 in free fall.
        v = 0;
      } else {
        ASSERT_FLOAT_EQ(b->velocity[1], v) << i;
      }
      ASSERT_NEAR(b->position[1], y, 1e-4f) << i;
    }
    if (!touching) {
      EXPECT_LT(b->position[1], 10.0f - 1.2f);  // half a second of free fall
    }
    bcBodyDelete(b, 0);
    bcSimulationDelete(s);
  }
}

// Calls the integrator directly for one step of 0.1 s. Force (4, 0, -2) on mass 2 gives an
// acceleration of (2, 0, -1), starting from velocity (1, 2, 0). Results are read from
// targetPosition, since the integrator does not move position itself.
TEST(Integration, SchemesByTheirFormulas) {
  const float t = 0.1f;
  for (int method : {0, 1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE(method);
    _TBSimulation* s = world();
    s->integrationMethod = method;
    _TBBody* b = bodyOf(sphereGeometry(1, 2));
    bcSimulationAddBody(s, b, nullptr, nullptr);
    float v0[4] = {1, 2, 0, 1};
    bcBodySetVelocity(b, v0, BBODYAXES_WORLD);
    // A just-woken body sits out its first step, as the falling sphere above shows; clearing the
    // state lets this single call integrate.
    b->runtimeState &= ~BBODYSTATE_WOKEN;
    const float f[4] = {4, 0, -2, 1};
    bBodyApplyForce(b, 1, f, nullptr);
    bSimulationIntegrate(s, b, t, 1);
    const float ax = 4 * 0.5f, az = -2 * 0.5f;
    switch (method) {
      // Method 0 updates the speed first and moves with it: x speed 1 + 2 * 0.1 = 1.2, x target
      // 0.12.
      case 0:
        expectVector(b->velocity, 1 + ax * t, 2, az * t);
        expectVector(b->targetPosition, (1 + ax * t) * t, 2 * t, az * t * t);
        break;
      // Method 3 takes half of a * t * t back off the result of method 0: 0.12 - 0.01 = 0.11 in x,
      // which equals v0 * t + a * t * t / 2.
      case 3:
        expectVector(b->targetPosition, (1 + ax * t) * t - 0.5f * ax * t * t, 2 * t, az * t * t - 0.5f * az * t * t);
        break;
      // Method 1 sets the velocity to the acceleration itself and drops the starting speed, giving
      // an x target of 2 * 0.1 = 0.2.
      case 1:
        expectVector(b->velocity, ax, 0, az);
        expectVector(b->targetPosition, ax * t, 0, az * t);
        break;
      case 5:
        // The velocity slot held the previous position (1, 2, 0); the body is still at the origin.
        expectVector(b->targetPosition, -1 + ax * t * t, -2, az * t * t);
        expectVector(b->position, 0, 0, 0);
        expectVector(b->velocity, 0, 0, 0);
        break;
      // Methods 2, 4 and 7 leave target and velocity alone, but the force is still used up: the
      // checks after the switch hold for them too.
      default:
        expectVector(b->targetPosition, 0, 0, 0);
        expectVector(b->velocity, 1, 2, 0);
        break;
    }
    expectVector(b->force, 0, 0, 0);
    expectVector(b->lastForce, 4, 0, -2);
    bcBodyDelete(b, 0);
    bcSimulationDelete(s);
  }
}

// Three ways of holding a body back: frozen stops everything, NOROTATION stops turning but not
// travel, and minimumSpeed stops slow travel but not turning.
TEST(Integration, FrozenNoRotationAndMinimumSpeed) {
  _TBSimulation* s = world();
  // Apart, so that they never collide.
  const float uprightAt[4] = {10, 0, 0, 1}, slowAt[4] = {0, 0, 10, 1};
  _TBBody* frozen = bodyOf(sphereGeometry(1, 1), nullptr, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_FROZEN);
  _TBBody* upright = bodyOf(sphereGeometry(1, 1), uprightAt, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_NOROTATION);
  _TBBody* slow = bodyOf(sphereGeometry(1, 1), slowAt);
  for (auto* b : {frozen, upright, slow}) bcSimulationAddBody(s, b, nullptr, nullptr);
  float v[4] = {0.5f, 0, 0, 1}, w[4] = {0, 3, 0, 1};
  for (auto* b : {frozen, upright, slow}) {
    bcBodySetVelocity(b, v, BBODYAXES_WORLD);
    bcBodySetAngularVelocity(b, w, BBODYAXES_WORLD);
  }
  // The body moves at 0.5, far below 10, so its travel is suppressed while its spin of 3 goes on.
  slow->minimumSpeed = 10;
  const float zeroG[4] = {0, 0, 0, 1};
  bcSimulationSetGravity(s, zeroG);
  const float torque[4] = {0, 0, 1, 1}, arm[4] = {1, 0, 0, 1};
  for (int i = 0; i < 10; ++i) {
    // The force acts off centre and so feeds both force and torque. Both must be emptied on each
    // step even though the body stays put, or they would pile up over the ten steps.
    bBodyApplyForce(frozen, 1, torque, arm);
    bcSimulationStep(s, kStep, int(BSIMRUN_KEEPFLAGS), 0, 0);
  }
  expectVector(frozen->position, 0, 0, 0);
  expectVector(frozen->force, 0, 0, 0);
  expectVector(frozen->torque, 0, 0, 0);
  // Compared as bytes: the orientation must not be touched at all, not even by a rounding error.
  EXPECT_EQ(std::memcmp(upright->orientation, bIdentityQuaternion, sizeof(float) * 4), 0);
  EXPECT_GT(upright->position[0], 10.0f);
  expectVector(slow->position, 0, 0, 10);
  EXPECT_NE(slow->orientation[1], 0.0f);  // it still turns
  for (auto* b : {frozen, upright, slow}) bcBodyDelete(b, 0);
  bcSimulationDelete(s);
}

// Only the force calculation is called, with no integration, so force[1] shows gravity alone: mass
// 3 times g for the plain body and exactly 0 for the others.
TEST(Integration, GravityIsSkippedForFloatingBodies) {
  const struct {
    const char* name;
    int bodyFlags;
    bool zeroGravity;
    bool falls;
  } cases[] = {
      {"plain", 0, false, true},
      {"no-gravity flag 0x100", BBODYFLAG_NOGRAVITY, false, false},
      {"kinematic", BBODYFLAG_KINEMATIC, false, false},
      {"zero-gravity world", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBSimulation* s = world();
    if (c.zeroGravity) s->runFlags |= BSIMRUN_ZEROGRAVITY;
    _TBBody* b = bodyOf(sphereGeometry(1, 3), nullptr, nullptr, BBODYFLAG_DYNAMIC | c.bodyFlags);
    bSimulationCalculateForces(s, b, kStep);
    EXPECT_EQ(b->force[1] != 0.0f, c.falls);
    if (c.falls) {
      EXPECT_FLOAT_EQ(b->force[1], 3 * s->gravity[1]);
    }
    bcBodyDelete(b, 0);
    bcSimulationDelete(s);
  }
}

// Velocity (300, 400) has length 500 and is cut to 100 by scaling, which keeps its direction: (60,
// 80). Spin 1000 is likewise cut to 100.
TEST(Integration, SpeedClampsAndDrag) {
  _TBSimulation* s = world();
  s->runFlags |= BSIMRUN_ZEROGRAVITY;
  _TBBody* b = bodyOf(sphereGeometry(1, 1));
  bcSimulationAddBody(s, b, nullptr, nullptr);
  float v[4] = {300, 400, 0, 1}, w[4] = {0, 0, 1000, 1};
  bcBodySetVelocity(b, v, BBODYAXES_WORLD);
  bcBodySetAngularVelocity(b, w, BBODYAXES_WORLD);
  // Drag is switched off for the first update so that the clamps alone decide the numbers.
  b->dragCallback = nullptr;
  float t = kStep;
  bUpdateBody(s, b, &t);
  expectVector(b->velocity, 60, 80, 0, 1e-4f);
  expectVector(b->angularVelocity, 0, 0, 100, 1e-4f);
  // A drag so strong it would turn the body round is limited to stopping it.
  b->dragCallback = bBodyDefaultDragCoefficient;
  b->material = 14;
  s->dragFactor = 1e6f;
  bUpdateBody(s, b, &t);
  s->integrate(s, b, t, 1);
  // Multiplying by the earlier speed gives a negative result exactly when the direction has
  // flipped, so the drag may bring the body to rest but not send it back.
  EXPECT_GE(b->velocity[0] * 60, 0.0f);
  EXPECT_GE(b->velocity[1] * 80, 0.0f);
  EXPECT_NEAR(b->velocity[0], 0, 1e-3);
  EXPECT_GE(b->angularVelocity[2], -1e-3f);
  bcBodyDelete(b, 0);
  bcSimulationDelete(s);
}

// Fixes the sign convention of rotation: with arm (1, 0, 0) and spin (0, 0, 1), arm x spin is (0,
// -1, 0), so the arm's end moves down, opposite to the usual spin x arm.
TEST(Integration, SpinMovesAnArmAlongRCrossOmega) {
  _TBSimulation* s = world();
  s->runFlags |= BSIMRUN_ZEROGRAVITY;
  _TBBody* b = bodyOf(sphereGeometry(1, 1), nullptr, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_NODRAG);
  bcSimulationAddBody(s, b, nullptr, nullptr);
  float w[4] = {0, 0, 1, 1};
  bcBodySetAngularVelocity(b, w, BBODYAXES_WORLD);
  const float arm[4] = {1, 0, 0, 1};
  float before[4], after[4];
  worldPoint(b, before, arm);
  bcSimulationStep(s, kStep, int(BSIMRUN_KEEPFLAGS), 0, 0);
  worldPoint(b, after, arm);
  float moved[4], expect[4];
  bmVanillaVectorSub(moved, after, before);
  bmVanillaVectorCross(expect, arm, w);
  EXPECT_NEAR(moved[1] / kStep, expect[1], 1e-2);
  // The turn is 1/60 rad, which shortens x by about 0.00014, or 0.0083 per second. The tolerance
  // of 0.01 just covers this curvature; a larger step or spin would exceed it.
  EXPECT_NEAR(moved[0] / kStep, 0, 1e-2);
  EXPECT_LT(moved[1], 0.0f);
  bcBodyDelete(b, 0);
  bcSimulationDelete(s);
}

// 100 bodies falling and spinning; their end state.
std::vector<float> run(int steps, int runFlags, _TBSimulation** keep = nullptr) {
  _TBSimulation* s = world();
  std::vector<_TBBody*> bodies;
  for (int i = 0; i < 100; ++i) {
    // A ten by ten grid with spacing 1, so body 37 starts at (7, 3). Odd numbers are spheres, even
    // ones boxes.
    const float p[4] = {float(i % 10), float(i / 10), 0, 1};
    _TBBody* b = bodyOf(i % 2 ? sphereGeometry(0.4f, 1 + i * 0.1f) : boxGeometry(0.5f, 0.3f, 0.2f, 2), p);
    bcSimulationAddBody(s, b, nullptr, nullptr);
    float v[4] = {0.1f * i, 0, -0.05f * i, 1}, w[4] = {0.3f, 0.01f * i, -0.2f, 1};
    bcBodySetVelocity(b, v, BBODYAXES_WORLD);
    bcBodySetAngularVelocity(b, w, BBODYAXES_WORLD);
    bodies.push_back(b);
  }
  for (int i = 0; i < steps; ++i) bcSimulationStep(s, kStep, runFlags, 0, 0);
  // Eight floats per body, in the order the bodies were added, so two runs can be compared
  // position by position.
  std::vector<float> state;
  for (_TBBody* b : bodies) {
    state.insert(state.end(), b->position, b->position + 4);
    state.insert(state.end(), b->orientation, b->orientation + 4);
  }
  // With keep set, the simulation and its bodies pass to the caller, who reaches the bodies
  // through bodyList and must delete them.
  if (keep) {
    *keep = s;
    return state;
  }
  for (_TBBody* b : bodies) bcBodyDelete(b, 0);
  bcSimulationDelete(s);
  return state;
}

// Compares bytes, not values, so even a last-bit difference fails. The final check reads the
// height of body 0, which starts at 0, and proves that the runs moved something.
TEST(SimulationStep, IdenticalRunsEndBitIdentical) {
  const std::vector<float> a = run(200, kRun), b = run(200, kRun);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_NE(a[1], 0.0f);
}

TEST(SimulationStep, AllocatesNothing) {
  testing::internal::CaptureStdout();
  ASSERT_EQ(bInitHeap(nullptr, 16u << 20), 1);
  _TBSimulation* s = nullptr;
  // One step runs before the measurement, so whatever is set up on the first step does not count
  // against the thousand that follow.
  run(1, kRun, &s);
  int largest = 0;
  const int before = bkHeapFreeSpace(&largest);
  for (int i = 0; i < 1000; ++i) bcSimulationStep(s, kStep, kRun, 0, 0);
  int largestAfter = 0;
  EXPECT_EQ(bkHeapFreeSpace(&largestAfter), before);
  // An equal total could hide blocks that have moved, so the largest free block is compared as
  // well.
  EXPECT_EQ(largestAfter, largest);
  // The list is circular with bodyList as its sentinel. The next pointer is read before the
  // delete, because the body can no longer be used afterwards.
  for (_TBBody* b = s->bodyList->next; b != s->bodyList;) {
    _TBBody* next = b->next;
    bcBodyDelete(b, 0);
    b = next;
  }
  bcSimulationDelete(s);
  bShutdownHeap();
  testing::internal::GetCapturedStdout();
}

TEST(SimulationStep, StopwatchesRunOnlyWhenAsked) {
  for (bool timed : {false, true}) {
    _TBSimulation* s = nullptr;
    run(5, kRun | (timed ? BSIMRUN_STOPWATCHES : 0), &s);
    // Comparing with timed checks both directions: a stopwatch must have run when asked for and
    // stay at zero when not.
    EXPECT_EQ(s->stopwatches[0].average > 0, timed);
    EXPECT_EQ(s->stopwatches[15].average > 0, timed);
    // The broad phase: pre-collision body update, node updates, the space's pair walk.
    for (int i : {5, 7, 8}) EXPECT_EQ(s->stopwatches[i].average > 0, timed) << i;
    EXPECT_EQ(s->stopwatches[6].runs, 0);  // closed once per sub-step, like the others
    for (_TBBody* b = s->bodyList->next; b != s->bodyList;) {
      _TBBody* next = b->next;
      bcBodyDelete(b, 0);
      b = next;
    }
    bcSimulationDelete(s);
  }
}

}  // namespace

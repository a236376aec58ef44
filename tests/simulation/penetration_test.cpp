// The penetration pass and its default response: spring magnitudes, who gives
// way, friction limits, the tangent, the damping switches, sleeping bodies,
// sticky springs and their release with the ring.
#include <cmath>
#include <vector>

#include "contact_scene.h"
#include "simulation/constraints/joint.h"
#include "simulation/simulation_penetration.h"

namespace {

using namespace contactscene;

constexpr float kSub = 1.0f / 240;
constexpr int kQuiet = int(BSIMRUN_FRICTIONLESS | BSIMRUN_NONORMALDAMPING | BSIMRUN_NOROLLINGDAMPING);

// A ring of count points under a unit ball resting on the static ground, each straight below its centre.
_TBSimulationContact* ringUnder(Scene& sc, _TBBody* ball, _TBBody* ground, int count, float depth) {
  std::vector<_TBCollision> points;
  for (int i = 0; i < count; ++i)
    points.push_back(pointAt(ball->position[0], ball->position[1] - 0.5f, ball->position[2], 0, 1, 0, depth));
  return bSimMakeContactRing(sc.s, ball, ground, points.data(), count, BCONTACT_INUSE | BCONTACT_CONFIRMED, 0,
                             BCONTACTJUDGE_EACH)->next;
}

void respond(Scene& sc, _TBSimulationContact* c, int run) {
  sc.s->runFlags = uint32_t(run);
  sc.s->subStepTime = kSub;
  bSimulationSimplePenetrationResponse(sc.s, c, kSub);
}

TEST(PenetrationSpring, DepthOverRingAndInverseMassesUnlessUnshared) {
  struct Case {
    uint32_t method;
    float k;
  };
  for (const Case& c : {Case{0, 100.0f}, Case{BBODYMETHOD_UNSHAREDSPRING, 200.0f}}) {
    Scene sc;
    _TBBody* ground = sc.plane();
    _TBBody* ball = sc.sphere(0, 0.4f, 0);
    ASSERT_FLOAT_EQ(ball->geometry->inverseMass, 1.0f);
    bcBodySetMethodFlags(ball, BBODYMETHOD_UNSHAREDSPRING, c.method);
    _TBSimulationContact* ring = ringUnder(sc, ball, ground, 2, 0.1f);
    respond(sc, ring, kQuiet);
    simtest::expectVector(ball->force, 0, c.k, 0, 1e-3f);
    simtest::expectVector(ball->torque, 0, 0, 0);
    simtest::expectVector(ground->force, 0, 0, 0);
  }
}

TEST(PenetrationSpring, OnlyBodiesThatGiveWayAreMoved) {
  // A on top of B, both unit balls; pushes words decide who gives way.
  struct Case {
    bool aPushes, bPushes;
    float forceA, forceB;
  };
  const Case cases[] = {
      {true, true, 100, -100},   // mutual pushers share the spring
      {false, false, 100, -100}, // nobody pushes: both give way
      {true, false, 0, -200},    // A pushes without being pushed back: A stays, B takes all
      {false, true, 200, 0},
  };
  for (const Case& c : cases) {
    Scene sc;
    _TBBody* a = sc.sphere(0, 1.4f, 0);
    _TBBody* b = sc.sphere(0, 0.5f, 0);
    bcBodySetPushingGroups(a, -1, c.aPushes ? 0x1 : 0, -1, 0x1);
    bcBodySetPushingGroups(b, -1, c.bPushes ? 0x1 : 0, -1, 0x1);
    float v[4] = {0, -1, 0, 1};
    bcBodySetVelocity(a, v, BBODYAXES_WORLD);
    const _TBCollision p = pointAt(0, 0.95f, 0, 0, 1, 0, 0.1f);
    _TBSimulationContact* ring =
        bSimMakeContactRing(sc.s, a, b, &p, 1, BCONTACT_INUSE | BCONTACT_CONFIRMED, 0, BCONTACTJUDGE_EACH);
    respond(sc, ring, int(BSIMRUN_FRICTIONLESS | BSIMRUN_NOROLLINGDAMPING));
    EXPECT_NEAR(a->force[1], c.forceA, 1e-3f) << c.aPushes << c.bPushes;
    EXPECT_NEAR(b->force[1], c.forceB, 1e-3f) << c.aPushes << c.bPushes;
    // The damping impulse reaches only a body that gives way.
    if (c.forceA == 0) {
      EXPECT_FLOAT_EQ(a->velocity[1], -1.0f);
    } else {
      EXPECT_GT(a->velocity[1], -1.0f);
    }
    if (c.forceB == 0) {
      EXPECT_FLOAT_EQ(b->velocity[1], 0.0f);
    }
  }
}

TEST(PenetrationSpring, TwoBodiesThatCannotGiveWayGetNoForce) {
  Scene sc;
  _TBBody* ground = sc.plane();
  _TBBody* ball = sc.sphere(0, 0.4f, 0);
  // The ball pushes the ground, which is not pushed back; the ground has no inverse mass either.
  bcBodySetPushingGroups(ball, -1, 0x4, -1, 0);
  bcBodySetPushingGroups(ground, -1, 0, -1, 0x4);
  _TBSimulationContact* ring = ringUnder(sc, ball, ground, 1, 0.1f);
  respond(sc, ring, 0);
  for (const float* v : {ball->force, ball->torque, ball->velocity, ball->angularVelocity})
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(std::isfinite(v[k]));
      EXPECT_EQ(v[k], 0.0f);
    }
}

TEST(PenetrationFriction, AFastSlideSlowsBySpringLimitedImpulseAndASlowOneStops) {
  struct Case {
    float speed;
    bool stops;
  };
  for (const Case& c : {Case{5.0f, false}, Case{0.3f, true}}) {
    Scene sc;
    _TBBody* ground = sc.plane();
    _TBBody* ball = sc.sphere(0, 0.4f, 0);
    float v[4] = {c.speed, 0, 0, 1};
    bcBodySetVelocity(ball, v, BBODYAXES_WORLD);
    _TBSimulationContact* ring = ringUnder(sc, ball, ground, 1, 0.1f);
    respond(sc, ring, int(BSIMRUN_NONORMALDAMPING | BSIMRUN_NOROLLINGDAMPING));
    float mu = 0;
    bGetMaterialPairProperties(sc.s, 0, 0, nullptr, &mu, nullptr, nullptr, nullptr, nullptr);
    const float limit = mu * 200.0f * kSub;  // k = 0.1 x 2000 over one point and inverse mass 1
    float rel[4];
    bGetRelativeVelocity(rel, sc.s, ball, ground, ring->collision.point, nullptr, nullptr);
    if (c.stops) {
      EXPECT_NEAR(rel[0], 0.0f, 1e-5f);
    } else {
      EXPECT_NEAR(ball->velocity[0], c.speed - limit, 1e-4f);
      EXPECT_GT(rel[0], 0.0f);
    }
    EXPECT_TRUE(ring->flags & BCONTACT_TANGENT);
    simtest::expectVector(ring->tangent, 1, 0, 0);
  }
}

TEST(PenetrationFriction, TinyTangentialComponentsAreDroppedBeforeNormalising) {
  struct Case {
    float v[3];
    float t[3];
  };
  const Case cases[] = {
      {{2e-11f, -0.5f, -3e-11f}, {0, 0, 0}},  // purely normal after the cut: a zero tangent
      {{1.0f, -0.5f, 5e-11f}, {1, 0, 0}},
      {{0, -0.5f, -2.0f}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    Scene sc;
    _TBBody* ground = sc.plane();
    _TBBody* ball = sc.sphere(0, 0.4f, 0);
    _TBSimulationContact* ring = ringUnder(sc, ball, ground, 1, 0.1f);
    ring->flags |= BCONTACT_KEEPVELOCITY;
    bmVanillaVectorSet(ring->relativeVelocity, c.v[0], c.v[1], c.v[2], 1);
    respond(sc, ring, int(BSIMRUN_NONORMALDAMPING));
    EXPECT_TRUE(ring->flags & BCONTACT_TANGENT);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ring->tangent[k], c.t[k]) << k;
    // The kept relative velocity is not recomputed.
    EXPECT_EQ(ring->relativeVelocity[0], c.v[0]);
  }
}

TEST(PenetrationDamping, EachRunFlagSuppressesOnlyItsOwnDamping) {
  struct Case {
    int run;
    bool normalDamped, rollingDamped;
  };
  const Case cases[] = {
      {int(BSIMRUN_FRICTIONLESS), true, true},
      {int(BSIMRUN_FRICTIONLESS | BSIMRUN_NONORMALDAMPING), false, true},
      {int(BSIMRUN_FRICTIONLESS | BSIMRUN_NOROLLINGDAMPING), true, false},
  };
  for (const Case& c : cases) {
    Scene sc;
    _TBBody* ground = sc.plane();
    _TBBody* ball = sc.sphere(0, 0.4f, 0);
    float v[4] = {0, -1, 0, 1}, w[4] = {0, 0, 2, 1};
    bcBodySetVelocity(ball, v, BBODYAXES_WORLD);
    bcBodySetAngularVelocity(ball, w, BBODYAXES_WORLD);
    _TBSimulationContact* ring = ringUnder(sc, ball, ground, 1, 0.1f);
    respond(sc, ring, c.run);
    float rho = 0;
    bGetMaterialPairProperties(sc.s, 0, 0, nullptr, nullptr, &rho, nullptr, nullptr, nullptr);
    if (c.normalDamped)
      EXPECT_NEAR(ball->velocity[1], -1.0f + sc.s->contactDamping * kSub, 1e-4f);
    else
      EXPECT_FLOAT_EQ(ball->velocity[1], -1.0f);
    EXPECT_NEAR(ball->angularVelocity[2], c.rollingDamped ? 2.0f * (1.0f - rho) : 2.0f, 1e-6f);
    EXPECT_NEAR(ball->force[1], 200.0f, 1e-3f);  // the spring itself is never switched off
  }
}

TEST(PenetrationSpring, ASleepingBodyGetsNoForceAndIsNotWoken) {
  Scene sc;
  _TBBody* ground = sc.plane();
  _TBBody* ball = sc.sphere(0, 0.4f, 0);
  _TBSimulationContact* ring = ringUnder(sc, ball, ground, 1, 0.1f);
  bcBodyDisable(ball, 0, 0, 1);
  ASSERT_TRUE(ball->runtimeState & BBODYSTATE_ASLEEP);
  respond(sc, ring, 0);
  simtest::expectVector(ball->force, 0, 0, 0);
  EXPECT_TRUE(ball->runtimeState & BBODYSTATE_ASLEEP);
}

// Records the contacts the pass hands over.
std::vector<_TBSimulationContact*>* handed = nullptr;
void recordResponse(_TBSimulation*, _TBSimulationContact* c, float) { handed->push_back(c); }

TEST(PenetrationPass, HandsOverEveryEligibleMemberOnceInIndexOrder) {
  Scene sc;
  _TBBody* ground = sc.plane();
  _TBBody* ball = sc.sphere(0, 0.4f, 0);
  _TBBody* other = sc.sphere(3, 0.4f, 0);
  _TBSimulationContact* ring = ringUnder(sc, ball, ground, 3, 0.1f);
  ringUnder(sc, other, ground, 1, 0.1f);
  ring->next->collision.started |= BCOLL_MARKED;  // a duplicate point
  bcBodySetMethodFlags(other, BBODYMETHOD_PENETRATION, 0);
  std::vector<_TBSimulationContact*> got;
  handed = &got;
  sc.s->penetrationResponse = recordResponse;
  bApplyPenetrationForces(sc.s, kSub);
  handed = nullptr;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], &sc.s->contacts[0]);
  EXPECT_EQ(got[1], &sc.s->contacts[2]);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ((sc.s->contacts[i].flags & BCONTACT_VISITED) != 0, i == 0 || i == 2) << i;
}

TEST(PenetrationScene, ASphereOnAPlaneSettlesAndSleepsUnderMethodZero) {
  Scene sc;
  sc.plane();
  _TBBody* ball = sc.sphere(0, 0.8f, 0);
  sc.step(120);
  EXPECT_TRUE(ball->runtimeState & BBODYSTATE_ASLEEP);
  EXPECT_NEAR(ball->position[1], 0.5f, 0.01f);
}

// Sticky springs: the ball's material with the base's gives stickiness 1. A static body is always asleep, so
// the base is a second, awake ball.
struct Sticky {
  Scene sc;
  _TBBody* ground;
  _TBBody* ball;
  _TBSimulationContact* ring;
  explicit Sticky(bool pool = true) {
    ground = sc.sphere(0, -0.5f, 0);
    ball = sc.sphere(0, 0.4f, 0);
    ball->material = 13;
    float stickiness = 0;
    bGetMaterialPairProperties(sc.s, ball->material, ground->material, nullptr, nullptr, nullptr, nullptr, nullptr,
                               &stickiness);
    EXPECT_FLOAT_EQ(stickiness, 1.0f);
    if (pool) bSimulationCreateStickySpringPool(sc.s, 2, 2);
    ring = ringUnder(sc, ball, ground, 1, 0.1f);
  }
  _TBSpring* spring(int block, int i) const { return sc.s->stickySprings->springs + block * 2 + i; }
};

TEST(StickyContacts, AStickyPairIsHeldByOneSpringPerPoint) {
  Sticky t;
  respond(t.sc, t.ring, kQuiet);
  ASSERT_EQ(t.ring->stickySprings, t.spring(0, 0));
  // The last inactive spring of the block is the one taken.
  _TBSpring* s = t.spring(0, 1);
  EXPECT_EQ(s->flags, BSPRINGFLAG_ENABLED | BSPRINGFLAG_BREAKABLE);
  EXPECT_EQ(s->bodyA, t.ball);
  EXPECT_EQ(s->bodyB, t.ground);
  simtest::expectVector(s->anchorA, t.ring->armA[0], t.ring->armA[1], t.ring->armA[2]);
  EXPECT_FLOAT_EQ(s->breakForceSquared, 125.0f * 125.0f);
  EXPECT_EQ(t.sc.s->springCount, 1);
  EXPECT_EQ(t.spring(0, 0)->flags & BSTICKY_FREEBLOCK, 0u);
  EXPECT_EQ(t.spring(1, 0)->flags, BSTICKY_FREEBLOCK);
  // A point within 0.05 of the spring's anchors is already held.
  t.ring->armA[0] += 0.04f;
  respond(t.sc, t.ring, kQuiet);
  EXPECT_EQ(t.sc.s->springCount, 1);
  // One further away takes the block's other spring; then the block is full.
  t.ring->armA[0] += 0.2f;
  respond(t.sc, t.ring, kQuiet);
  EXPECT_EQ(t.sc.s->springCount, 2);
  t.ring->armA[0] += 0.2f;
  respond(t.sc, t.ring, kQuiet);
  EXPECT_EQ(t.sc.s->springCount, 2);
}

TEST(StickyContacts, NoSpringWithoutAPoolUnderTheRunFlagOrWithASleeper) {
  struct Case {
    bool pool;
    int run;
    bool sleeper;
  };
  for (const Case& c : {Case{false, kQuiet, false}, Case{true, kQuiet | int(BSIMRUN_NOSTICKY), false},
                        Case{true, kQuiet, true}}) {
    Sticky t(c.pool);
    if (c.sleeper) bcBodyDisable(t.ball, 0, 0, 1);
    respond(t.sc, t.ring, c.run);
    EXPECT_EQ(t.sc.s->springCount, 0);
    EXPECT_EQ(t.ring->stickySprings, nullptr);
  }
}

TEST(StickyContacts, RemovingTheRingReleasesItsBlock) {
  Sticky t;
  respond(t.sc, t.ring, kQuiet);
  ASSERT_EQ(t.sc.s->springCount, 1);
  bSimRemoveSimultaneousContacts(t.sc.s, t.ring, true);
  EXPECT_EQ(t.sc.s->springCount, 0);
  EXPECT_EQ(t.sc.s->springList->next, t.sc.s->springList);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(t.spring(0, i)->flags, BSTICKY_FREEBLOCK) << i;
  // The block is free for the next sticky contact.
  _TBSimulationContact* again = ringUnder(t.sc, t.ball, t.ground, 1, 0.1f);
  respond(t.sc, again, kQuiet);
  EXPECT_EQ(again->stickySprings, t.spring(0, 0));
  EXPECT_EQ(t.sc.s->springCount, 1);
}

}  // namespace

// The collision phase: pair rules and order, the tests each pair gets, the
// time of impact and its sub-steps, point limits, plane bounds and
// duplicates, validation, the responses and the relative motion at a point,
// and a sphere settling on a plane without allocating.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "contact_scene.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/systems/simulation_system.h"
#include "actor/actorinstance.h"

using namespace contactscene;

namespace {

_TBBody* capsuleBody(Scene& sc, float x, float y, float z) {
  _TBCollisionCapsule c{{0, 0, 0, 1}, {0, 0, 0, 1}, 0.25f, 1.0f};
  return sc.add(simtest::geometryOf(BBODYTYPE_CAPSULE, &c, 1), x, y, z, BBODYFLAG_DYNAMIC);
}

// Each row is asked in both orders, so a flag on either body is enough to refuse the pair. The
// couplings differ: both bodies must have 0x2, and one alone changes nothing. Joint group 0 means
// no group, so two bodies with 0 are not in the same one.
TEST(PairRules, JointGroupsSystemsAndCouplings) {
  _TBSimulationSystem systems[2]{};
  _TBSimulationSystem* system = &systems[0];
  _TBSimulationSystem* otherSystem = &systems[1];
  const struct {
    const char* name;
    uint32_t flagsA, flagsB;
    int groupA, groupB;
    _TBSimulationSystem *systemA, *systemB;
    int kindB;
    uint32_t couplingA, couplingB;
    int allowed;
  } cases[] = {
      {"plain", 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0, 1},
      {"own joint group, flag 0x10 on B", 0, 0x10, 3, 3, nullptr, nullptr, 0, 0, 0, 0},
      {"joint group 0 is none", 0x10, 0x10, 0, 0, nullptr, nullptr, 0, 0, 0, 1},
      {"other joint group", 0x10, 0, 3, 4, nullptr, nullptr, 0, 0, 0, 1},
      {"same group without the flag", 0, 0, 3, 3, nullptr, nullptr, 0, 0, 0, 1},
      {"systems of one kind, 0x40", 0x40, 0, 0, 0, system, otherSystem, 0, 0, 0, 0},
      {"systems of two kinds, 0x40", 0x40, 0, 0, 0, system, otherSystem, 1, 0, 0, 1},
      {"one system, 0x20", 0, 0x20, 0, 0, system, system, 0, 0, 0, 0},
      {"two systems, 0x20", 0, 0x20, 0, 0, system, otherSystem, 0, 0, 0, 1},
      {"one system, both couplings 0x2", 0, 0, 0, 0, system, system, 0, 0x2, 0x2, 0},
      {"one system, one coupling 0x2", 0, 0, 0, 0, system, system, 0, 0x2, 0x1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* a = sc.sphere(0, 0, 0);
    _TBBody* b = sc.sphere(5, 0, 0);
    a->flags |= c.flagsA;
    b->flags |= c.flagsB;
    a->jointGroup = c.groupA;
    b->jointGroup = c.groupB;
    a->system = c.systemA;
    b->system = c.systemB;
    b->systemKind = c.kindB;
    _TBBodyActorCoupling ca{c.couplingA, nullptr, {}}, cb{c.couplingB, nullptr, {}};
    // A row with 0 leaves the body without a coupling, which is a different case from a coupling
    // with no flags.
    if (c.couplingA) a->actorCoupling = &ca;
    if (c.couplingB) b->actorCoupling = &cb;
    EXPECT_EQ(bAllowCollision(a, b), c.allowed);
    EXPECT_EQ(bAllowCollision(b, a), c.allowed);
    // The couplings are locals declared after the scene and are gone before it deletes its bodies,
    // so the bodies must let go of them first.
    a->actorCoupling = b->actorCoupling = nullptr;
  }
}

// Within one system that has flag 0x4, a pair is refused when both bodies have the same node, when
// one's second node is the other's first, or when one's node is the direct parent of the other's.
// Sharing a second node does not count, nor does a grandparent, nor having no nodes at all.
TEST(PairRules, NeighbouringActorNodesOfASystemWithFlag0x4) {
  // Actor nodes: hip above thigh above shin; a hand elsewhere.
  _TBActorNodeInstance hip{}, thigh{}, shin{}, hand{};
  thigh.parent = &hip;
  shin.parent = &thigh;
  _TBActorNodeInstance* none = nullptr;
  const struct {
    const char* name;
    uint32_t systemFlags;
    _TBActorNodeInstance *nodeA, *secondA, *nodeB, *secondB;
    int allowed;
  } cases[] = {
      {"one node", 0x4, &thigh, none, &thigh, none, 0},
      {"one node without the flag", 0, &thigh, none, &thigh, none, 1},
      {"A's second node is B's node", 0x4, &hip, &shin, &shin, none, 0},
      {"B's second node is A's node", 0x4, &hip, none, &hand, &hip, 0},
      {"A's node is the parent of B's", 0x4, &thigh, none, &shin, none, 0},
      {"B's node is the parent of A's", 0x4, &shin, none, &thigh, none, 0},
      {"a grandparent is no neighbour", 0x4, &hip, none, &shin, none, 1},
      {"unrelated nodes", 0x4, &hand, none, &shin, none, 1},
      {"no nodes at all", 0x4, none, none, none, none, 1},
      {"second nodes alike are no neighbours", 0x4, &hip, &hand, &shin, &hand, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBSimulationSystem system{};
    system.flags = c.systemFlags;
    _TBBody* a = sc.sphere(0, 0, 0);
    _TBBody* b = sc.sphere(5, 0, 0);
    a->system = b->system = &system;
    _TBBodyActorCoupling ca{0x1, nullptr, {c.nodeA, c.secondA}}, cb{0x1, nullptr, {c.nodeB, c.secondB}};
    a->actorCoupling = &ca;
    b->actorCoupling = &cb;
    EXPECT_EQ(bAllowCollision(a, b), c.allowed);
    EXPECT_EQ(bAllowCollision(b, a), c.allowed);
    // Bodies of two systems are not bound by the rule.
    _TBSimulationSystem other{};
    other.flags = c.systemFlags;
    // The other system has the same flags, so the answer can change for no other reason than that
    // the two bodies no longer share one.
    b->system = &other;
    EXPECT_EQ(bAllowCollision(a, b), 1);
    a->actorCoupling = b->actorCoupling = nullptr;
    // Unlike in the test before, the systems are locals of the loop body too, so they have to be
    // detached together with the couplings.
    a->system = b->system = nullptr;
  }
}

// It takes both the joint and the flag to let the bodies through: either one alone leaves the pair
// colliding.
TEST(PairRules, JointedBodiesWithFlag0x10PassThroughEachOther) {
  const struct {
    const char* name;
    bool joint;
    uint32_t flagsA;
    bool touch;
  } cases[] = {
      {"jointed, flag 0x10", true, BBODYFLAG_NOJOINTGROUPPAIRS, false},
      {"jointed, no flag", true, 0, true},
      {"flag 0x10, no joint", false, BBODYFLAG_NOJOINTGROUPPAIRS, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* a = sc.sphere(0, 5, 0);
    // With radii of 0.5 and centres 0.5 apart the spheres overlap from the start, so one step is
    // enough to see whether they touch.
    _TBBody* b = sc.sphere(0.5f, 5, 0);
    a->flags |= c.flagsA;
    _TBJoint* j = nullptr;
    if (c.joint) {
      j = bcJointCreate(nullptr, a, b, nullptr, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr, nullptr);
      bcSimulationAddJoint(sc.s, j, 0);
    }
    sc.step(1);
    EXPECT_EQ((a->runtimeState & BBODYSTATE_TOUCHING) != 0, c.touch);
    EXPECT_EQ((b->runtimeState & BBODYSTATE_TOUCHING) != 0, c.touch);
    sc.step(9);
    // Through each other: the joint's spring pulls the centres together and nothing pushes them apart.
    if (!c.touch) {
      EXPECT_FALSE(a->runtimeState & BBODYSTATE_TOUCHING);
      EXPECT_LT(std::fabs(b->position[0] - a->position[0]), 0.5f);
    }
    // The joint is deleted while the scene and its two bodies still exist.
    if (j) bcJointDelete(j);
  }
}

// The order in a stored collision must not depend on the order in which the pair was found, so
// each pair is passed in both ways round. A dynamic body goes before a static one; between two
// dynamic ones the address decides, and that is known just at run time.
TEST(PairTests, TheDynamicBodyGoesFirstAndOfTwoTheLowerAddress) {
  const struct {
    const char* name;
    bool bothDynamic;
  } cases[] = {{"dynamic and static", false}, {"two dynamic", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* a = sc.sphere(0, 0, 0);
    _TBBody* b = c.bothDynamic ? sc.sphere(0.8f, 0, 0) : sc.sphere(0.8f, 0, 0, 0.5f, 0);
    _TBBody* first = !c.bothDynamic ? a : (a < b ? a : b);
    for (auto order : {std::pair{a, b}, std::pair{b, a}}) {
      // Starts the list again, so that index 0 is the result of this call.
      sc.s->collisionCount = 0;
      bCheckGeometryCollisions(sc.s->space, order.first->collisionNode, order.second->collisionNode, sc.s);
      ASSERT_GT(sc.s->collisionCount, 0);
      EXPECT_EQ(sc.s->collisions[0].bodyA, first);
    }
  }
}

// One pair is taken through the kinds of test in turn: at rest, swept, swept without motion, with
// a contact, and swept with a contact. The sweep flag, the motion and the count are set by hand
// before each, since no simulation step does it.
TEST(PairTests, SweptContactAndPlainPairsGetTheirTests) {
  Scene sc;
  _TBBody* ground = sc.box(0, -0.5f, 0, 10, 1, 10);
  _TBBody* a = sc.sphere(0, 0.45f, 0);
  // Plain: at rest with all points, no time of impact asked.
  sc.s->collisionCount = 0;
  a->collisionNode->flags &= ~BCNODE_USEDSWEEP;
  bCheckCollision(sc.s, a, ground);
  ASSERT_EQ(sc.s->collisionCount, 1);
  EXPECT_EQ(sc.s->collisions[0].flags, 0u);
  EXPECT_EQ(sc.s->collisions[0].contact, nullptr);
  EXPECT_NEAR(sc.s->collisions[0].collision.depth, 0.05f, 1e-5f);
  // Swept: the relative motion and a time of impact.
  sc.s->collisionCount = 0;
  a->collisionNode->flags |= BCNODE_USEDSWEEP;
  const float high[4] = {0, 1.5f, 0, 1};
  bBodySetPosition(a, high, BBODYPOS_CENTREOFMASS, 0);
  // Setting the position does not bring the world-space shape along in this test, so it is
  // computed again before the pair is checked.
  bBodySetWorldCollisionGeometry(a, a->geometry, a->worldShape, a->position, a->orientation, nullptr, nullptr);
  bmVanillaVectorSet(a->motion, 0, -2, 0, 1);
  bCheckCollision(sc.s, a, ground);
  ASSERT_EQ(sc.s->collisionCount, 1);
  EXPECT_EQ(sc.s->collisions[0].flags, BSIMCOLL_SWEPT);
  // The sphere's underside is at 1.5 - 0.5 = 1 above the box and moves down by 2, so it arrives
  // halfway through the motion.
  EXPECT_NEAR(sc.s->collisions[0].collision.time, 0.5f, 1e-4f);
  // Swept without relative motion: no time of impact to find.
  sc.s->collisionCount = 0;
  // A motion of 0.0001 counts as none.
  bmVanillaVectorSet(a->motion, 0, -0.0001f, 0, 1);
  bCheckCollision(sc.s, a, ground);
  EXPECT_EQ(sc.s->collisionCount, 0);
  // With a contact the pair is tested at rest and the ring refreshed.
  const float low[4] = {0, 0.45f, 0, 1};
  bBodySetPosition(a, low, BBODYPOS_CENTREOFMASS, 0);
  bBodySetWorldCollisionGeometry(a, a->geometry, a->worldShape, a->position, a->orientation, nullptr, nullptr);
  a->collisionNode->flags &= ~BCNODE_USEDSWEEP;
  sc.s->collisionCount = 0;
  // The depth of 0.2 is deliberately wrong for this position. After the refresh the contact must
  // hold the real 0.05, and its age must have gone up to 1.
  pend(sc.s, a, ground, pointAt(0, 0, 0, 0, 1, 0, 0.2f));
  bAddNewContacts(sc.s);
  _TBSimulationContact* ring = bSimIsBodyInContactWithBody(sc.s, a, ground);
  ASSERT_NE(ring, nullptr);
  sc.s->collisionCount = 0;
  bCheckCollision(sc.s, a, ground);
  ASSERT_EQ(sc.s->collisionCount, 1);
  EXPECT_EQ(sc.s->collisions[0].contact, ring);
  bProcessCollisions(sc.s);
  EXPECT_EQ(sc.s->collisionCount, 0);
  EXPECT_EQ(ring->age, 1);
  EXPECT_NEAR(ring->collision.depth, 0.05f, 1e-5f);
  // A swept node with a contact is not tested.
  a->collisionNode->flags |= BCNODE_USEDSWEEP;
  bCheckCollision(sc.s, a, ground);
  EXPECT_EQ(sc.s->collisionCount, 0);
}

// Finding goes on counting past the capacity of 2 but stores no more than fits. The count must
// therefore be cut back to 2 before anything uses it as the length of the list, which
// bProcessCollisions does.
TEST(PairTests, PointsBeyondTheCapacityAreDropped) {
  Scene sc(0, 2);
  sc.floor();
  _TBBody* box = sc.box(3, 0.45f, 3, 1, 1, 1, 1);  // four corners in the floor
  sc.sphere(-3, 0.45f, 3);
  // No step has been run, so the target positions that the check works from are filled in by hand.
  for (_TBBody* b = sc.s->activeList->activeNext; b != sc.s->activeList; b = b->activeNext)
    bmVanillaVectorCopy(b->targetPosition, b->position);
  bCheckCollisions(sc.s);
  EXPECT_GT(sc.s->collisionCount, 2);  // counted beyond the capacity, stored up to it
  bProcessCollisions(sc.s);
  ASSERT_EQ(sc.s->collisionCount, 2);
  EXPECT_EQ(sc.s->collisions[1].bodyA, box);
}

// A compound of two spheres of radius 0.5, at -1 and 1 along x from the body's place. The first is
// marked as owning its children, and the second is attached to the compound made from it.
_TBBody* twoSpheres(Scene& sc, float y) {
  _TBCollisionGeometry* left = simtest::sphereGeometry(0.5f, 1, -1, 0, 0);
  _TBCollisionGeometry* right = simtest::sphereGeometry(0.5f, 1, 1, 0, 0);
  left->flags |= BGEOMFLAG_OWNSCHILDREN;
  _TBCollisionGeometry* c = bcCollisionGeometryAttach(nullptr, left, nullptr, nullptr, 4);
  bcCollisionGeometryAttach(c, right, nullptr, nullptr, 4);
  return sc.add(c, 3, y, 3, BBODYFLAG_DYNAMIC);
}

// Both spheres sink 0.05 into the ground and give one point each. With room for a single point the
// second child is left out and the array is not overrun.
TEST(GeometryTests, CompoundChildrenAreTestedInTurnUntilTheOutputIsFull) {
  const struct {
    const char* name;
    bool meshFloor;
    int max, expect;
  } cases[] = {{"over a tree mesh", true, 8, 2}, {"over a box", false, 8, 2}, {"room for one", false, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* ground = c.meshFloor ? sc.floor() : sc.box(0, -0.5f, 0, 20, 1, 20);
    _TBBody* pair = twoSpheres(sc, 0.45f);
    _TBCollision out[8];
    EXPECT_EQ(bSimulationCollide(pair, ground, nullptr, nullptr, nullptr, 0x1056, out, c.max), c.expect);
    for (int i = 0; i < c.expect; ++i) EXPECT_NEAR(out[i].depth, 0.05f, 1e-5f);
    if (c.meshFloor) {
      // The list of mesh nodes is needed just while the pair is tested, so the instance must not
      // be left holding one after the call.
      EXPECT_EQ(ground->worldShape.meshInstance->nodeListCount, 0);
      EXPECT_EQ(ground->worldShape.meshInstance->nodeList, nullptr);
    }
  }
}

// A user shape that answers every pair test with one point and records what it was asked.
struct UserCall {
  _TBBody* a;
  _TBBody* b;
  const float* motionA;
  int flags, max;
};
// The callback is a plain function with no user data, so it finds the test's list through this
// pointer. It is set just around the calls.
std::vector<UserCall>* userCalls = nullptr;
// Writes one point without looking at max, so the callers here always leave room for at least one.
int userCollide(_TBBody* a, _TBBody* b, const float* motionA, const float*, const float*, int flags, _TBCollision* out,
                int max) {
  userCalls->push_back({a, b, motionA, flags, max});
  out[0] = pointAt(0, 0, 0, 0, 1, 0, 0.25f);
  return 1;
}

// The user shape's callback is used whether the shape is the first body or the second, and the
// bodies reach it in the caller's order. A user shape without a callback gives no points.
TEST(GeometryTests, AUserShapeAnswersThroughItsOwnCallbackOnEitherSide) {
  for (bool withCallback : {true, false}) {
    SCOPED_TRACE(withCallback);
    Scene sc;
    _TBCollisionUserShape shape{};
    if (withCallback) shape.collide = userCollide;
    _TBBody* user = sc.add(bcCollisionGeometryCreate(nullptr, BBODYTYPE_USER, &shape, 0, nullptr, 0), 0, 0, 0, 0);
    _TBBody* ball = sc.sphere(0, 0.4f, 0);
    std::vector<UserCall> calls;
    userCalls = &calls;
    const float motion[4] = {0, -1, 0, 1};
    _TBCollision out[4];
    EXPECT_EQ(bSimulationCollide(ball, user, motion, nullptr, nullptr, 0x1057, out, 4), withCallback ? 1 : 0);
    EXPECT_EQ(bSimulationCollide(user, ball, nullptr, nullptr, nullptr, 0x56, out, 3), withCallback ? 1 : 0);
    userCalls = nullptr;
    if (!withCallback) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].a, ball);
    EXPECT_EQ(calls[0].b, user);
    EXPECT_EQ(calls[0].motionA, motion);
    // The caller's flags and motion pointer come through as they were, with 0x800000 added to the
    // flags.
    EXPECT_EQ(calls[0].flags, 0x1057 | 0x800000);
    EXPECT_EQ(calls[0].max, 4);
    EXPECT_EQ(calls[1].a, user);
    EXPECT_EQ(calls[1].b, ball);
    EXPECT_EQ(calls[1].max, 3);
    EXPECT_FLOAT_EQ(out[0].depth, 0.25f);
  }
}

// One entry per sub-step in each vector, filled by the simulation's postStep callback. The body
// has no initial value and must be set before the first step.
struct SubSteps {
  std::vector<float> times;
  std::vector<uint32_t> flags;
  std::vector<float> heights;
  _TBBody* body;
};
SubSteps* subSteps = nullptr;

void recordSubStep(_TBSimulation* s) {
  // subStepTime is the time that was still to be covered when the sub-step began. After an impact
  // the next entry is therefore smaller by the part already used.
  subSteps->times.push_back(s->subStepTime);
  subSteps->flags.push_back(s->runFlags);
  subSteps->heights.push_back(subSteps->body->position[1]);
}

// The sphere would move from 1 to -0.5 in one step and miss the plate, which is just 0.1 thick.
// Swept, its first sub-step ends where it touches, at 0.05 + 0.25 = 0.3. Run flag 0x8 turns this
// off, and the sphere passes through in a single sub-step.
TEST(TimeOfImpact, AFastSweptSphereEndsTheSubStepAtTheThinBody) {
  const struct {
    const char* name;
    int run;
    bool shortened;
  } cases[] = {{"swept", kRun, true}, {"run flag 0x8", kRun | 0x8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    sc.box(0, 0, 0, 10, 0.1f, 10);
    _TBBody* a = sc.sphere(0, 1, 0, 0.25f);
    bcBodySetFlags(a, BBODYFLAG_SWEPT, BBODYFLAG_SWEPT);
    const float zero[4] = {0, 0, 0, 1};
    bcSimulationSetGravity(sc.s, zero);
    float v[4] = {0, -90, 0, 1};  // 1.5 units in one sub-step
    bcBodySetVelocity(a, v, BBODYAXES_WORLD);
    SubSteps seen;
    seen.body = a;
    subSteps = &seen;
    sc.s->postStep = recordSubStep;
    sc.step(1, c.run);
    subSteps = nullptr;
    ASSERT_FALSE(seen.times.empty());
    if (c.shortened) {
      ASSERT_GE(seen.times.size(), 2u);
      // The gap of 0.7 over a motion of 1.5 is 0.467 of the step, so the second sub-step has about
      // 0.533 of it left.
      const float T = (1.0f - 0.25f - 0.05f) / 1.5f;
      EXPECT_NEAR(seen.heights[0], 0.3f, 1e-3f);
      EXPECT_NEAR(seen.times[1], kStep * (1 - T), 1e-5f);
    } else {
      EXPECT_EQ(seen.times.size(), 1u);
      EXPECT_NEAR(seen.heights[0], -0.5f, 1e-3f);
    }
  }
}

// The body keeps hitting the plate at full speed, so impacts alone would use up every sub-step.
// The fourth is marked to cover the rest of the time and ignores further impacts; it carries the
// sphere below the plate, and no time of the step is lost.
TEST(TimeOfImpact, FourSubStepsAllowThreeImpactsAndOneToCoverTheRest) {
  // A swept pair that already has a contact is not tested again, so this scene stores none and
  // each sub-step can find a new impact.
  Scene sc(BSIMCREATE_NOCONTACTSTORE);
  _TBBody* plate = sc.box(0, 0, 0, 10, 0.1f, 10);
  _TBBody* a = sc.sphere(0, 1, 0, 0.25f);
  bcBodySetFlags(a, BBODYFLAG_SWEPT, BBODYFLAG_SWEPT);
  // A pusher the plate does not push back: it keeps its speed through every impact.
  bcBodySetPushingGroups(a, -1, 0x2, -1, 0);
  bcBodySetPushingGroups(plate, 0, 0, 0x2, 0x2);
  const float zero[4] = {0, 0, 0, 1};
  bcSimulationSetGravity(sc.s, zero);
  float v[4] = {0, -90, 0, 1};
  bcBodySetVelocity(a, v, BBODYAXES_WORLD);
  ASSERT_EQ(sc.s->maxSubSteps, 4);
  SubSteps seen;
  seen.body = a;
  subSteps = &seen;
  sc.s->postStep = recordSubStep;
  sc.step(1);
  subSteps = nullptr;
  ASSERT_EQ(seen.times.size(), 4u);
  float covered = 0;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(seen.flags[i] & BSIMRUN_COVERREST) << i;
  EXPECT_TRUE(seen.flags[3] & BSIMRUN_COVERREST);
  for (size_t i = 0; i + 1 < seen.times.size(); ++i) covered += seen.times[i] - seen.times[i + 1];
  EXPECT_NEAR(covered + seen.times[3], kStep, 1e-6f);
  EXPECT_LT(seen.heights[3], 0.0f);  // the last sub-step ran to its end
}

// The number of points kept against a mesh depends on the other body: one for a sphere, two for a
// capsule, and the body's own pointLimit for a box if it has one. The depths are given out of
// order, so keeping the first points instead of the deepest would fail.
TEST(PointReduction, MeshLimitsKeepTheDeepestPoints) {
  const struct {
    const char* name;
    int shape;  // 0 sphere, 1 capsule, 2 box with a limit of 3, 3 box without a limit
    int kept;
  } cases[] = {{"sphere", 0, 1}, {"capsule", 1, 2}, {"box with a limit", 2, 3}, {"box", 3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* floor = sc.floor();
    _TBBody* a = c.shape == 0 ? sc.sphere(0, 1, 0) : c.shape == 1 ? capsuleBody(sc, 0, 1, 0) : sc.box(0, 1, 0, 1, 1, 1, 1);
    if (c.shape == 2) a->pointLimit = 3;
    _TBCollision points[4] = {pointAt(0, 0, 0, 0, 1, 0, 0.1f), pointAt(1, 0, 0, 0, 1, 0, 0.4f),
                              pointAt(2, 0, 0, 0, 1, 0, 0.2f), pointAt(3, 0, 0, 0, 1, 0, 0.3f)};
    EXPECT_EQ(bSimulationProcessCollisions(a, floor, 0, 0x1056, points, 4, 2), c.kept);
    // With all four kept there is nothing to choose, so the order is not checked.
    if (c.kept < 4) {
      EXPECT_NEAR(points[0].depth, 0.4f, 1e-6f);
    }
  }
}

// In the first half the point 2 units out lies beyond the sphere's radius and goes. In the second
// the plane has bounds of -1 to 1, so the point at 3 goes.
TEST(PointReduction, PlanePointsBeyondTheRadiusOrOutsideABoundedPlaneGo) {
  Scene sc;
  _TBBody* a = sc.sphere(0, 1, 0);
  _TBBody* small = sc.sphere(0, 0, 0, 0.5f, 0);
  _TBCollision near[2] = {pointAt(0.4f, 0, 0, 0, 1, 0, 0.1f), pointAt(2, 0, 0, 0, 1, 0, 0.1f)};
  EXPECT_EQ(bSimulationProcessCollisions(a, small, 0, 0x1056, near, 2, 6), 1);
  EXPECT_EQ(near[0].point[0], 0.4f);
  _TBBody* ground = sc.plane();
  ground->flags |= BBODYFLAG_EXACTBOUNDS;
  ground->bounds = {{-1, -1, -1, 1}, {1, 1, 1, 1}};
  _TBCollision onPlane[2] = {pointAt(3, 0, 0, 0, 1, 0, 0.1f), pointAt(0.5f, 0, 0, 0, 1, 0, 0.1f)};
  EXPECT_EQ(bSimulationProcessCollisions(a, ground, 0, 0x1056, onPlane, 2, 6), 1);
  // The surviving second point has moved to the front, since callers read the result as a dense
  // array.
  EXPECT_EQ(onPlane[0].point[0], 0.5f);
}

// Two boxes side by side make one floor, and a sphere on the seam should not be pushed twice. Of
// two close points the shallower is marked, so a deeper new point marks the stored contact
// instead. A swept test has no depth to go by and marks the new point. At 1.5 units apart both
// stay.
TEST(PointReduction, APointMatchingAContactWithAnotherStaticBodyIsADuplicate) {
  const struct {
    const char* name;
    float x, depth;
    int flags;
    bool pointMarked, contactMarked;
  } cases[] = {
      {"close and shallower", 0.5f, 0.05f, 0x1056, true, false},
      {"close and deeper, sorted by depth", 0.5f, 0.3f, 0x1056, false, true},
      {"close and deeper, swept", 0.5f, 0.3f, 0x1057, true, false},
      {"far sideways", 1.5f, 0.05f, 0x1056, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* left = sc.box(-5, -0.5f, 0, 10, 1, 10);
    _TBBody* right = sc.box(5, -0.5f, 0, 10, 1, 10);
    _TBBody* a = sc.sphere(0, 0.4f, 0);
    sc.s->collisionCount = 0;
    pend(sc.s, a, left, pointAt(0, 0, 0, 0, 1, 0, 0.2f));
    bAddNewContacts(sc.s);
    _TBSimulationContact* ring = bSimIsBodyInContactWithBody(sc.s, a, left);
    ASSERT_NE(ring, nullptr);
    _TBCollision p = pointAt(c.x, 0, 0, 0, 1, 0, c.depth);
    // Duplicates are marked and not removed: the count is still 1 even when the point itself is
    // the one marked.
    EXPECT_EQ(bSimulationProcessCollisions(a, right, c.flags & 1, c.flags, &p, 1, 2), 1);
    EXPECT_EQ((p.started & BCOLL_MARKED) != 0, c.pointMarked);
    EXPECT_EQ((ring->collision.started & BCOLL_MARKED) != 0, c.contactMarked);
  }
}

int responses = 0;
// Counts and then hands on to the ordinary response, so the body moves just as it would without
// the counter.
void countResponse(_TBSimulation* s, _TBSimulationCollision* r, float w) {
  ++responses;
  bSimulationSimpleCollisionResponse(s, r, w);
}

// The sphere touches both triangles and would be pushed out by each. Reduction leaves one point,
// so the number of responses equals the number of sub-steps that step returns.
TEST(PointReduction, ASphereOnTwoCoplanarFloorTrianglesGetsOneResponsePerSubStep) {
  Scene sc(BSIMCREATE_NOCONTACTSTORE, 32, 5);
  sc.floor();
  _TBBody* a = sc.sphere(0.05f, 0.49f, 0.05f);  // over the shared edge of the two triangles
  sc.s->collisionResponse = countResponse;
  responses = 0;
  const int n = sc.step(1);
  EXPECT_EQ(responses, n);
  EXPECT_GT(a->position[1], 0.49f);
}

// What the collision callbacks share with the test: the bodies in the order they were asked, and
// the one that is to refuse.
struct Validation {
  std::vector<_TBBody*> order;
  _TBBody* refuse = nullptr;
};
Validation* validation = nullptr;

int collisionA(_TBSimulation*, _TBBody* self, _TBBody*, _TBSimulationCollision*, int) {
  validation->order.push_back(self);
  return self != validation->refuse;
}
// Does the same as collisionA but has an address of its own. A callback shared by both bodies runs
// once, so two different functions are needed to see both run.
int collisionB(_TBSimulation* s, _TBBody* self, _TBBody* other, _TBSimulationCollision* r, int n) {
  return collisionA(s, self, other, r, n);
}
int refusePairs(_TBBody*, _TBBody*) { return 0; }

// The pair filter comes before the callbacks, so a filtered pair calls neither. A refusal by A
// does not stop B from being asked. A callbacks-only body still has both run, but its points go
// even though both accepted.
TEST(Validation, FilterCallbacksAndCallbackOnlyBodies) {
  const struct {
    const char* name;
    bool filter, sharedCallback, refuseA, refuseB, callbacksOnly;
    size_t calls;
    bool kept;
  } cases[] = {
      {"accepted", false, false, false, false, false, 2, true},
      {"pair filter", true, false, false, false, false, 0, false},
      {"shared callback runs once", false, true, false, false, false, 1, true},
      {"A refuses, B still runs", false, false, true, false, false, 2, false},
      {"B refuses", false, false, false, true, false, 2, false},
      {"callbacks only", false, false, false, false, true, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* a = sc.sphere(0, 0.45f, 0);
    _TBBody* b = sc.sphere(0, -0.45f, 0);
    // Puts the body with the lower address first, as the pair order for two dynamic bodies has it,
    // so that the expected first call is always a.
    if (b < a) std::swap(a, b);
    Validation v;
    validation = &v;
    a->collisionCallback = collisionA;
    b->collisionCallback = c.sharedCallback ? collisionA : collisionB;
    v.refuse = c.refuseA ? a : c.refuseB ? b : nullptr;
    if (c.filter) sc.s->pairFilter = refusePairs;
    if (c.callbacksOnly) b->methodFlags |= BBODYMETHOD_CALLBACKSONLY;
    sc.s->collisionCount = 0;
    pend(sc.s, a, b, pointAt(0, 0, 0, 0, 1, 0, 0.1f), 0);
    // A second point for the same pair. The callbacks are still asked once per pair and not once
    // per point, and the two points stay or go together.
    pend(sc.s, a, b, pointAt(0.1f, 0, 0, 0, 1, 0, 0.1f), 0);
    bValidateCollisions(sc.s);
    EXPECT_EQ(v.order.size(), c.calls);
    if (!v.order.empty()) {
      EXPECT_EQ(v.order[0], a);
    }
    EXPECT_EQ(sc.s->collisionCount, c.kept ? 2 : 0);
    validation = nullptr;
  }
}

// The speed into the plane is turned round and scaled by the restitution, giving 6 * e. Friction
// takes the share mu off the sideways 2, leaving 2 * (1 - mu); without friction all of it stays.
TEST(Responses, ASphereDroppedOnAPlaneReboundsByTheRestitution) {
  const struct {
    const char* name;
    int run;
    // A negative value stands for a speed worked out from the material pair in the test.
    float expectVx;
  } cases[] = {{"with friction", kRun, -1}, {"frictionless", kRun | int(BSIMRUN_FRICTIONLESS), 2.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc(0, 32, 5);
    sc.plane();
    // The gap to the plane is 0.05, and the sphere moves 0.1 in a sixtieth of a second, so it hits
    // within the single step.
    _TBBody* a = sc.sphere(0, 0.55f, 0);
    // With rotation locked, friction cannot turn sliding into spin, and the sideways speed follows
    // from mu alone.
    bcBodySetFlags(a, BBODYFLAG_NOROTATION, BBODYFLAG_NOROTATION);
    const float zero[4] = {0, 0, 0, 1};
    bcSimulationSetGravity(sc.s, zero);
    float v[4] = {2, -6, 0, 1};
    bcBodySetVelocity(a, v, BBODYAXES_WORLD);
    float e = 0, mu = 0;
    // Read from the simulation instead of being written out, so the expected speeds follow the
    // default material.
    bGetMaterialPairProperties(sc.s, 0, 0, &e, &mu, nullptr, nullptr, nullptr, nullptr);
    sc.step(1, c.run);
    EXPECT_NEAR(a->velocity[1], 6 * e, 1e-4f);
    const float vx = c.expectVx >= 0 ? c.expectVx : 2 * (1 - mu);
    EXPECT_NEAR(a->velocity[0], vx, 1e-4f);
  }
}

// The pushing groups let a push b but not the reverse. All of the response goes to b, which leaves
// faster than the 3 units of the pusher.
TEST(Responses, APusherNotPushedBackKeepsItsVelocity) {
  Scene sc(BSIMCREATE_NEVERSLEEP, 32, 5);  // the body at rest would sleep before it is hit
  _TBBody* a = sc.sphere(0, 0, 0);
  _TBBody* b = sc.sphere(0.95f, 0, 0);
  bcBodySetPushingGroups(a, -1, 0x2, -1, 0);
  bcBodySetPushingGroups(b, 0, 0, -1, 0x2);
  const float zero[4] = {0, 0, 0, 1};
  bcSimulationSetGravity(sc.s, zero);
  float v[4] = {3, 0, 0, 1};
  bcBodySetVelocity(a, v, BBODYAXES_WORLD);
  sc.step(1, kRun | int(BSIMRUN_FRICTIONLESS));
  EXPECT_NEAR(a->velocity[0], 3.0f, 1e-5f);
  EXPECT_GT(b->velocity[0], 3.0f);
}

// Each row alone must make the call return without touching the bodies: neither body dynamic, no
// relative velocity, or a limit of 0. Both the linear and the angular velocity are checked.
TEST(Responses, VelocityReductionWithNothingToReduceDoesNothing) {
  const struct {
    const char* name;
    bool dynamicA;
    float speed, limit;
  } cases[] = {{"static bodies", false, 2, -1}, {"zero velocity", true, 0, -1}, {"limit 0", true, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc;
    _TBBody* a = c.dynamicA ? sc.sphere(0, 0, 0) : sc.sphere(0, 0, 0, 0.5f, 0);
    _TBBody* b = sc.sphere(1, 0, 0, 0.5f, 0);
    float before[4] = {1, 0, 0, 1};
    bcBodySetVelocity(a, before, BBODYAXES_WORLD);
    const float p[4] = {0.5f, 0, 0, 1}, v[4] = {c.speed, 0, 0, 1};
    bReduceRelativeVelocity(sc.s, a, b, p, 1.0f, v, c.limit, 0);
    simtest::expectVector(a->velocity, 1, 0, 0);
    simtest::expectVector(a->angularVelocity, 0, 0, 0);
  }
}

// Compares the formula with the motion itself: a point fixed to the body is followed through a
// tiny step, and its displacement divided by the time must match. By hand, the arm is (0.4, 0.9,
// -0.8), the spin adds (0.7, 0.64, 1.07) and the total is (1.2, -0.36, 3.07).
TEST(Responses, TheRelativeVelocityMatchesTheMotionOfThePoint) {
  Scene sc;
  _TBBody* a = sc.box(1, 2, 3, 1, 2, 3, 1);
  const float zero[4] = {0, 0, 0, 1};
  bcSimulationSetGravity(sc.s, zero);
  float v[4] = {0.5f, -1, 2, 1}, w[4] = {0.3f, -2, 1, 1};
  bcBodySetVelocity(a, v, BBODYAXES_WORLD);
  bcBodySetAngularVelocity(a, w, BBODYAXES_WORLD);
  const float p[4] = {1.4f, 2.9f, 2.2f, 1};
  float rel[4];
  bGetRelativeVelocity(rel, sc.s, a, nullptr, p, nullptr, nullptr);
  float arm[4], d[4];
  bmVanillaVectorSub(d, p, a->position);
  // The arm is taken into the body's own axes with the rotation before the step, so that the new
  // orientation can carry it round afterwards.
  bmSimMatVector33(arm, a->inverseRotation, d);
  const float dt = 1e-3f;
  sc.s->integrate(sc.s, a, dt, 1);
  float r[4][4], ri[4][4], moved[4];
  bmVanillaQuatToMatrix33(r, ri, a->targetOrientation);
  bmSimMatVector33(moved, r, arm);
  // The integrator writes to the target position and orientation. The tolerance covers the curve
  // of the path, an error of about 0.003 at this step length.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(rel[k], (a->targetPosition[k] + moved[k] - p[k]) / dt, 2e-2f) << k;
}

// A new ring is seen at age 0 twice: when it is made and at the start of the next sub-step.
struct Made {
  std::vector<uint32_t> flags;
};
Made* made = nullptr;
int recordMade(_TBSimulation*, _TBBody*, _TBBody*, _TBSimulationContact* first, int) {
  // The callback stays on the body after the test has cleared the pointer, so it must cope with
  // null. Older rings are passed over, which leaves just the calls for a new one.
  if (made && first->age == 0) made->flags.push_back(first->flags);
  return 1;
}

TEST(Settling, ASphereOnAPlaneGetsOneRingWithoutAllocating) {
  // Awake throughout (a sleeping pair drops its ring), and set down gently so the spring does not bounce it off.
  Scene sc(BSIMCREATE_NEVERSLEEP);
  _TBBody* ground = sc.plane();
  _TBBody* a = sc.sphere(0, 0.51f, 0);
  Made m;
  made = &m;
  a->contactCallback = recordMade;
  sc.step(30);
  // Measured once the sphere has had thirty steps to settle, so the comparison covers the steps at
  // rest.
  const uint32_t used = bHeap.used;
  sc.step(30);
  EXPECT_EQ(bHeap.used, used);
  made = nullptr;
  // Two entries mean one ring. Had the contact been lost and made again, the new ring would have
  // added more.
  ASSERT_EQ(m.flags.size(), 2u);
  EXPECT_EQ(m.flags[0] & ~BCONTACT_QUIET, 0x1001u);
  _TBSimulationContact* ring = bSimIsBodyInContactWithBody(sc.s, a, ground);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(sc.s->contactCount, ring->count);
  EXPECT_EQ(a->groundContact, ring);
  EXPECT_TRUE(a->runtimeState & BBODYSTATE_TOUCHING);
  // The plane is not dynamic, so the sphere is touching without touching anything dynamic.
  EXPECT_FALSE(a->runtimeState & BBODYSTATE_TOUCHINGDYNAMIC);
  EXPECT_TRUE(ground->runtimeState & BBODYSTATE_TOUCHING);
  EXPECT_LT(a->position[1], 0.51f);
}

// Eight boxes with four corners each in the floor ask for 32 contacts in a store of 4. The count
// may reach 4, but the last index must stay at 3 or below.
TEST(Settling, AStoreFilledToCapacityStaysInsideItsArena) {
  Scene sc(0, 4);
  sc.floor();
  // The boxes are one unit wide and 1.5 apart, so they touch the floor and not each other.
  for (int i = 0; i < 8; ++i) sc.box(float(i) * 1.5f - 6, 0.45f, 0, 1, 1, 1, 1);
  sc.step(10);
  EXPECT_LE(sc.s->contactCount, 4);
  EXPECT_LE(sc.s->lastContact, 3);
  EXPECT_LE(sc.s->collisionCount, 4);
}

}  // namespace

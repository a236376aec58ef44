// Bodies coupled to the nodes of an actor made with the ACTR writer: placed
// on node A with or without its turn, at their own height, the motion of a
// zero-length step, the coupling taken away, pulled by forces, and posing
// the actor's node.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "sim_fixtures.h"
#include "simulation/body_actor.h"
#include "simulation/simulation.h"
#include "simulation/simulation_contact.h"
#include "simulation/simulation_phases.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_transforms.h"
#include "tests/actor/actor_fixture.h"
#include "tests/actor/anim_fixture.h"

namespace {

using namespace actorfix;
using namespace simtest;

// The node and world matrices are written by hand instead of being prepared from a pose, so the
// expected numbers can be worked out directly. The actor's world matrix has no turn, so a node's
// world place is its object offset plus 10 along x: node 0 is at (10, 2, 1) and node 1 at (10, 4,
// 0). The body starts at (0, 5, 0).
struct Coupled : ActorTest {
  _TBActorInstance* instance = nullptr;
  _TBBody* body = nullptr;

  void SetUp() override {
    ActorTest::SetUp();
    tools::ActrActor recipe;
    tools::ActrNode root = node("root");
    root.children.push_back(node("hand"));
    recipe.roots.push_back(root);
    _TBActor* actor = load(recipe);
    ASSERT_NE(actor, nullptr);
    instance = bInitActorInstance(nullptr, actor, 2, 0, __FILE__, __LINE__);
    ASSERT_NE(instance, nullptr);
    std::memcpy(instance->worldMatrix, bIdentityMatrix, sizeof bIdentityMatrix);
    instance->worldMatrix[3][0] = 10;  // the actor stands at x = 10
    // Node A: a quarter turn about y, 2 up and 1 along z from the actor.
    bmVanillaMatYRotation(instance->nodes[0].objectMatrix, 1.5707964f);
    instance->nodes[0].objectMatrix[3][1] = 2;
    instance->nodes[0].objectMatrix[3][2] = 1;
    // Object matrices are relative to the actor and not to the parent node, so node 0's quarter
    // turn does not affect the hand's place.
    std::memcpy(instance->nodes[1].objectMatrix, bIdentityMatrix, sizeof bIdentityMatrix);
    instance->nodes[1].objectMatrix[3][1] = 4;
    const float at[4] = {0, 5, 0, 1};
    body = bodyOf(sphereGeometry(0.5f, 1), at);
  }
  void TearDown() override {
    // The body goes first because it may still be coupled to the instance that is freed next.
    if (body) bcBodyDelete(body, 0);
    if (instance) baFreeActorInstance(instance);
    ActorTest::TearDown();
  }
};

TEST_F(Coupled, NodeAPlacesTheBodyAndTurnsItUnlessTheActorUsesItsSecondNode) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    if (second) instance->actor->flags |= 0x1;
    const float identity[4] = {0, 0, 0, 1};
    // The first pass leaves the body turned, so the orientation is reset; otherwise the second
    // pass could not tell a turn that was skipped from one left over.
    bBodySetOrientation(body, identity, BBODYPOS_CENTREOFMASS);
    bcBodySetActorData(body, instance, int(BCOUPLING_FOLLOWNODES), &instance->nodes[0], nullptr);
    bBodyUpdateFromActorNodes(body, 1.0f / 60, 1);
    expectVector(body->position, 10, 2, 1);
    // A quarter turn about y has a quaternion y part of sin(45°), about 0.707. The absolute value
    // is taken because q and -q are the same turn.
    EXPECT_NEAR(std::fabs(body->orientation[1]), second ? 0.0f : std::sqrt(0.5f), 1e-5f);
  }
  // The flag sits on the actor, which its instances share, and not on the instance, so it is
  // cleared again.
  instance->actor->flags &= ~0x1u;
}

TEST_F(Coupled, Flag0x80KeepsTheBodysHeight) {
  bcBodySetActorData(body, instance, int(BCOUPLING_FOLLOWNODES | BCOUPLING_KEEPHEIGHT), &instance->nodes[0],
                     nullptr);
  // One height lies below the body's 5 and one above it. In both cases x and z still come from the
  // node while y stays at 5.
  for (float up : {2.0f, 7.0f}) {
    instance->nodes[0].objectMatrix[3][1] = up;
    bBodyUpdateFromActorNodes(body, 1.0f / 60, 1);
    expectVector(body->position, 10, 5, 1);
  }
}

TEST_F(Coupled, AZeroStepGivesNoVelocityButTheMotionAndItsLength) {
  bcBodySetActorData(body, instance, int(BCOUPLING_FOLLOWNODES), &instance->nodes[0], nullptr);
  bBodyUpdateFromActorNodes(body, 0.0f, 1);
  expectVector(body->velocity, 0, 0, 0, 0);
  // The motion is the target less the start: (10, 2, 1) - (0, 5, 0) = (10, -3, 1), whose length is
  // sqrt(100 + 9 + 1), about 10.49. A velocity would need a division by the step, so a step of
  // zero must give zero velocity.
  expectVector(body->motion, 10, -3, 1);
  EXPECT_NEAR(body->motionLength, std::sqrt(110.0f), 0.01f * std::sqrt(110.0f)) << "one Newton step";
  // Not from the step without flag 0x2, and not for a body whose actor follows it.
  const float back[4] = {0, 5, 0, 1};
  bBodySetPosition(body, back, BBODYPOS_ORIGIN, 0);
  // FOLLOWNODES stays set here, so it is POSESACTOR that stops the update: a body that drives the
  // actor must not be placed by it as well.
  bcBodySetActorFlags(body, 0xFFFFFFFFu, BCOUPLING_POSESACTOR | BCOUPLING_FOLLOWNODES);
  bBodyUpdateFromActorNodes(body, 1.0f / 60, 1);
  expectVector(body->position, 0, 5, 0);
}

TEST_F(Coupled, ANullActorTakesTheCouplingAwayAndNothingElse) {
  // Taking the coupling away from a body that has none must do no harm, and changing flags on such
  // a body returns 0 instead of creating a coupling.
  bcBodySetActorData(body, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(body->actorCoupling, nullptr);
  EXPECT_EQ(bcBodySetActorFlags(body, 0x2, 0x2), 0);
  bcBodySetActorData(body, instance, int(BCOUPLING_FOLLOWNODES), &instance->nodes[0], nullptr);
  EXPECT_NE(body->actorCoupling, nullptr);
  EXPECT_TRUE(body->flags & BBODYFLAG_NEVERSLEEP);
  bcBodySetActorData(body, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(body->actorCoupling, nullptr);
}

TEST_F(Coupled, ForcesPullTheBodyTowardsBothNodesUnlessItPosesTheActor) {
  for (uint32_t extra : {0u, BCOUPLING_ACTIVE}) {
    SCOPED_TRACE(extra);
    // The first pass leaves a large force on the body, so it is cleared before the case that
    // expects none.
    bmVanillaVectorSet(body->force, 0, 0, 0, 1);
    bcBodySetActorData(body, instance, int(BCOUPLING_PULLED | BCOUPLING_PULLPOSITION | extra), &instance->nodes[0],
                       &instance->nodes[1]);
    bBodyForceFromActorNodes(body, 1.0f / 60);
    // The midpoint of (10, 2, 1) and (10, 4, 0), from (0, 5, 0).
    if (extra) {
      expectVector(body->force, 0, 0, 0, 0);
    } else {
      // The midpoint is (10, 3, 0.5), which lies (10, -2, 0.5) from the body; the expected force
      // is 10000 times that offset. The tolerance of 1 is small against forces of this size.
      expectVector(body->force, 100000, -20000, 5000, 1);
    }
  }
}

TEST_F(Coupled, TheBodyPosesNodeA) {
  // The turn and position are set to match the world matrix written in SetUp. The body at (0, 5,
  // 0), seen from an unturned actor at (10, 0, 0), is at (-10, 5, 0), which is what the node must
  // receive.
  std::memcpy(instance->rotationMatrix, bIdentityMatrix, sizeof bIdentityMatrix);
  bmVanillaVectorSet(instance->position, 10, 0, 0, 1);
  bcBodySetActorData(body, instance, int(BCOUPLING_POSESACTOR | BCOUPLING_ACTIVE), &instance->nodes[0], nullptr);
  // Both dirty flags are cleared first, so that finding them set afterwards shows the update
  // marked the node.
  instance->nodes[0].flags &= ~(BNODEINST_POSDIRTY | BNODEINST_ORIENTDIRTY);
  bBodyUpdateActorNodes(body, 1.0f / 60);
  expectVector(instance->nodes[0].position, -10, 5, 0);
  EXPECT_EQ(instance->nodes[0].flags & 0xC0u, 0xC0u);
}

TEST_F(Coupled, AJointPullsItsBodiesTowardsTheNodesOrientationWhenEnabledAndWhole) {
  const float at[4] = {1, 5, 0, 1};
  _TBBody* a = bodyOf(sphereGeometry(0.5f, 1), at);
  _TBJoint* j =
      bcJointCreate(nullptr, a, body, nullptr, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr, nullptr);
  bcBodySetActorData(body, instance, int(BCOUPLING_ACTIVE), &instance->nodes[0], nullptr);
  // Neither body is turned, so the node's half radian about y is the whole error. It must turn the
  // joint's second body, the coupled one, towards positive y and the first by the same amount the
  // other way.
  quatAbout(instance->nodes[0].orientation, 0, 1, 0, 0.5f);
  const struct {
    const char* name;
    bool enabled, bodyA;
  } cases[] = {{"pulled", true, true}, {"disabled", false, true}, {"no body A", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The torques are cleared for every case, since the first one leaves both bodies with a torque
    // that the later ones would otherwise report.
    bmVanillaVectorSet(a->torque, 0, 0, 0, 1);
    bmVanillaVectorSet(body->torque, 0, 0, 0, 1);
    j->flags = c.enabled ? j->flags | BJOINTFLAG_ENABLED : j->flags & ~BJOINTFLAG_ENABLED;
    // The field is overwritten directly, so the joint is not told of the change. The body stays
    // reachable through the local pointer, and the field is put back before the joint is deleted.
    j->bodyA = c.bodyA ? a : nullptr;
    bJointForceFromActorNodes(j);
    // The expectation is chosen by the first letter of the case's name, so a new case starting
    // with p would be taken as one that is pulled.
    if (c.name[0] == 'p') {
      EXPECT_GT(body->torque[1], 0.0f);
      EXPECT_FLOAT_EQ(a->torque[1], -body->torque[1]);
    } else {
      expectVector(body->torque, 0, 0, 0, 0);
      expectVector(a->torque, 0, 0, 0, 0);
    }
  }
  j->bodyA = a;
  bcJointDelete(j);
  bcBodyDelete(a, 0);
}

TEST_F(Coupled, AJointPosesTheNodeFromTheBodiesRelativeTurnScaledByItsFactors) {
  const float at[4] = {1, 5, 0, 1};
  float turnA[4], turnB[4];
  quatAbout(turnA, 1, 0, 0, 0.3f);
  quatAbout(turnB, 0, 1, 0, 0.5f);
  _TBBody* a = bodyOf(sphereGeometry(0.5f, 1), at, turnA);
  bBodySetOrientation(body, turnB, BBODYPOS_CENTREOFMASS);
  _TBJoint* j = bcJointCreate(nullptr, a, body, nullptr, nullptr, BJOINTFLAG_ENABLED | BJOINTFLAG_MOVESACTOR,
                              BJOINT_BALLANDSOCKET, nullptr, nullptr);
  bcBodySetActorData(body, instance, int(BCOUPLING_ACTIVE), &instance->nodes[0], nullptr);
  _TBActorNodeInstance& n = instance->nodes[0];
  bJointUpdateActorNodes(j, 0);
  // The conjugate of a unit quaternion is its inverse, so turnB times it is B's turn relative to
  // A. The comparison is exact, not within a tolerance, so the order of the product and the sign
  // matter here.
  float conj[4] = {-turnA[0], -turnA[1], -turnA[2], turnA[3]}, relative[4];
  bmVanillaQuatMultiply(relative, turnB, conj);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(n.orientation[k], relative[k]) << k;
  EXPECT_TRUE(n.flags & BNODEINST_ORIENTDIRTY);
  EXPECT_TRUE(instance->flags & BACTORINST_PREPNEEDED);
  // Factors of zero scale the relative turn away altogether, leaving the identity, whose w is 1 or
  // -1.
  for (float& f : j->actorFactors) f = 0;
  bJointUpdateActorNodes(j, 0);
  EXPECT_NEAR(std::fabs(n.orientation[3]), 1.0f, 1e-5f) << "the identity";
  // Without flag 0x100 the node is left alone.
  quatAbout(n.orientation, 0, 0, 1, 1.0f);
  // The node now holds a turn about z that the bodies would not produce, so any write by the joint
  // would change this value.
  const float before = n.orientation[2];
  j->flags &= ~BJOINTFLAG_MOVESACTOR;
  bJointUpdateActorNodes(j, 0);
  EXPECT_EQ(n.orientation[2], before);
  // With flag 0x200 the node also moves by the offset between the anchors, in A's frame (the actor has no
  // clip to start the node from).
  j->flags |= BJOINTFLAG_MOVESACTOR | BJOINTFLAG_SETSACTORPOSITION;
  bmVanillaVectorSet(n.position, 0, 0, 0, 1);
  bJointUpdateActorNodes(j, 0);
  // The coupled body lies one unit from body A along negative x. A is turned about x, which leaves
  // that direction unchanged, so the offset is (-1, 0, 0) in A's frame too.
  expectVector(n.position, -1, 0, 0);
  bcJointDelete(j);
  bcBodyDelete(a, 0);
}

TEST_F(Coupled, TheStepPlacesAFollowingBodyUnlessRunFlag0x400000) {
  for (bool uncoupled : {false, true}) {
    SCOPED_TRACE(uncoupled);
    _TBSimulation* sim = bcSimulationCreate(nullptr, 16, BSIMCREATE_NOCONTACTSTORE, nullptr, 0, 0, 8, nullptr, 0, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
    const float at[4] = {0, 5, 0, 1};
    // Both passes share the fixture's body and the first one carries it to the node, so it is put
    // back at its start.
    bBodySetPosition(body, at, BBODYPOS_ORIGIN, 1);
    bcBodySetFlags(body, BBODYFLAG_DYNAMIC, 0);  // a platform the animation carries
    // The body joins the simulation before it is coupled, so the flag checked below must also
    // reach a body that is already in the ring.
    bcSimulationAddBody(sim, body, nullptr, nullptr);
    bcBodySetActorData(body, instance, int(BCOUPLING_FOLLOWNODES), &instance->nodes[0], nullptr);
    EXPECT_TRUE(body->flags & BBODYFLAG_ACTORDRIVEN);
    bcSimulationStep(sim, 1.0f / 60, int(BSIMRUN_FIXEDSTEP | BSIMRUN_ZEROGRAVITY | (uncoupled ? BSIMRUN_NOACTORCOUPLING : 0)),
                     0, 0);
    if (uncoupled) {
      expectVector(body->position, 0, 5, 0);
    } else {
      expectVector(body->position, 10, 2, 1);
    }
    // The body is removed and not deleted, because the fixture owns it and the next pass adds it
    // again.
    bcSimulationRemoveBody(sim, body);
    bcSimulationDelete(sim);
  }
}

TEST_F(Coupled, RootMotionImpulsesNeverPushIntoAFloorsContact) {
  for (bool onFloor : {false, true}) {
    SCOPED_TRACE(onFloor);
    _TBSimulation* sim = bcSimulationCreate(nullptr, 16, 0, nullptr, 0, 0, 8, nullptr, 0, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
    bcSimulationAddBody(sim, body, nullptr, nullptr);
    bcBodySetActorData(body, instance, int(BCOUPLING_ACTIVE | BCOUPLING_PULLED | BCOUPLING_ROOTMOTION), nullptr,
                       nullptr);
    const float floorAt[4] = {0, 0, 0, 1};
    _TBBody* floor = bodyOf(sphereGeometry(1, 0), floorAt, nullptr, 0);
    floor->flags |= 0x8000000;
    if (onFloor) {
      // The contact is made by hand without running collision: the slot names the other body and
      // index 0 into the simulation's contacts. The normal points up, from the floor to the body.
      body->contactSlots[0] = {floor, 0};
      sim->contacts[0].bodyA = body;
      sim->contacts[0].bodyB = floor;
      bmVanillaVectorSet(sim->contacts[0].collision.normal, 0, 1, 0, 1);
    }
    bmVanillaVectorSet(body->velocity, 2, 5, 0, 1);  // rising: the impulse that slows it would push down
    // bUpdateAnimation is called without a step around it, so the sub-step's length has to be
    // filled in by hand.
    sim->subStepTime = 1.0f / 60;
    bUpdateAnimation(sim);
    // No root motion: a fifth of the way to standing still, but not down into the floor.
    expectVector(body->velocity, 1.6f, onFloor ? 5.0f : 4.0f, 0);
    // The hand-made contact is taken out of the slot before the floor is deleted, as the body is
    // used again and would keep a pointer to it.
    body->contactSlots[0] = {nullptr, -1};
    bcSimulationRemoveBody(sim, body);
    bcBodyDelete(floor, 0);
    bcSimulationDelete(sim);
  }
}

// Each result moves the starting velocity of 1 a fifth of the way to the root's speed. Stored,
// that is 18 and gives 4.4; advanced, 0.6 * 60 = 36 gives 8. A last update of no length cannot be
// divided by, so it counts as no motion and gives 0.8. The last column shows who advanced the
// actor: stored motion leaves lastTimeStep alone, while advancing overwrites it with 1, a single
// 60th.
TEST_F(Coupled, StoredRootMotionIsTheActorsLastMotionSharedOutOverTheSubStepsWithoutAdvancingIt) {
  // The owner's last update moved the root 0.6 along x over two 60ths: 0.3 a 60th, 18 units a second.
  const struct {
    const char* name;
    uint32_t flags;
    float lastStep, velocity, lastStepAfter;
  } cases[] = {
      {"stored", BCOUPLING_STOREDROOTMOTION, 2.0f, 1.0f + 0.2f * (18.0f - 1.0f), 2.0f},
      {"stored, an update of no length", BCOUPLING_STOREDROOTMOTION, 0.0f, 0.8f, 0.0f},
      // Advanced for the sub-step, an actor without a "motion" node reports the root motion it holds as this
      // sub-step's: 0.6 in a 60th.
      {"advanced", 0, 2.0f, 1.0f + 0.2f * (36.0f - 1.0f), 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBSimulation* sim = bcSimulationCreate(nullptr, 16, 0, nullptr, 0, 0, 8, nullptr, 0, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
    bcSimulationAddBody(sim, body, nullptr, nullptr);
    bcBodySetActorData(body, instance,
                       int(BCOUPLING_ACTIVE | BCOUPLING_FOLLOWNODES | BCOUPLING_ROOTMOTION | c.flags), nullptr,
                       nullptr);
    // These are written again in every pass because the instance is shared, and the advanced case
    // changes what it holds.
    bmVanillaVectorSet(instance->rootTranslation, 0.6f, 0, 0, 1);
    instance->lastTimeStep = c.lastStep;
    bmVanillaVectorSet(body->velocity, 1, 0, 0, 1);
    sim->subStepTime = 1.0f / 60;
    bUpdateAnimation(sim);
    expectVector(body->velocity, c.velocity, 0, 0);
    EXPECT_EQ(instance->lastTimeStep, c.lastStepAfter);
    bcSimulationRemoveBody(sim, body);
    bcSimulationDelete(sim);
  }
}

// Two instances of an actor playing a looping clip, and three bodies in a simulation coupled to them.
struct Advanced : AnimTest {
  _TBActorInstance* x = nullptr;
  _TBActorInstance* y = nullptr;

  void SetUp() override {
    AnimTest::SetUp();
    tools::ActrActor recipe;
    recipe.roots.push_back(node("root", 0, 0x1));
    tools::ActrSegment walk = animfix::clip("walk", 0, 10, 1);
    walk.tracks[0].position = animfix::xKeys({{0, 0}, {10, 10}});
    recipe.segments = {walk};
    _TBActor* actor = load(recipe);
    ASSERT_NE(actor, nullptr) << log;
    x = instanceOf(actor);
    y = instanceOf(actor);
    ASSERT_TRUE(x && y);
    // The clip loops, so it keeps playing through both cases. The instances have separate queues,
    // which lets y serve as the measure for x.
    for (_TBActorInstance* i : {x, y})
      ASSERT_EQ(baQueueAnimNormal(i, actor->segments[0], 1024, 0, BANIMQUEUE_LOOP, nullptr, nullptr, 0), 1);
  }
  // The queue is circular: currentSlot is reduced by the queue's size to find the entry that is
  // playing.
  static int clipTime(const _TBActorInstance* i) { return i->queue[i->currentSlot % i->queueSize].time; }
};

// The update avoids a repeat by looking at neighbours in the ring. In the order x, x, y the second
// body finds x already advanced; in x, y, x the third follows a body on y and advances x again.
// Callers that need one advance for each sub-step must keep an actor's bodies together.
TEST_F(Advanced, BodiesNextToEachOtherOnOneActorAdvanceItOnceASubStepAndSeparatedByAnotherTwice) {
  const struct {
    const char* name;
    bool middleOnX;  // the ring's bodies are on x, then x or y, then the other
    int advancesOfX;
  } cases[] = {{"next to each other", true, 1}, {"separated by y's body", false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBSimulation* sim = bcSimulationCreate(nullptr, 16, 0, nullptr, 0, 0, 8, nullptr, 0, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
    _TBActorInstance* ring[3] = {x, c.middleOnX ? x : y, c.middleOnX ? y : x};
    _TBBody* bodies[3];
    for (int i = 0; i < 3; ++i) {
      const float at[4] = {float(i), 0, 0, 1};
      bodies[i] = bodyOf(sphereGeometry(0.5f, 1), at);
      bcSimulationAddBody(sim, bodies[i], nullptr, nullptr);
    }
    // A newly coupled body goes to the front of the ring.
    for (int i = 2; i >= 0; --i)
      bcBodySetActorData(bodies[i], ring[i], int(BCOUPLING_ACTIVE | BCOUPLING_FOLLOWNODES), nullptr, nullptr);
    ASSERT_EQ(sim->bodyList->next, bodies[0]);
    ASSERT_EQ(bodies[0]->next, bodies[1]);
    const int xBefore = clipTime(x), yBefore = clipTime(y);
    sim->subStepTime = 1.0f / 60;
    bUpdateAnimation(sim);
    // In both orders y has exactly one body, so its change is the length of one advance.
    // Differences are used because the clip times carry over from the first case to the second.
    const int step = clipTime(y) - yBefore;
    EXPECT_GT(step, 0) << "y advanced once";
    EXPECT_EQ(clipTime(x) - xBefore, c.advancesOfX * step);
    for (_TBBody* b : bodies) {
      bcSimulationRemoveBody(sim, b);
      bcBodyDelete(b, 0);
    }
    bcSimulationDelete(sim);
  }
}

}  // namespace

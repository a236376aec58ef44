// Bodies of a simulation system coupled to an actor made with the ACTR
// writer: the system's share of a root-motion impulse, its root body placed
// on the nodes or not, its first member keeping node B's orientation keys,
// the whole actor posed by the root body or a member, a joint posing a node
// of a scaled system, and the actor prepared at the end of the frame only
// when no owner does it.
#include <gtest/gtest.h>

#include <cstring>

#include "actor/actorinstance.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "simulation/body_actor.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_transforms.h"
#include "simulation/simulation.h"
#include "simulation/simulation_phases.h"
#include "simulation/systems/simulation_system.h"
#include "tests/actor/actor_fixture.h"
#include "tests/simulation/sim_fixtures.h"

namespace {

using namespace actorfix;
using namespace simtest;

// A two-member rigid group whose second member is the body under test; member 0 stands at (7, 7, 7).
struct SystemCoupled : ActorTest {
  // All four stay null until SetUp reaches them. GoogleTest runs TearDown even when an ASSERT in
  // SetUp fails, which is why TearDown checks each pointer.
  _TBActorInstance* instance = nullptr;
  _TBSimulationSystem* system = nullptr;
  _TBBody* first = nullptr;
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
    // The translation sits in row 3 of a matrix. Node A's place in the world is thus (10, 0, 0) +
    // (0, 2, 1) = (10, 2, 1), the place the root body test expects.
    std::memcpy(instance->nodes[0].objectMatrix, bIdentityMatrix, sizeof bIdentityMatrix);
    instance->nodes[0].objectMatrix[3][1] = 2;  // node A 2 up and 1 along z from it
    instance->nodes[0].objectMatrix[3][2] = 1;
    const float firstAt[4] = {7, 7, 7, 1}, at[4] = {0, 5, 0, 1};
    first = bodyOf(sphereGeometry(0.5f, 1), firstAt);
    body = bodyOf(sphereGeometry(0.5f, 1), at);
    system = bSimulationSystemCreate(nullptr, BSYSKIND_RIGID, sizeof(_TBSimulationSystem), 0, 2, 0, 0, 0);
    ASSERT_NE(system, nullptr);
    // Member slots and back pointers are filled by hand and must agree: the code under test goes
    // from a body to its system and from there to member 0.
    system->bodies[0] = first;
    system->bodies[1] = body;
    first->system = body->system = system;
  }
  void TearDown() override {
    if (system) {
      // Emptied first so that deleting the system does not reach the bodies, which the loop below
      // deletes itself. A test may also have left the root body pointing at one of them.
      system->bodies[0] = system->bodies[1] = nullptr;
      system->rootBody = nullptr;
      bcSystemDelete(system);
    }
    for (_TBBody* b : {first, body})
      if (b) {
        // The system is gone by now, so the pointer to it must not be there when the body is
        // deleted.
        b->system = nullptr;
        bcBodyDelete(b, 0);
      }
    if (instance) baFreeActorInstance(instance);
    ActorTest::TearDown();
  }
  // Gives a simulation that holds just this body, stepping at 1/60 s. Each call needs a matching
  // done().
  _TBSimulation* simulationOf(_TBBody* b) {
    _TBSimulation* sim = bcSimulationCreate(nullptr, 16, 0, nullptr, 0, 0, 8, nullptr, 0, 8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
    bcSimulationAddBody(sim, b, nullptr, nullptr);
    return sim;
  }
  void done(_TBSimulation* sim, _TBBody* b) {
    // The body leaves before the simulation is deleted, because the next row and TearDown still
    // use it.
    bcSimulationRemoveBody(sim, b);
    bcSimulationDelete(sim);
  }
};

TEST_F(SystemCoupled, TheSystemsActorImpulseFractionTakesItsShareOfTheRootMotionUnlessNegative) {
  // No root motion stored: the impulse takes the share of the body's own velocity away.
  const struct {
    // A fraction f of zero or more leaves 1 - f of the starting velocity 1: 0 keeps it all, 0.5
    // leaves 0.5. A negative one means the system sets no share, and the share used instead is
    // 0.2, leaving 0.8.
    float fraction, velocity;
  } cases[] = {{0.0f, 1.0f}, {-1.0f, 0.8f}, {0.5f, 0.5f}};
  EXPECT_EQ(system->actorImpulseFraction, -1.0f) << "at creation";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    system->actorImpulseFraction = c.fraction;
    _TBSimulation* sim = simulationOf(body);
    bcBodySetActorData(body, instance,
                       int(BCOUPLING_ACTIVE | BCOUPLING_FOLLOWNODES | BCOUPLING_ROOTMOTION |
                           BCOUPLING_STOREDROOTMOTION),
                       nullptr, nullptr);
    instance->lastTimeStep = 0;
    bmVanillaVectorSet(body->velocity, 1, 0, 0, 1);
    // Set by hand because the animation update is called directly, without a simulation step
    // around it.
    sim->subStepTime = 1.0f / 60;
    bUpdateAnimation(sim);
    expectVector(body->velocity, c.velocity, 0, 0);
    done(sim, body);
  }
}

TEST_F(SystemCoupled, ARootBodyIsPlacedOnItsActorUnlessTheRootCarriesTheAnimation) {
  const struct {
    const char* name;
    bool root, nodeA;
    EBSimulationSystemAnimType type;
    // Where the body should end up. (0, 5, 0) is where each row puts it, so those rows expect it
    // not to move.
    float x, y, z;
  } cases[] = {
      {"root body on node A", true, true, BSYSANIM_SIMULATED, 10, 2, 1},
      {"root body of a root-animated system", true, true, BSYSANIM_ROOTANIMATED, 0, 5, 0},
      {"root body without nodes: the actor's place", true, false, BSYSANIM_SIMULATED, 10, 0, 0},
      {"member without nodes", false, false, BSYSANIM_SIMULATED, 0, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float at[4] = {0, 5, 0, 1};
    // An earlier row may have moved the body, so each one starts from the same place.
    bBodySetPosition(body, at, BBODYPOS_ORIGIN, 1);
    system->rootBody = c.root ? body : nullptr;
    system->animType = c.type;
    bcBodySetActorData(body, instance, int(BCOUPLING_FOLLOWNODES), c.nodeA ? &instance->nodes[0] : nullptr,
                       nullptr);
    bBodyUpdateFromActorNodes(body, 1.0f / 60, 1);
    expectVector(body->position, c.x, c.y, c.z);
  }
}

TEST_F(SystemCoupled, TheFirstMemberKeepsNodeBsOrientationKeysWhenNotFollowing) {
  const struct {
    const char* name;
    bool first, inSystem;
  } cases[] = {{"first member", true, true}, {"second member", false, true}, {"no system", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The row without a system uses the second body too, so a body outside any system is treated
    // like a later member.
    _TBBody* b = c.first ? first : body;
    _TBSimulationSystem* saved = b->system;
    if (!c.inSystem) b->system = nullptr;
    _TBActorNodeInstance& nodeB = instance->nodes[1];
    // Raised afresh for each row, since the coupling call itself is what clears it; only member 0
    // leaves it set.
    nodeB.flags |= BNODEINST_ORIENTKEYS;
    bcBodySetActorData(b, instance, int(BCOUPLING_ACTIVE | BCOUPLING_POSESACTOR), &instance->nodes[0], &nodeB);
    EXPECT_EQ((nodeB.flags & BNODEINST_ORIENTKEYS) != 0, c.first);
    // Uncoupled again, so that the next row can tie the same two nodes to another body.
    bcBodySetActorData(b, nullptr, 0, nullptr, nullptr);
    b->system = saved;
  }
}

TEST_F(SystemCoupled, TheWholeActorGoesToTheRootBodyOrToTheSystemsOriginTurnedAsTheMember) {
  float turn[4];
  quatAbout(turn, 0, 1, 0, 0.5f);
  bBodySetOrientation(body, turn, BBODYPOS_CENTREOFMASS);
  const struct {
    const char* name;
    bool root, node;
    float x, y, z;
    // Whether the actor takes the member's turn. A root body gives its own position but no turn; a
    // member sends the actor to member 0 at (7, 7, 7), and turns it only when coupled to a node.
    bool turned;
  } cases[] = {
      {"root body", true, true, 0, 5, 0, false},
      {"member with a node", false, true, 7, 7, 7, true},
      {"member without a node", false, false, 7, 7, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    system->rootBody = c.root ? body : nullptr;
    // The previous row moved and turned the actor, so both are put back before the next one.
    bmVanillaVectorSet(instance->position, 0, 0, 0, 1);
    bmVanillaVectorSet(instance->orientation, 0, 0, 0, 1);
    bcBodySetActorData(body, instance, int(BCOUPLING_ACTIVE | BCOUPLING_POSESACTOR | BCOUPLING_WHOLEACTOR),
                       c.node ? &instance->nodes[0] : nullptr, nullptr);
    bBodyUpdateActorNodes(body, 1.0f / 60);
    expectVector(instance->position, c.x, c.y, c.z);
    EXPECT_NEAR(instance->orientation[1], c.turned ? turn[1] : 0.0f, 1e-6f);
  }
}

TEST_F(SystemCoupled, AJointOfAScaledSystemMovesTheNodeByTheOffsetAtTheActorsSize) {
  // As in the unscaled case (body tests): the node moves by the anchors' offset in A's frame, (-1, 0, 0).
  const float at[4] = {1, 5, 0, 1};
  // One unit along x from the body under test, which gives the offset of 0 - 1 = -1 between the
  // anchors.
  _TBBody* a = bodyOf(sphereGeometry(0.5f, 1), at);
  _TBJoint* j = bcJointCreate(nullptr, a, body, nullptr, nullptr,
                              BJOINTFLAG_ENABLED | BJOINTFLAG_MOVESACTOR | BJOINTFLAG_SETSACTORPOSITION,
                              BJOINT_BALLANDSOCKET, nullptr, nullptr);
  bcBodySetActorData(body, instance, int(BCOUPLING_ACTIVE), &instance->nodes[0], nullptr);
  // Scaled by 2, the offset is divided back to the actor's size: -1 / 2 = -0.5. The last row has
  // the same scale without BSYSFLAG_SCALED and stays at -1, so the flag decides, not the value.
  const struct {
    const char* name;
    bool inSystem;
    uint32_t flags;
    float x;
  } cases[] = {{"no system", false, 0, -1}, {"scaled by 2", true, BSYSFLAG_SCALED, -0.5f},
               {"scale 2 never applied", true, 0, -1}};
  system->scale = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    a->system = c.inSystem ? system : nullptr;
    system->flags = c.flags;
    bmVanillaVectorSet(instance->nodes[0].position, 0, 0, 0, 1);
    bJointUpdateActorNodes(j, 0);
    expectVector(instance->nodes[0].position, c.x, 0, 0);
  }
  // This body was never in the system's slots, so the borrowed link is dropped before the body is
  // deleted. The joint goes first because it refers to it.
  a->system = nullptr;
  bcJointDelete(j);
  bcBodyDelete(a, 0);
}

TEST_F(SystemCoupled, ThePosedActorIsPreparedAtTheFramesEndUnlessAnOwnerPreparesIt) {
  // Only its address matters, as an owner that is not null.
  int owner = 0;
  const struct {
    const char* name;
    bool inSystem, systemOwned, bodyOwned, prepared;
  } cases[] = {
      {"no system", false, false, false, true},
      {"a system without owner", true, false, false, true},
      {"a system with an owner", true, true, false, false},
      {"a body with an owner", false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    body->system = c.inSystem ? system : nullptr;
    system->owner = c.systemOwned ? &owner : nullptr;
    body->owner = c.bodyOwned ? &owner : nullptr;
    _TBSimulation* sim = simulationOf(body);
    bcBodySetActorData(body, instance, int(BCOUPLING_ACTIVE | BCOUPLING_POSESACTOR), &instance->nodes[0], nullptr);
    instance->flags &= uint16_t(~BACTORINST_PREPNEEDED);
    // The first update runs as an earlier sub-step, where the actor is only marked as needing
    // preparation. The second runs as the last one, where the preparation is done and the mark
    // cleared. With an owner the mark is never set.
    sim->runFlags &= ~BSIMRUN_LASTSUBSTEP;
    bUpdateActorFromBodies(sim, 1.0f / 60);
    EXPECT_EQ((instance->flags & BACTORINST_PREPNEEDED) != 0, c.prepared) << "waits for the frame's end";
    sim->runFlags |= BSIMRUN_LASTSUBSTEP;
    bUpdateActorFromBodies(sim, 1.0f / 60);
    EXPECT_FALSE(instance->flags & BACTORINST_PREPNEEDED);
    done(sim, body);
  }
  // The last row left the owner pointing at a local of this test, which must not outlive it.
  body->owner = nullptr;
  body->system = system;
}

}  // namespace

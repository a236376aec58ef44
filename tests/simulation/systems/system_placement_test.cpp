// Whole-system operations: position, orientation, velocity, scale, flags and
// modes, animation types and the animation-body mass, sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "actor/actorinstance.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body_actor.h"
#include "simulation/constraints/fast_solver.h"
#include "simulation/constraints/joint.h"
#include "simulation/simulation_phases.h"
#include "tests/simulation/sim_fixtures.h"
#include "tests/simulation/systems/system_fixture.h"

namespace {

using systemtest::decode;
using systemtest::Scene;

constexpr int kMembers = BSYSFLAG_MEMBERMODE;

// Couples the bodies to an actor that has no nodes: they follow it when the animation type says so, and
// nothing moves them.
void couple(_TBSimulationSystem* s, _TBActorInstance* actor, int count) {
  for (int i = 0; i < count; ++i) bcBodySetActorData(s->bodies[i], actor, 0, nullptr, nullptr);
}

float ownMass(const _TBSimulationData* d, int) { return d->shapes[0].mass; }

TEST(SystemPlacement, Position) {
  systemtest::DataPtr d = decode(systemtest::chain(3));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  float p[4];
  // Reference 2 only stores.
  const float stored[4] = {7, 8, 9, 1};
  EXPECT_EQ(bcSystemSetPosition(s, stored, BSYSPOS_STORED, 0, 0), 1);
  bcSystemGetPosition(s, p, BSYSPOS_STORED);
  simtest::expectVector(p, 7, 8, 9);
  simtest::expectVector(s->bodies[1]->position, 1, 5, 0);
  // Without an actor the origin and the anchor are member body 0's position.
  bcSystemGetPosition(s, p, BSYSPOS_ORIGIN);
  simtest::expectVector(p, 0, 5, 0);
  bcSystemGetPosition(s, p, BSYSPOS_ANCHOR);
  simtest::expectVector(p, 0, 5, 0);
  // Reference 0 moves every body by the difference; the stored position becomes the one given.
  const float to[4] = {10, 6, -2, 1};
  EXPECT_EQ(bcSystemSetPosition(s, to, BSYSPOS_ORIGIN, 1, 0), 1);
  for (int i = 0; i < 3; ++i) simtest::expectVector(s->bodies[i]->position, 10 + float(i), 6, -2);
  bcSystemGetPosition(s, p, BSYSPOS_STORED);
  simtest::expectVector(p, 10, 6, -2);
  // A callback may refuse; other reference types change nothing.
  s->positionCallback = [](_TBSimulationSystem*, const float*, EBSimulationSystemPositionRefType) { return 0; };
  EXPECT_EQ(bcSystemSetPosition(s, stored, BSYSPOS_ORIGIN, 0, 0), 0);
  simtest::expectVector(s->bodies[0]->position, 10, 6, -2);
  s->positionCallback = nullptr;
  EXPECT_EQ(bcSystemSetPosition(s, stored, EBSimulationSystemPositionRefType(3), 0, 0), 0);
  simtest::expectVector(s->bodies[0]->position, 10, 6, -2);
}

// Reference 1 turns about the system origin exactly as reference 0 does.
TEST(SystemPlacement, OrientationTurnsAboutTheOrigin) {
  systemtest::DataPtr d = decode(systemtest::chain(3));
  Scene scene;
  _TBSimulationSystem* byOrigin = scene.add(d.get(), kMembers);
  _TBSimulationSystem* byAnchor = scene.add(d.get(), kMembers);
  float q[4];
  simtest::quatAbout(q, 0, 1, 0, 1.5707964f);
  EXPECT_EQ(bcSystemSetOrientation(byOrigin, q, BSYSPOS_ORIGIN, 0), 1);
  EXPECT_EQ(bcSystemSetOrientation(byAnchor, q, BSYSPOS_ANCHOR, 0), 1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The offset from member body 0 (the origin without an actor) turned as the bodies turn their own axes.
    const float offset[4] = {float(i), 0, 0, 1};
    float turned[4];
    bmVanillaQuatRotateVector2(turned, q, offset);
    simtest::expectVector(byOrigin->bodies[i]->position, turned[0], 5 + turned[1], turned[2], 1e-5f);
    EXPECT_NEAR(std::fabs(turned[2]), float(i), 1e-5f);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(byAnchor->bodies[i]->position[k], byOrigin->bodies[i]->position[k]);
      EXPECT_NEAR(byOrigin->bodies[i]->orientation[k], q[k], 1e-6f);
      EXPECT_FLOAT_EQ(byAnchor->bodies[i]->orientation[k], byOrigin->bodies[i]->orientation[k]);
    }
  }
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(byOrigin->orientation[k], q[k]);
  // Reference 2 only stores.
  float back[4] = {0, 0, 0, 1};
  EXPECT_EQ(bcSystemSetOrientation(byOrigin, back, BSYSPOS_STORED, 0), 1);
  EXPECT_FLOAT_EQ(byOrigin->orientation[3], 1.0f);
  EXPECT_NEAR(std::fabs(byOrigin->bodies[2]->position[2]), 2.0f, 1e-5f);
}

TEST(SystemPlacement, Velocity) {
  systemtest::DataPtr d = decode(systemtest::chain(2));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  float v[4] = {1, 0, 0, 1}, w[4] = {0, 2, 0, 1};
  bcBodySetVelocity(s->bodies[1], v, BBODYAXES_WORLD);
  bcBodySetAngularVelocity(s->bodies[1], w, BBODYAXES_WORLD);
  const float lead[4] = {3, 0, 0, 1};
  bcSystemSetVelocity(s, lead, 0, 1);  // relative: each keeps its difference from the lead body
  simtest::expectVector(s->bodies[0]->velocity, 3, 0, 0);
  simtest::expectVector(s->bodies[1]->velocity, 4, 0, 0);
  EXPECT_FLOAT_EQ(s->bodies[1]->angularVelocity[1], 2.0f);
  const float all[4] = {0, -1, 0, 1};
  bcSystemSetVelocity(s, all, 1, 0);
  for (int i = 0; i < 2; ++i) {
    simtest::expectVector(s->bodies[i]->velocity, 0, -1, 0);
    simtest::expectVector(s->bodies[i]->angularVelocity, 0, 0, 0);
  }
}

// Scaling about the stored position: flag 0x20000 stays once set; tiny scales are ignored.
TEST(SystemPlacement, Scale) {
  systemtest::DataPtr d = decode(systemtest::chain(3));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  const float radius = s->bodies[0]->geometry->radius;
  bSimulationSystemSetScale(s, 2.0f);
  EXPECT_FLOAT_EQ(s->scale, 2.0f);
  EXPECT_NE(s->flags & BSYSFLAG_SCALED, 0u);
  simtest::expectVector(s->bodies[2]->position, 4, 10, 0);  // about the stored (0, 0, 0)
  EXPECT_FLOAT_EQ(s->bodies[0]->geometry->radius, 2 * radius);
  bSimulationSystemSetScale(s, 1e-8f);
  EXPECT_FLOAT_EQ(s->scale, 2.0f);
  bSimulationSystemSetScale(s, 1.0f);
  EXPECT_FLOAT_EQ(s->scale, 1.0f);
  EXPECT_NE(s->flags & BSYSFLAG_SCALED, 0u);
  simtest::expectVector(s->bodies[2]->position, 2, 5, 0, 1e-5f);
  EXPECT_FLOAT_EQ(s->bodies[0]->geometry->radius, radius);
}

// Animation-driven members always carry their own mass times the multiplier.
TEST(SystemPlacement, AnimationBodyMass) {
  struct Case {
    const char* name;
    std::function<void(_TBSimulationSystem*)> steps;
    float expected[3];  // times each body's own mass
  };
  const Case cases[] = {
      {"multipliers 2 then 3 give three times the mass",
       [](_TBSimulationSystem* s) {
         bcSystemSetAnimType(s, BSYSANIM_ANIMATED, nullptr);
         bcSystemSetAnimBodyMassMultiplier(s, 2);
         bcSystemSetAnimBodyMassMultiplier(s, 3);
       },
       {3, 3, 1}},
      {"a switch 6 to 0 at multiplier 2 doubles only the newly animation-driven",
       [](_TBSimulationSystem* s) {
         bcBodySetActorFlags(s->bodies[1], 0x3E, BCOUPLING_FOLLOWNODES);  // animation-driven already
         bcSystemSetAnimBodyMassMultiplier(s, 2);
         bcSystemSetAnimType(s, BSYSANIM_ANIMATED, nullptr);
       },
       {2, 2, 1}},
      {"back to 6 restores the own mass",
       [](_TBSimulationSystem* s) {
         bcSystemSetAnimBodyMassMultiplier(s, 2);
         bcSystemSetAnimType(s, BSYSANIM_ANIMATED, nullptr);
         bcSystemSetAnimType(s, BSYSANIM_SIMULATED, nullptr);
       },
       {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    systemtest::DataPtr d = decode(systemtest::chain(3));
    Scene scene;
    _TBSimulationSystem* s = scene.add(d.get(), kMembers);
    _TBActorInstance actor{};
    couple(s, &actor, 2);  // the third body has no coupling: never animation-driven
    c.steps(s);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(s->bodies[i]->geometry->mass, c.expected[i] * ownMass(d.get(), i)) << i;
    for (int i = 0; i < 3; ++i) bcBodySetActorData(s->bodies[i], nullptr, 0, nullptr, nullptr);
  }
}

// Type 0: the members follow the animation, are kinematic and sit under the animated-member node; the joints
// leave the simulation. Type 6 brings them back.
TEST(SystemPlacement, AnimationTypes) {
  systemtest::DataPtr d = decode(systemtest::chain(3));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  _TBActorInstance actor{};
  couple(s, &actor, 3);
  ASSERT_EQ(scene.sim->jointCount, 2);
  bcSystemSetAnimType(s, BSYSANIM_ANIMATED, nullptr);
  EXPECT_EQ(s->animType, BSYSANIM_ANIMATED);
  EXPECT_EQ(scene.sim->jointCount, 0);
  for (int i = 0; i < 3; ++i) {
    _TBBody* b = s->bodies[i];
    EXPECT_EQ(b->actorCoupling->flags & 0x3Eu, 0x2u) << i;
    EXPECT_EQ(b->flags & 0x900800u, 0x900000u) << i;
    EXPECT_NE(b->flags & BBODYFLAG_KINEMATIC, 0u) << i;
    EXPECT_EQ(b->collisionNode->parent, s->animatedNode) << i;
  }
  EXPECT_EQ(s->physicalNode->space, nullptr);
  EXPECT_EQ(s->joints[0]->flags & 0x80101u, 0u);
  bcSystemSetAnimType(s, BSYSANIM_SIMULATED, nullptr);
  EXPECT_EQ(scene.sim->jointCount, 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->bodies[i]->flags & BBODYFLAG_KINEMATIC, 0u) << i;
    EXPECT_EQ(s->bodies[i]->collisionNode->parent, s->physicalNode) << i;
  }
  EXPECT_EQ(s->animatedNode->space, nullptr);
  // Type 6 with flag 0x1000 drops the joints, unless 0x10000 keeps them.
  bcSystemSetFlags(s, BSYSFLAG_DROPJOINTS, BSYSFLAG_DROPJOINTS);
  bcSystemSetAnimType(s, BSYSANIM_SIMULATED, nullptr);
  EXPECT_EQ(scene.sim->jointCount, 0);
  bcSystemSetFlags(s, BSYSFLAG_KEEPJOINTS, BSYSFLAG_KEEPJOINTS);
  EXPECT_EQ(scene.sim->jointCount, 2);
  for (int i = 0; i < 3; ++i) bcBodySetActorData(s->bodies[i], nullptr, 0, nullptr, nullptr);
}

// Modes: asking for neither keeps the current one; switching while in a simulation moves the system over.
TEST(SystemPlacement, Modes) {
  tools::SimdData recipe = systemtest::chain(3);
  recipe.flags = 0x2;
  recipe.bodies.insert(recipe.bodies.begin() + 1, tools::SimdBody{});
  recipe.bodies[0].position = {1, 5, 0, 1};
  for (tools::SimdJoint& j : recipe.joints) j.bodyA += 1, j.bodyB += 1;
  recipe.joints[0] = {};
  systemtest::DataPtr d = decode(recipe);
  ASSERT_NE(d, nullptr);
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  ASSERT_NE(s->rootBody, nullptr);
  EXPECT_EQ(s->flags & BSYSFLAG_MODES, BSYSFLAG_MEMBERMODE);
  bcSystemSetFlags(s, BSYSFLAG_MODES, 0);
  EXPECT_EQ(s->flags & BSYSFLAG_MODES, BSYSFLAG_MEMBERMODE);
  EXPECT_EQ(s->rootBody->simulation, nullptr);

  const int bodies = scene.sim->bodyCount;
  bcSystemSetFlags(s, BSYSFLAG_MODES, BSYSFLAG_ROOTMODE);
  EXPECT_EQ(s->flags & BSYSFLAG_MODES, BSYSFLAG_ROOTMODE);
  EXPECT_EQ(s->leadBody, s->rootBody);
  EXPECT_EQ(s->rootBody->simulation, scene.sim);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->bodies[i]->simulation, nullptr) << i;
  EXPECT_EQ(scene.sim->bodyCount, bodies - 3 + 1);
  EXPECT_EQ(scene.sim->jointCount, 0);
  bcSystemSetFlags(s, BSYSFLAG_MODES, 0);
  EXPECT_EQ(s->flags & BSYSFLAG_MODES, BSYSFLAG_ROOTMODE);

  bcSystemSetFlags(s, BSYSFLAG_MODES, BSYSFLAG_MEMBERMODE);
  EXPECT_EQ(s->rootBody->simulation, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s->bodies[i]->simulation, scene.sim) << i;
  EXPECT_EQ(scene.sim->jointCount, 2);
}

TEST(SystemPlacement, FlagsReachTheBodiesAndJoints) {
  systemtest::DataPtr d = decode(systemtest::chain(2));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  bcSystemSetFlags(s, BSYSFLAG_NOSELFPAIRS | BSYSFLAG_NOKINDPAIRS | BSYSFLAG_ACTORPOSITION,
                   BSYSFLAG_NOSELFPAIRS | BSYSFLAG_NOKINDPAIRS | BSYSFLAG_ACTORPOSITION);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(s->bodies[i]->flags & 0x62u, 0x60u) << i;
  EXPECT_NE(s->joints[0]->flags & BJOINTFLAG_SETSACTORPOSITION, 0u);
  bcSystemSetFlags(s, BSYSFLAG_NOSELFPAIRS | BSYSFLAG_ACTORPOSITION, 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(s->bodies[i]->flags & 0x62u, 0x40u) << i;
  EXPECT_EQ(s->joints[0]->flags & BJOINTFLAG_SETSACTORPOSITION, 0u);
}

// Sleep: the awake members form one ring in member order; one awake member keeps a null link.
TEST(SystemPlacement, Disable) {
  for (const int awake : {3, 1}) {
    SCOPED_TRACE(awake);
    systemtest::DataPtr d = decode(systemtest::chain(3));
    Scene scene;
    _TBSimulationSystem* s = scene.add(d.get(), kMembers);
    for (int i = awake; i < 3; ++i) bcBodyDisable(s->bodies[i], 0, 0, 1);
    bcSystemDisable(s, 0, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NE(s->bodies[i]->runtimeState & BBODYSTATE_ASLEEP, 0u) << i;
    if (awake == 1) {
      EXPECT_EQ(s->bodies[0]->sleepGroupLink, nullptr);
    } else {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(s->bodies[i]->sleepGroupLink, s->bodies[(i + 1) % 3]) << i;
    }
    bcSystemEnable(s, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->bodies[i]->runtimeState & BBODYSTATE_ASLEEP, 0u) << i;
  }
}

TEST(SystemPlacement, CollisionGroups) {
  systemtest::DataPtr d = decode(systemtest::chain(2));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  bcSystemSetCollisionGroups(s, 0x10000, 0x10000, 0x20000, 0x20000, 0);
  for (_TBCollisionNode* n : {s->bodies[0]->collisionNode, s->bodies[1]->collisionNode, s->systemNode,
                              s->physicalNode, s->animatedNode}) {
    EXPECT_NE(n->memberGroups & 0x10000u, 0u);
    EXPECT_NE(n->ignoredGroups & 0x20000u, 0u);
  }
  EXPECT_NE(s->systemNode->memberGroups & 8u, 0u);
}

// Following a body: the system update moves the system with it.
TEST(SystemPlacement, AttachedToABody) {
  systemtest::DataPtr d = decode(systemtest::chain(2));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  const float at[4] = {0, 10, 0, 1};
  _TBBody* carrier = simtest::bodyOf(simtest::sphereGeometry(1, 1), at, nullptr, 0);
  float offset[4] = {0, 1, 0, 1};
  bcSystemAttachToBody(s, carrier, offset, nullptr);
  bSimulationUpdateSystems(scene.sim, 1.0f / 60);
  simtest::expectVector(s->bodies[0]->position, 0, 11, 0);
  simtest::expectVector(s->bodies[1]->position, 1, 11, 0);
  bcSystemAttachToBody(s, nullptr, nullptr, nullptr);
  EXPECT_EQ(s->attachedTo, nullptr);
  EXPECT_FLOAT_EQ(s->attachmentOffset[1], 1.0f);  // kept
  bcBodyDelete(carrier, 1);
}

TEST(SystemPlacement, JointTuningAndFastSolver) {
  systemtest::DataPtr d = decode(systemtest::chain(4));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  bcSystemSetJointFriction(s, 0.25f);
  for (int j = 0; j < 3; ++j) {
    EXPECT_FLOAT_EQ(s->joints[j]->angularFriction, 0.25f) << j;
    EXPECT_FLOAT_EQ(s->joints[j]->linearFriction, 0.0f) << j;
  }
  bcSystemSetupFastConstraintSolver(s, 0);
  ASSERT_NE(s->solver, nullptr);
  EXPECT_EQ(s->solver->jointCount, 3);
  for (int j = 0; j < 3; ++j) EXPECT_NE(s->joints[j]->flags & BJOINTFLAG_NOROWS, 0u) << j;
  bSimulationSystemSetScale(s, 2.0f);  // the solver is set up again
  EXPECT_EQ(s->solver->flags & BFASTSOLVER_INVERSEVALID, 0u);
}

// The torso is the first member whose geometry is a compound: it becomes a capsule of the same mass, and the
// joints on it move their anchors by the shift of its geometry's centre.
TEST(SystemPlacement, ReplaceTorso) {
  tools::SimdData recipe = systemtest::chainWithCompoundTorso();
  systemtest::DataPtr d = decode(recipe);
  ASSERT_NE(d, nullptr);
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  _TBBody* torso = s->bodies[1];
  ASSERT_EQ(torso->geometry->type, BBODYTYPE_COMPOUND);
  const float mass = torso->geometry->mass;
  const float anchor[3] = {s->joints[0]->anchorB[0], s->joints[0]->anchorB[1], s->joints[0]->anchorB[2]};
  float before[4], after[4];
  bcBodyGetPosition(torso, before, BBODYPOS_SHAPEORIGIN);
  const float centre[4] = {0, 0.25f, 0, 1};
  bcSystemReplaceTorso(s, 0.4f, 1.0f, centre);
  ASSERT_EQ(torso->geometry->type, BBODYTYPE_CAPSULE);
  EXPECT_FLOAT_EQ(torso->geometry->mass, mass);
  EXPECT_FLOAT_EQ(torso->geometry->shape.capsule->radius, 0.4f);
  bcBodyGetPosition(torso, after, BBODYPOS_SHAPEORIGIN);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->joints[0]->anchorB[k], anchor[k] + before[k] - after[k], 1e-5f) << k;
  EXPECT_EQ(s->bodies[0]->geometry->type, BBODYTYPE_SPHERE);  // not a compound: left alone
}

// The system flags that reach a coupled body's coupling: 0x40 unless system flag 0x400, 0x80 with 0x4000.
TEST(SystemPlacement, FlagsReachTheCoupling) {
  systemtest::DataPtr d = decode(systemtest::chain(2));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  _TBActorInstance actor{};
  couple(s, &actor, 1);
  const struct {
    unsigned flags, coupling;
  } cases[] = {{0, 0x40}, {BSYSFLAG_NOWHOLEACTOR, 0}, {BSYSFLAG_KEEPHEIGHT, 0xC0},
               {BSYSFLAG_NOWHOLEACTOR | BSYSFLAG_KEEPHEIGHT, 0x80}};
  for (const auto& c : cases) {
    bcSystemSetFlags(s, BSYSFLAG_NOWHOLEACTOR | BSYSFLAG_KEEPHEIGHT, c.flags);
    EXPECT_EQ(s->bodies[0]->actorCoupling->flags & 0xC0u, c.coupling) << c.flags;
  }
  bcBodySetActorData(s->bodies[0], nullptr, 0, nullptr, nullptr);
}

}  // namespace

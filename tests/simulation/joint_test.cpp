// Joints: creation of the point and spring kinds, block counts, the
// settings and motor forces, deletion, and joints in a simulation: the ring
// by key, spring constants and the bodies' joint groups.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "kernel/heap.h"
#include "sim_fixtures.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "tests/support/log_capture.h"

using namespace simtest;

namespace {

// Checks joint records directly and then through a simulation's joint ring, comparing exact
// fields, flags and counts after each call. A joint here is a block of one to four consecutive
// sub-joints with the head first, and many cases pass a later sub-joint on purpose to show that
// the call works on the whole block. Small helpers build the simulation, bodies and blocks and
// flatten the ring or the group numbers into vectors. Records, bodies and simulations are deleted
// by hand, with joints going before the bodies they connect.
_TBSimulation* jointWorld(int flags = 0) {
  _TBSimulation* s = bcSimulationCreate(nullptr, 16, flags | BSIMCREATE_NEVERSLEEP | BSIMCREATE_NOCONTACTSTORE,
                                        nullptr, 0, 0, 16, nullptr, 0, 8);
  bcSimulationSetMethod(s, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
  return s;
}

// Makes an enabled one-record joint between the two bodies without adding it to a simulation. A
// null storage takes the record from the heap; otherwise the joint is built in the record passed
// in, and that same pointer comes back.
_TBJoint* ball(_TBBody* a, _TBBody* b, _TBJoint* storage = nullptr) {
  return bcJointCreate(storage, a, b, nullptr, nullptr, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET, nullptr, nullptr);
}

/// A block of n sub-joints of the given type made the way the creators make theirs.
_TBJoint* block(EBJointType type, int n, _TBBody* a, _TBBody* b, uint32_t flags = BJOINTFLAG_ENABLED) {
  // Only the head is told the block length n and given the head flag. The records after it are
  // initialised in place at head + i, inside the head's block, each with a length of 1.
  _TBJoint* head = initJoint(nullptr, a, b, nullptr, nullptr, int(flags | BJOINTFLAG_HEAD), nullptr, n);
  for (int i = 1; i < n; ++i) initJoint(head + i, a, b, nullptr, nullptr, int(flags), nullptr, 1);
  // The type is written here because initJoint isn't given one. Clearing the caller-storage flag
  // makes records that were passed in as storage count as part of the heap block, so that deleting
  // the joint frees it.
  for (int i = 0; i < n; ++i) {
    head[i].type = type;
    head[i].flags &= ~BJOINTFLAG_CALLERSTORAGE;
  }
  return head;
}

// Lists the simulation's joints in ring order, one entry for each sub-joint.
std::vector<_TBJoint*> ringOf(_TBSimulation* s) {
  std::vector<_TBJoint*> out;
  // The ring closes on jointList, which is not a joint itself, so the walk starts at its next and
  // stops on coming back to it. An empty ring points to itself and gives an empty vector.
  for (auto* j = static_cast<_TBJoint*>(s->jointList->next); static_cast<void*>(j) != s->jointList; j = j->next)
    out.push_back(j);
  return out;
}

// Collects the joint group number of each body in the order given, so that a whole grouping can be
// compared in one expectation. A 0 means that the body is in no group.
std::vector<int> groups(const std::vector<_TBBody*>& bodies) {
  std::vector<int> out;
  for (const _TBBody* b : bodies) out.push_back(b->jointGroup);
  return out;
}

// Takes over the simulation passed in and fills it with n equal spheres. Joints made between the
// bodies are not tracked here, so a test deletes them before this goes out of scope.
struct Bodies {
  _TBSimulation* sim;
  std::vector<_TBBody*> all;
  Bodies(_TBSimulation* s, int n, float mass = 1) : sim(s) {
    for (int i = 0; i < n; ++i) {
      all.push_back(bodyOf(sphereGeometry(0.5f, mass)));
      bcSimulationAddBody(s, all.back(), nullptr, nullptr);
    }
  }
  ~Bodies() {
    // Bodies go first, while the simulation they were added to still exists; the simulation
    // follows.
    for (_TBBody* b : all) bcBodyDelete(b, 0);
    bcSimulationDelete(sim);
  }
  _TBBody* operator[](int i) const { return all[size_t(i)]; }
};

}  // namespace

TEST(Joint, CreationOfPointAndSpringKinds) {
  // Type values -1 and 24 give a null result instead of a record.
  EXPECT_EQ(bcJointCreate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, EBJointType(-1), nullptr, nullptr), nullptr);
  EXPECT_EQ(bcJointCreate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, EBJointType(24), nullptr, nullptr), nullptr);

  _TBBody* b = bodyOf(sphereGeometry(0.5f, 1));
  const float anchor[4] = {1, 2, 3, 0};
  // Body A is missing, so the anchor passed for it is taken as a world position. Its last
  // component goes in as 0 and is stored as 1.
  _TBJoint* j = bcJointCreate(nullptr, nullptr, b, anchor, nullptr, BJOINTFLAG_WORLDANCHORS | BJOINTFLAG_ENABLED,
                              BJOINT_BALLANDSOCKET, nullptr, nullptr);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(bJointGetNoof(j), 1);
  // A missing body A leaves its anchor a world point and the axes world axes; 0x800 is used up.
  expectVector(j->anchorA, 1, 2, 3);
  EXPECT_EQ(j->anchorA[3], 1.0f);
  EXPECT_EQ(j->flags & (BJOINTFLAG_WORLDANCHORS | BJOINTFLAG_CALLERSTORAGE), 0u);
  EXPECT_EQ(j->flags & (BJOINTFLAG_HEAD | BJOINTFLAG_POINT | BJOINTFLAG_WORLDAXES | BJOINTFLAG_FRICTIONLESS),
            BJOINTFLAG_HEAD | BJOINTFLAG_POINT | BJOINTFLAG_WORLDAXES | BJOINTFLAG_FRICTIONLESS);
  EXPECT_EQ(j->freeAxes, 0);
  expectVector(j->worldAxes[1], 0, 1, 0);
  // FLT_MAX in the cone angle and twist range stands for no limit, the state of a joint created
  // without limits.
  EXPECT_EQ(j->coneAngle[0], FLT_MAX);
  EXPECT_EQ(j->twistRange, FLT_MAX);
  EXPECT_EQ(j->size, bJointSize);
  bcJointDelete(j);

  // Three spring parameters and the flags they should produce: g[0] is the spring constant and
  // g[2] the rest length, while g[1] decides the fixed damping flag.
  struct SpringCase {
    float g[3];
    uint32_t fixed;
  };
  // A non-zero parameter fixes its value. With {5, 0, 2} the 5 sets the fixed spring flag and the
  // 0 leaves the damping flag clear; {5, 3, 2} sets both, and {0, 0, 2} sets neither but still
  // stores the rest length 2.
  for (const SpringCase& c : {SpringCase{{0, 0, 2}, 0}, SpringCase{{5, 0, 2}, BJOINTFLAG_FIXEDSPRING},
                              SpringCase{{5, 3, 2}, BJOINTFLAG_FIXEDSPRING | BJOINTFLAG_FIXEDDAMPING}}) {
    _TBJoint* s = bcJointCreate(nullptr, b, nullptr, nullptr, nullptr, 0, BJOINT_SPRING, c.g, nullptr);
    EXPECT_EQ(s->flags & (BJOINTFLAG_FIXEDSPRING | BJOINTFLAG_FIXEDDAMPING), c.fixed);
    EXPECT_EQ(s->flags & BJOINTFLAG_NOROWS, BJOINTFLAG_NOROWS);
    EXPECT_EQ(s->springConstant, c.g[0]);
    EXPECT_EQ(s->restLength, 2.0f);
    bcJointDelete(s);
  }
  // With no parameter block the spring is still created, with a constant of 0.
  _TBJoint* none = bcJointCreate(nullptr, b, nullptr, nullptr, nullptr, 0, BJOINT_SPRING, nullptr, nullptr);
  EXPECT_EQ(none->springConstant, 0.0f);
  bcJointDelete(none);

  const float g[3] = {10, 1, 0.5f};
  // A fast spring is a _TBSpring handed back through the joint pointer type, so its fields must be
  // read through the cast.
  auto* fast = reinterpret_cast<_TBSpring*>(
      bcJointCreate(nullptr, b, nullptr, nullptr, nullptr, 0, BJOINT_FASTSPRING, g, nullptr));
  EXPECT_EQ(fast->type, BJOINT_FASTSPRING);
  // Outside a simulation a new fast spring links to itself, a ring of one.
  EXPECT_EQ(fast->next, fast);
  EXPECT_EQ(fast->breakForceSquared, 0.0f);
  // Joint operations leave a fast spring alone.
  bcJointSetFlags(reinterpret_cast<_TBJoint*>(fast), 0xFFFFFFFFu, 0);
  bcJointDelete(reinterpret_cast<_TBJoint*>(fast));
  EXPECT_EQ(fast->flags, 0u);
  // The record is still allocated after bcJointDelete, which is why its flags could be read just
  // above, and it has to be freed here.
  bkHeapFree(fast);
  bcBodyDelete(b, 0);
}

// Checks that the block length follows from type and flags, and that the head can be found from
// any sub-joint of a block.
TEST(Joint, BlockCountsAndHeads) {
  struct Case {
    EBJointType type;
    uint32_t flags;
    int count;
  };
  // The flags change the length for some types. Suspension takes a wheel from 3 to 4 sub-joints,
  // while angle limits take a limited prismatic from 3 to 2 and a sprung one from 4 to 3.
  const Case cases[] = {
      {BJOINT_BALLANDSOCKET, 0, 1}, {BJOINT_HINGE, 0, 2}, {BJOINT_SPRUNGHINGE, 0, 3},
      {BJOINT_WHEEL, 0, 3}, {BJOINT_WHEEL, BJOINTFLAG_SUSPENSION, 4}, {BJOINT_LIMITEDPRISMATIC, 0, 3},
      {BJOINT_LIMITEDPRISMATIC, BJOINTFLAG_ANGLELIMITS, 2}, {BJOINT_SPRUNGPRISMATIC, BJOINTFLAG_ANGLELIMITS, 3},
      {BJOINT_SPRUNGPRISMATIC, 0, 4}, {BJOINT_FIXED, 0, 3}, {BJOINT_SUSPENSION, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " flags " << c.flags);
    // The helper gives the sub-joints equal flags apart from the head flag, so each of them
    // reports the same count. Blocks from bcJointCreate can differ in this.
    _TBJoint* head = block(c.type, c.count, nullptr, nullptr, c.flags);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(bJointGetNoof(head + i), c.count);
      EXPECT_EQ(bJointGetHead(head + i), head);
      EXPECT_EQ((head[i].flags & BJOINTFLAG_HEAD) != 0, i == 0);
    }
    // Deletion is asked for through the last sub-joint; it has to reach the head by itself, since
    // the heap block starts there.
    bcJointDelete(head + c.count - 1);
  }

  // A zeroed record on the stack is enough here, because the calls below only query it. It has no
  // bodies, and that counts as both being disabled.
  _TBJoint odd{};
  odd.type = EBJointType(99);
  // The capture must be in place before the call that logs. An unknown type yields 0 constraints
  // and a message containing its number.
  LogCapture log;
  EXPECT_EQ(bcJointGetNoofConstraints(&odd, 1), 0);
  EXPECT_NE(log.Text().find("bcJointGetNoofConstraints: unhandled joint type! 99"), std::string::npos);
  odd.type = BJOINT_LIMITEDHINGE;
  // For a limited hinge the second argument adds one constraint: 6 with it, 5 without.
  EXPECT_EQ(bcJointGetNoofConstraints(&odd, 1), 6);
  EXPECT_EQ(bcJointGetNoofConstraints(&odd, 0), 5);
  EXPECT_EQ(bJointBothBodiesDisabled(&odd), 1);
}

// Runs the setters on a two-record hinge, often through the second record, to show which values
// land on the head, which reach later sub-joints and which go to both.
TEST(Joint, Settings) {
  _TBBody* a = bodyOf(sphereGeometry(0.5f, 1));
  _TBBody* b = bodyOf(sphereGeometry(0.5f, 1));
  _TBJoint* j = block(BJOINT_HINGE, 2, a, b);

  // A count of free axes, the break flags passed in, and the flags expected in the head
  // afterwards.
  struct BreakCase {
    int freeAxes;
    int flags;
    uint32_t stored;
  };
  // The stored bits depend on the free axes. With 1 free axis 0x2 and 0x4 move up four bits to
  // 0x20 and 0x40, with 2 free axes 0x2 and 0x10 move up two bits to 0x8 and 0x40, and with 0 or 3
  // they stay put. 0x2000 passes unchanged, and 0x1 is added in each case.
  for (const BreakCase& c : {BreakCase{1, 0x2 | 0x4 | 0x2000, 0x20 | 0x40 | 0x2000 | 0x1},
                             BreakCase{2, 0x2 | 0x10, 0x8 | 0x40 | 0x1}, BreakCase{0, 0x2 | 0x8, 0x2 | 0x8 | 0x1},
                             BreakCase{3, 0x4 | 0x20, 0x4 | 0x20 | 0x1}}) {
    j->freeAxes = c.freeAxes;
    // Called on the second sub-joint, yet the results are read from the head. The forces are kept
    // squared, 3 as 9 and 2 as 4, so a later comparison needs no square root.
    bcJointMakeBreakable(j + 1, c.flags, 3, 2, nullptr);
    EXPECT_EQ(j->breakFlags, c.stored) << c.freeAxes;
    EXPECT_EQ(j->maxForceSquared, 9.0f);
    EXPECT_EQ(j->minForceSquared, 4.0f);
  }

  // Both friction values at 0 set the frictionless flag on the whole block. One non-zero value, as
  // in the next call, is enough to clear it again on both records.
  bcJointSetFriction(j + 1, 0, 0);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(j[i].flags & BJOINTFLAG_FRICTIONLESS);
  bcJointSetFriction(j, 0.5f, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(j[i].flags & BJOINTFLAG_FRICTIONLESS);
    EXPECT_EQ(j[i].angularFriction, 0.5f);
  }

  // These limit records live on the stack and are only lent to the sub-joint, with factors of 1 so
  // that a change shows.
  _TBJointLimit cone{}, twist{};
  cone.springFactor = twist.springFactor = cone.dampingFactor = twist.dampingFactor = 1;
  j[1].coneLimit = &cone;
  j[1].twistLimit = &twist;
  j[1].flags |= BJOINTFLAG_CONELIMIT | BJOINTFLAG_TWISTLIMIT;
  // With 0 as the first factor the three spring factors stay at 1, although 3 and 5 are passed for
  // the limits. The damping factors do change, to 2 for the joint, 4 for the cone and 6 for the
  // twist.
  bcJointSetSpringFactors(j, 0, 2, 3, 4, 5, 6);
  EXPECT_EQ(j[1].springFactor, 1.0f);
  EXPECT_EQ(cone.springFactor, 1.0f);
  EXPECT_EQ(twist.springFactor, 1.0f);
  EXPECT_EQ(j[1].dampingFactor, 2.0f);
  EXPECT_EQ(cone.dampingFactor, 4.0f);
  EXPECT_EQ(twist.dampingFactor, 6.0f);
  // The limits must be detached before the joint is deleted, because deletion frees limit records
  // as heap memory and these are on the stack.
  j[1].coneLimit = j[1].twistLimit = nullptr;

  // One call spreads its flags by kind: the actor flag ends up on the head only, even though the
  // second sub-joint was passed, while the limit rows flag reaches the second sub-joint.
  bcJointSetFlags(j + 1, BJOINTFLAG_MOVESACTOR | BJOINTFLAG_LIMITROWS, BJOINTFLAG_MOVESACTOR | BJOINTFLAG_LIMITROWS);
  EXPECT_TRUE(j[0].flags & BJOINTFLAG_MOVESACTOR);
  EXPECT_FALSE(j[1].flags & BJOINTFLAG_MOVESACTOR);
  EXPECT_TRUE(j[1].flags & BJOINTFLAG_LIMITROWS);

  // The motor force leaves an asleep body alone; the torque wakes both.
  bmVanillaVectorSet(j->forceAxis, 1, 0, 0, 1);
  bmVanillaVectorSet(j->torqueAxis, 0, 1, 0, 1);
  // Only body A sleeps, so the force of 2 along x shows up on B alone and A keeps sleeping.
  a->runtimeState |= BBODYSTATE_ASLEEP;
  bJointApplyForce(j + 1, 2);
  expectVector(a->force, 0, 0, 0);
  expectVector(b->force, 2, 0, 0);
  EXPECT_TRUE(a->runtimeState & BBODYSTATE_ASLEEP);
  // Now both bodies sleep, so the torque has to wake each of them. It acts in opposite senses: 3
  // about y on A and -3 on B.
  b->runtimeState |= BBODYSTATE_ASLEEP;
  bJointApplyTorque(j, 3);
  EXPECT_FALSE(a->runtimeState & BBODYSTATE_ASLEEP);
  EXPECT_FALSE(b->runtimeState & BBODYSTATE_ASLEEP);
  expectVector(a->torque, 0, 3, 0);
  expectVector(b->torque, 0, -3, 0);
  bcJointDelete(j);

  // In the caller's storage deletion marks the head and frees the limit and extra records.
  _TBJoint storage{};
  _TBJoint* c = ball(a, b, &storage);
  EXPECT_EQ(c, &storage);
  // Both records come from the bkHeap allocator because bcJointDelete will free them.
  c->coneLimit = static_cast<_TBJointLimit*>(bkHeapAlloc(sizeof(_TBJointLimit), __FILE__, __LINE__, 0x2009));
  c->extra = bkHeapAlloc(16, __FILE__, __LINE__, 0x2009);
  // The joint record itself belongs to the caller and is not freed, so its flags and cleared
  // pointers can still be read afterwards.
  bcJointDelete(c);
  EXPECT_EQ(storage.flags & BJOINTFLAG_DELETED, BJOINTFLAG_DELETED);
  EXPECT_EQ(storage.coneLimit, nullptr);
  EXPECT_EQ(storage.extra, nullptr);
  bcBodyDelete(a, 0);
  bcBodyDelete(b, 0);
}

// Covers where joints are placed in the ring, and that adding, removing and deleting treat a block
// as one unit whichever sub-joint is passed.
TEST(SimulationJoints, RingOrderByKey) {
  Bodies bodies(jointWorld(), 2);
  std::vector<_TBJoint*> js;
  for (int key : {5, 3, 0, 3}) {
    js.push_back(ball(bodies[0], bodies[1]));
    bcSimulationAddJoint(bodies.sim, js.back(), key);
  }
  // Keys ascend, and equal keys keep the order of adding. The ring grows as 5, then 3 5, then 0 3
  // 5, and the second 3 goes behind the first, which gives js[2], js[1], js[3], js[0].
  EXPECT_EQ(ringOf(bodies.sim), (std::vector<_TBJoint*>{js[2], js[1], js[3], js[0]}));
  EXPECT_EQ(bodies.sim->jointCount, 4);
  // Deleting a joint that is still in the simulation also unlinks it, so the count falls to 0
  // without separate removals.
  for (_TBJoint* j : js) bcJointDelete(j);
  EXPECT_EQ(bodies.sim->jointCount, 0);
  EXPECT_TRUE(ringOf(bodies.sim).empty());

  // A block at key 0 stands at the front last sub-joint first; at a key, in block order.
  _TBJoint* front = block(BJOINT_HINGE, 2, bodies[0], bodies[1]);
  _TBJoint* keyed = block(BJOINT_HINGE, 2, bodies[0], bodies[1]);
  // At key 0 each sub-joint is put at the very front in turn, so the later one ends up ahead of
  // the head.
  bcSimulationAddJoint(bodies.sim, front + 1, 0);
  bcSimulationAddJoint(bodies.sim, keyed, 4);
  EXPECT_EQ(ringOf(bodies.sim), (std::vector<_TBJoint*>{front + 1, front, keyed, keyed + 1}));

  // Adding and removing through a later sub-joint take the whole block: the second sub-joint of a sprung
  // prismatic with angle limits counts 4 by its own flags for a block of 3.
  const float g[10] = {1, 0, 0, 1, 0, 2, -0.5f, 0.5f, 1, 50};
  // The parameters hold the axis, the slide range 0 to 2, angles of -0.5 and 0.5, and the spring
  // values. Having angle limits is what makes this a block of 3.
  _TBJoint* prismatic = bcJointCreate(nullptr, bodies[0], bodies[1], nullptr, nullptr, BJOINTFLAG_ENABLED,
                                      BJOINT_SPRUNGPRISMATIC, g, nullptr);
  ASSERT_EQ(bJointGetNoof(prismatic), 3);
  ASSERT_EQ(bJointGetNoof(prismatic + 1), 4);
  bcSimulationAddJoint(bodies.sim, prismatic + 1, 7);
  // The count is of sub-joints: two hinges of 2 and this block of 3 make 7.
  EXPECT_EQ(bodies.sim->jointCount, 7);
  EXPECT_EQ(ringOf(bodies.sim),
            (std::vector<_TBJoint*>{front + 1, front, keyed, keyed + 1, prismatic, prismatic + 1, prismatic + 2}));
  // Removal returns what follows the block in the ring. Here that is the list end itself, cast to
  // a joint pointer, so a caller has to compare the result with jointList before using it as a
  // joint.
  EXPECT_EQ(bcSimulationRemoveJoint(bodies.sim, prismatic + 1), reinterpret_cast<_TBJoint*>(bodies.sim->jointList));
  EXPECT_EQ(bodies.sim->jointCount, 4);
  EXPECT_EQ(ringOf(bodies.sim), (std::vector<_TBJoint*>{front + 1, front, keyed, keyed + 1}));
  // The third sub-joint lost its simulation too, so the removal covered the complete block and not
  // just the record passed in.
  EXPECT_EQ(prismatic[2].simulation, nullptr);
  bcJointDelete(prismatic + 1);
  EXPECT_EQ(bcSimulationRemoveJoint(bodies.sim, front), keyed);
  // This block has already left the ring, so the deletion only releases it. The keyed hinge is
  // still linked, and its deletion brings the count from 2 to 0.
  bcJointDelete(front);
  bcJointDelete(keyed + 1);
  EXPECT_EQ(bodies.sim->jointCount, 0);
}

// Checks how adding a joint turns the simulation's general spring value into the joint's own,
// including the cases where the bodies have no inverse mass.
TEST(SimulationJoints, SpringConstants) {
  struct Case {
    int createFlags;
    float massA, massB;
    bool bodyB;
    float factor;  // of jointSpring
  };
  // Unless the simulation is created with undivided springs, the value is shared out over the
  // inverse masses: two bodies of mass 1 give 1 / (1 + 1) = 0.5.
  const Case cases[] = {
      {BSIMCREATE_UNDIVIDEDSPRINGS, 1, 1, true, 1.0f},
      {0, 1, 1, true, 0.5f},
      {0, 0, 0, true, 1.0f},  // no inverse mass to share it out: undivided
      {0, 0, 1, false, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.createFlags << " masses " << c.massA << ", " << c.massB);
    _TBSimulation* s = jointWorld(c.createFlags);
    _TBBody* a = bodyOf(sphereGeometry(0.5f, c.massA), nullptr, nullptr, c.massA ? BBODYFLAG_DYNAMIC : 0);
    _TBBody* b = c.bodyB ? bodyOf(sphereGeometry(0.5f, c.massB)) : nullptr;
    _TBJoint* j = ball(a, b);
    // Set before adding, because the spring constant is worked out when the joint joins the
    // simulation. With two masses of 1 the result is jointSpring * 0.5 * 2, which is jointSpring
    // again.
    j->springFactor = 2;
    bcSimulationAddJoint(s, j, 0);
    EXPECT_FLOAT_EQ(j->springConstant, s->jointSpring * c.factor * 2);
    // Damping takes neither the mass share nor the spring factor.
    EXPECT_FLOAT_EQ(j->damping, s->jointDamping);
    // With no inverse mass on either side, a plain division would be by zero; the constant has to
    // stay finite.
    EXPECT_TRUE(std::isfinite(j->springConstant));

    if (b) {  // a fast spring needs both bodies (tests/simulation/joint_forces_test.cpp)
      _TBSpring* fast = bJointCreateFastSpring(nullptr, a, b, nullptr, nullptr, 0, 0, 1, 0, 0, nullptr);
      bcSimulationAddJoint(s, reinterpret_cast<_TBJoint*>(fast), 0);
      // Fast springs are added through the same call but have a counter of their own, springCount.
      EXPECT_EQ(s->springCount, 1);
      EXPECT_TRUE(std::isfinite(fast->springConstant));
      bcSimulationRemoveJoint(s, reinterpret_cast<_TBJoint*>(fast));
      EXPECT_EQ(s->springCount, 0);
      // After removal the link is null, unlike the self-link of a newly created fast spring.
      EXPECT_EQ(fast->next, nullptr);
      bkHeapFree(fast);
    }

    bcJointDelete(j);
    bcBodyDelete(a, 0);
    if (b) bcBodyDelete(b, 0);
    bcSimulationDelete(s);
  }
}

// Follows the group numbers of bodies as joints connect and separate them. Each block has its own
// simulation, so the numbering starts again at 1.
TEST(SimulationJoints, JointGroups) {
  {
    // Joining groups 1 and 3 of three.
    Bodies bodies(jointWorld(), 6);
    std::vector<_TBJoint*> js;
    auto join = [&](int x, int y) {
      js.push_back(ball(bodies[x], bodies[y]));
      bcSimulationAddJoint(bodies.sim, js.back(), 0);
    };
    join(0, 1);
    join(2, 3);
    join(4, 5);
    // Each pair not yet in a group opens the next number, starting at 1.
    EXPECT_EQ(groups(bodies.all), (std::vector<int>{1, 1, 2, 2, 3, 3}));
    // Bodies 1 and 5 link the first and third groups. The merged group keeps the lower number, and
    // the count drops from 3 to 2.
    join(1, 5);
    EXPECT_EQ(groups(bodies.all), (std::vector<int>{1, 1, 2, 2, 1, 1}));
    EXPECT_EQ(bodies.sim->jointGroupCount, 2);
    for (_TBJoint* j : js) bcJointDelete(j);
  }
  {
    // The middle joint of a chain b1-b2-b3-b4.
    Bodies bodies(jointWorld(), 4);
    std::vector<_TBJoint*> js;
    for (int i = 0; i < 3; ++i) {
      js.push_back(ball(bodies[i], bodies[i + 1]));
      bcSimulationAddJoint(bodies.sim, js.back(), 0);
    }
    // Without the middle joint the chain falls into two halves. The first keeps number 1 and the
    // second gets the new number 2.
    bcJointDelete(js[1]);
    EXPECT_EQ(groups(bodies.all), (std::vector<int>{1, 1, 2, 2}));
    bcJointDelete(js[0]);
    bcJointDelete(js[2]);
  }
  {
    // One joint of a triangle: all three move to a new group.
    Bodies bodies(jointWorld(), 3);
    std::vector<_TBJoint*> js;
    for (int i = 0; i < 3; ++i) {
      // The modulo closes the loop: the joints are 0-1, 1-2 and 2-0.
      js.push_back(ball(bodies[i], bodies[(i + 1) % 3]));
      bcSimulationAddJoint(bodies.sim, js.back(), 0);
    }
    bcJointDelete(js[0]);
    // The other two joints still connect the three bodies, so they share one number, but it is now
    // 2 and not 1.
    EXPECT_EQ(groups(bodies.all), (std::vector<int>{2, 2, 2}));
    bcJointDelete(js[1]);
    bcJointDelete(js[2]);
  }
  {
    // The only joint of two bodies: both leave and higher numbers move down.
    Bodies bodies(jointWorld(), 4);
    _TBJoint* first = ball(bodies[0], bodies[1]);
    _TBJoint* second = ball(bodies[2], bodies[3]);
    bcSimulationAddJoint(bodies.sim, first, 0);
    bcSimulationAddJoint(bodies.sim, second, 0);
    bcJointDelete(first);
    // The bodies left without a joint go back to 0, and the remaining group moves from 2 down to
    // 1.
    EXPECT_EQ(groups(bodies.all), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(bodies.sim->jointGroupCount, 1);
    bcJointDelete(second);
    EXPECT_EQ(bodies.sim->jointGroupCount, 0);
  }
  {
    // A body joined to the world.
    Bodies bodies(jointWorld(), 1);
    // With no second body the joint ties the body to the world, and that alone is enough to give
    // it a group.
    _TBJoint* pin = ball(bodies[0], nullptr);
    bcSimulationAddJoint(bodies.sim, pin, 0);
    EXPECT_EQ(bodies[0]->jointGroup, 1);
    bcJointDelete(pin);
    EXPECT_EQ(bodies[0]->jointGroup, 0);
  }
}

// Creates one joint of each listed kind with both bodies present and compares its layout, then
// looks closer at limits, box axes and the suspension.
TEST(Joint, CreationTable) {
  _TBBody* a = bodyOf(sphereGeometry(0.5f, 1));
  _TBBody* b = bodyOf(sphereGeometry(0.5f, 1));
  // Serve as the anchors on bodies A and B in the table loop.
  const float x[4] = {1, 0, 0, 1}, y[4] = {0, 1, 0, 1};
  const float half = 1.5707964f;
  // Parameter blocks: directions first, then the floats of each kind.
  auto block4 = [](std::initializer_list<float> v) {
    std::vector<float> out(v);
    // Zero padding gives each non-empty block the same 17 floats, however few its kind needs.
    out.resize(17, 0.0f);
    return out;
  };
  // One kind with its parameters and expected layout. An empty g is passed on as a null pointer,
  // and free holds one freeAxes value for each sub-joint in block order.
  struct Case {
    const char* name;
    EBJointType type;
    std::vector<float> g;
    uint32_t flags;
    int count;
    std::vector<int> free;
    uint32_t headFlags;  // all present on the head
  };
  const Case cases[] = {
      {"ball and socket", BJOINT_BALLANDSOCKET, {}, 0, 1, {0}, 0x60002},
      {"limited ball and socket", BJOINT_LIMITEDBALLANDSOCKET,
       block4({0, 1, 0, 1, 0, 1, 0, 1, 0.5f, -0.25f, 0.25f}), 0, 1, {0}, 0x60006 | 0x18},
      {"perpendicular", BJOINT_PERPENDICULAR, {}, 0, 1, {2}, 0x128000},
      {"fixed direction", BJOINT_FIXEDDIRECTION, {}, 0, 1, {1}, 0x128000},
      {"fixed orientation", BJOINT_FIXEDORIENTATION, {}, 0, 2, {1, 2}, 0x128000},
      {"line", BJOINT_LINE, block4({0, 0, 1, 1, 2}), 0, 1, {1}, 0x20000},
      {"limited line", BJOINT_LIMITEDLINE,
       block4({0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 0.5f, FLT_MAX, FLT_MAX}), 0, 1, {1}, 0x20004 | 0x10},
      {"planar", BJOINT_PLANAR, block4({0, 1, 0, 1}), 0, 1, {2}, 0x20000},
      {"twistable planar", BJOINT_TWISTABLEPLANAR, block4({0, 1, 0, 1}), 0, 3, {2, 2, 2}, 0x20000},
      {"planar ball and socket", BJOINT_PLANARBALLANDSOCKET,
       block4({1, 0, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0.5f, 0.25f, 0.5f, FLT_MAX, FLT_MAX}), 0, 1, {2}, 0x60006},
      {"box", BJOINT_BOX, block4({1, 0, 0, 1, 0, 1, 0, 1, 1, 2, 3}), 0, 1, {3}, 0x20000},
      {"fixed", BJOINT_FIXED, {}, 0, 3, {0, 1, 2}, 0x60000},
      {"spring", BJOINT_SPRING, block4({0, 0, 1}), 0, 1, {0}, 0x28002},
      {"suspension", BJOINT_SUSPENSION, block4({0, 1, 0, 1, -1, 1, 50}), 0, 1, {1}, 0x20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _TBJoint* j = bcJointCreate(nullptr, a, b, x, y, int(c.flags | BJOINTFLAG_ENABLED), c.type,
                                c.g.empty() ? nullptr : c.g.data(), nullptr);
    ASSERT_NE(j, nullptr);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(bJointGetNoof(j + i), c.count);
      EXPECT_EQ(j[i].type, c.type);
      EXPECT_EQ((j[i].flags & BJOINTFLAG_HEAD) != 0, i == 0);
      EXPECT_EQ(j[i].freeAxes, c.free[size_t(i)]) << i;
    }
    // Only the listed bits have to be present; the head may carry others.
    EXPECT_EQ(j->flags & c.headFlags, c.headFlags);
    bcJointDelete(j);
  }

  // Twist limits (FLT_MAX, 1): none for the ball and socket, one for the line, which tests only the maximum.
  const float bs[11] = {0, 1, 0, 1, 0, 1, 0, 1, FLT_MAX, FLT_MAX, 1};
  // The last three floats are the cone angle and the twist minimum and maximum. An open minimum
  // drops the twist limit here even though the maximum is 1.
  _TBJoint* j = bcJointCreate(nullptr, a, b, nullptr, nullptr, 0, BJOINT_LIMITEDBALLANDSOCKET, bs, nullptr);
  EXPECT_EQ(j->twistLimit, nullptr);
  EXPECT_EQ(j->coneLimit, nullptr);
  EXPECT_EQ(j->twistRange, FLT_MAX);
  bcJointDelete(j);
  const float line[16] = {0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, FLT_MAX, FLT_MAX, 1};
  // For a line the slide limit comes first, so g[12] = 2 becomes axisLimits[2], followed by the
  // cone angle and the two twist angles.
  j = bcJointCreate(nullptr, a, b, nullptr, nullptr, 0, BJOINT_LIMITEDLINE, line, nullptr);
  ASSERT_NE(j->twistLimit, nullptr);
  EXPECT_TRUE(j->flags & BJOINTFLAG_TWISTLIMIT);
  expectVector(j->axes[0], 1, 0, 0);  // an axis along z pairs with x and y
  expectVector(j->axes[1], 0, 1, 0);
  EXPECT_EQ(j->axisLimits[2], 2.0f);
  bcJointDelete(j);

  // A cone of exactly a right angle keeps the within form; wider is kept from outside.
  for (float angle : {half, 2.0f}) {
    // The angle goes in as the cone parameter, and both twist angles are left open so that only
    // the cone limit is created.
    const float g[11] = {0, 1, 0, 1, 0, 1, 0, 1, angle, FLT_MAX, FLT_MAX};
    j = bcJointCreate(nullptr, a, b, nullptr, nullptr, 0, BJOINT_LIMITEDBALLANDSOCKET, g, nullptr);
    ASSERT_NE(j->coneLimit, nullptr);
    const float s = j->size;
    if (angle == half) {
      // Each limit point sits one joint size from the anchor, so the allowed angle becomes a chord
      // length: 2 * s * sin(angle / 2), about 1.414 * s at a right angle. The points have to stay
      // within that distance.
      EXPECT_EQ(j->coneLimit->keepWithin, 1);
      EXPECT_FLOAT_EQ(j->coneLimit->radius, 2 * s * std::sin(angle / 2));
      expectVector(j->coneLimit->pointA, 0, s, 0);
    } else {
      // Beyond a right angle point A flips to the opposite side and the points must stay apart
      // instead. The chord then spans the remaining angle, so the sine turns into a cosine: for
      // 2.0 the distance is 2 * s * cos(1), about 1.08 * s.
      EXPECT_EQ(j->coneLimit->keepWithin, 0);
      EXPECT_FLOAT_EQ(j->coneLimit->radius, 2 * s * std::cos(angle / 2));
      expectVector(j->coneLimit->pointA, 0, -s, 0);
    }
    bcJointDelete(j);
  }

  // A box with the radial flag has world axes whatever its axis parameters.
  const float box[11] = {0, 1, 0, 1, 0, 0, 1, 1, 1, 2, 3};
  j = bcJointCreate(nullptr, a, b, nullptr, nullptr, BJOINTFLAG_RADIAL, BJOINT_BOX, box, nullptr);
  expectVector(j->axes[0], 1, 0, 0);
  expectVector(j->axes[2], 0, 0, 1);
  EXPECT_EQ(j->axisLimits[1], 2.0f);
  bcJointDelete(j);
  // Without the radial flag the parameters count: y is the first axis, and the third is the cross
  // product of y and z, which is x.
  j = bcJointCreate(nullptr, a, b, nullptr, nullptr, 0, BJOINT_BOX, box, nullptr);
  expectVector(j->axes[0], 0, 1, 0);
  expectVector(j->axes[2], 1, 0, 0);
  bcJointDelete(j);

  // A suspension slides across its range from the middle, with linear friction 20 and angular 0.
  const float sus[7] = {0, 1, 0, 1, -1, 3, 50};
  // The range -1 to 3 has its middle at 1 and a half width of 2. The anchor therefore moves to y =
  // 1, and axisLimits[2] holds 2.
  j = bcJointCreate(nullptr, a, b, nullptr, nullptr, 0, BJOINT_SUSPENSION, sus, nullptr);
  EXPECT_EQ(j->linearFriction, 20.0f);
  EXPECT_EQ(j->angularFriction, 0.0f);
  EXPECT_FALSE(j->flags & BJOINTFLAG_FRICTIONLESS);
  expectVector(j->anchorA, 0, 1, 0);
  EXPECT_EQ(j->axisLimits[2], 2.0f);
  expectVector(j->forceAxis, 0, -1, 0);
  EXPECT_EQ(j->suspensionStiffness, 50.0f);
  bcJointDelete(j);
  bcBodyDelete(a, 0);
  bcBodyDelete(b, 0);
}

// Creates the kinds made of several sub-joints and compares the layout of each block, then checks
// the derived values of the sliding hinge, wheel and sprung prismatic.
TEST(Joint, HingePrismaticAndWheel) {
  _TBBody* a = bodyOf(sphereGeometry(0.5f, 1));
  _TBBody* b = bodyOf(sphereGeometry(0.5f, 1));
  const float anchorA[4] = {1, 0, 0, 1}, anchorB[4] = {-1, 0, 0, 1};
  auto params = [](std::initializer_list<float> v) {
    std::vector<float> out(v);
    out.resize(17, 0.0f);
    return out;
  };
  // FLT_MAX marks an angle as open. For the limited hinge one open angle is enough to leave out
  // the limit altogether.
  const float big = FLT_MAX;
  struct Case {
    const char* name;
    EBJointType type;
    std::vector<float> g;
    int count;
    std::vector<int> free;
    std::vector<uint32_t> angleFlags;  // BJOINTFLAG_ANGLELIMITS per sub-joint
    bool cone;
  };
  // The parameters decide the layout as well as the type. A wheel has 4 sub-joints only with both
  // a range and a spring: limits of (0, 0) or a spring of 0 bring it down to 3, and the (0, 0)
  // case also takes the head's free axis away.
  const Case cases[] = {
      {"hinge", BJOINT_HINGE, params({0, 0, 1, 1}), 2, {0, 1}, {0, 0}, false},
      {"limited hinge", BJOINT_LIMITEDHINGE, params({0, 0, 1, 1, -0.5f, 1}), 2, {0, 1}, {0x4, 0}, true},
      {"limited hinge, one angle open", BJOINT_LIMITEDHINGE, params({0, 0, 1, 1, big, 1}), 2, {0, 1}, {0, 0}, false},
      {"sprung hinge", BJOINT_SPRUNGHINGE, params({0, 0, 1, 1, -0.5f, 1, 0.25f, 100}), 3, {0, 1, 0}, {0x4, 0, 0},
       true},
      {"sliding hinge", BJOINT_SLIDINGHINGE, params({0, 0, 1, 1, 1, 0, 0, 1, 1, 3, -0.5f, 0.5f}), 2, {1, 0},
       {0x4, 0}, true},
      {"twisting hinge", BJOINT_TWISTINGHINGE,
       params({0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0.5f, -0.25f, 0.25f}), 2, {0, 2}, {0x4, 0x4}, true},
      {"prismatic", BJOINT_PRISMATIC, params({1, 0, 0, 1}), 3, {1, 1, 2}, {0, 0, 0}, false},
      {"limited prismatic", BJOINT_LIMITEDPRISMATIC, params({1, 0, 0, 1, 0, 2, -0.5f, 0.5f}), 2, {1, 1}, {0x4, 0},
       true},
      {"limited prismatic without angles", BJOINT_LIMITEDPRISMATIC, params({1, 0, 0, 1, 0, 2, big, big}), 3,
       {1, 1, 2}, {0, 0, 0}, false},
      {"sprung prismatic", BJOINT_SPRUNGPRISMATIC, params({1, 0, 0, 1, 0, 2, -0.5f, 0.5f, 1, 50}), 3, {1, 1, 0},
       {0x4, 0, 0x4}, true},
      {"sprung prismatic without angles", BJOINT_SPRUNGPRISMATIC, params({1, 0, 0, 1, 0, 2, big, big, 1, 50}), 4,
       {1, 1, 2, 0}, {0, 0, 0, 0}, false},
      {"wheel", BJOINT_WHEEL, params({1, 0, 0, 1, 0, 1, 0, 1, 0.25f, 0, -1, 1, 300}), 4, {1, 2, 1, 2},
       {0, 0, 0, 0}, false},
      {"wheel, limits (0, 0)", BJOINT_WHEEL, params({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 300}), 3, {0, 2, 1},
       {0, 0, 0}, false},
      {"wheel, no spring", BJOINT_WHEEL, params({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, -1, 1, 0}), 3, {1, 2, 1}, {0, 0, 0},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _TBJoint* j = bcJointCreate(nullptr, a, b, anchorA, anchorB, BJOINTFLAG_ENABLED, c.type, c.g.data(), nullptr);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(bJointGetNoof(j), c.count);
    for (int i = 0; i < c.count; ++i) {
      SCOPED_TRACE(i);
      // A later sub-joint may count otherwise by its own flags; its head gives the block's count.
      EXPECT_EQ(bJointGetHead(j + i), j);
      EXPECT_EQ(j[i].type, c.type);
      EXPECT_EQ((j[i].flags & BJOINTFLAG_HEAD) != 0, i == 0);
      EXPECT_EQ(j[i].freeAxes, c.free[size_t(i)]);
      EXPECT_EQ(j[i].flags & BJOINTFLAG_ANGLELIMITS, c.angleFlags[size_t(i)]);
      EXPECT_EQ(j[i].flags & BJOINTFLAG_CALLERSTORAGE, 0u);
    }
    EXPECT_EQ(j->coneLimit != nullptr, c.cone);
    // Deleting through the last sub-joint releases the whole block for each of these kinds.
    bcJointDelete(j + c.count - 1);
  }

  // The sliding hinge's slide limit is half its range about the anchors.
  std::vector<float> g = params({0, 0, 1, 1, 1, 0, 0, 1, 1, 4, -0.5f, 0.5f});
  // The range 1 to 4 is 3 wide, so the limit on either side of its middle is 1.5.
  _TBJoint* j = bcJointCreate(nullptr, a, b, anchorA, anchorB, 0, BJOINT_SLIDINGHINGE, g.data(), nullptr);
  EXPECT_EQ(j->axisLimits[2], 1.5f);
  EXPECT_EQ(j[1].followedHead, j);
  bcJointDelete(j);

  // The wheel: the suspension spring flags every sub-joint; limits (0, 0) leave no force axis.
  g = params({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, -1, 1, 300});
  // Floats 10 and 11 are the suspension limits and float 12 is the spring, which is stored in the
  // fourth sub-joint.
  j = bcJointCreate(nullptr, a, b, anchorA, anchorB, 0, BJOINT_WHEEL, g.data(), nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(j[i].flags & BJOINTFLAG_SUSPENSION);
  EXPECT_EQ(j[3].springConstant, 300.0f);
  expectVector(j->forceAxis, 0, 1, 0);
  ASSERT_NE(j->extra, nullptr);
  bcJointDelete(j);
  g = params({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 300});
  // The spring of 300 has no effect when the range is empty: neither the force axis nor the
  // suspension flag is set.
  j = bcJointCreate(nullptr, a, b, anchorA, anchorB, 0, BJOINT_WHEEL, g.data(), nullptr);
  expectVector(j->forceAxis, 0, 0, 0);
  EXPECT_FALSE(j->flags & BJOINTFLAG_SUSPENSION);
  bcJointDelete(j);
  g = params({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, -1, 1, 0});
  j = bcJointCreate(nullptr, a, b, anchorA, anchorB, 0, BJOINT_WHEEL, g.data(), nullptr);
  EXPECT_FALSE(j->flags & BJOINTFLAG_SUSPENSION);
  bcJointDelete(j);

  // The sprung prismatic's spring is the last sub-joint, without the head flag.
  g = params({1, 0, 0, 1, 0, 2, big, big, 1, 50});
  // Both angles are open, so the block has 4 sub-joints and the spring is at index 3.
  j = bcJointCreate(nullptr, a, b, anchorA, anchorB, 0, BJOINT_SPRUNGPRISMATIC, g.data(), nullptr);
  EXPECT_EQ(j[3].springConstant, 50.0f);
  EXPECT_TRUE(j[3].flags & BJOINTFLAG_FIXEDSPRING);
  EXPECT_EQ(j->axisLimits[2], 1.0f);
  // The anchor starts at x = 1 and moves by the middle of the range 0 to 2, which is 1 along the x
  // axis; half the range is the slide limit of 1.
  expectVector(j->anchorA, 2, 0, 0);
  bcJointDelete(j + 3);
  bcBodyDelete(a, 0);
  bcBodyDelete(b, 0);
}

// Deletes a simulation that still holds bodies and joints, and checks that what the caller owns
// survives it.
TEST(SimulationJoints, DeletingTheSimulation) {
  _TBSimulation* s = jointWorld();
  _TBBody* a = bodyOf(sphereGeometry(0.5f, 1));
  _TBBody* b = bodyOf(sphereGeometry(0.5f, 1));
  bcSimulationAddBody(s, a, nullptr, nullptr);
  bcSimulationAddBody(s, b, nullptr, nullptr);
  // One joint the caller keeps, one hinge the simulation owns and deletes with it.
  _TBJoint* kept = ball(a, b);
  const float axis[4] = {0, 0, 1, 1};
  _TBJoint* owned = bcJointCreate(nullptr, a, b, nullptr, nullptr,
                                  BJOINTFLAG_ENABLED | BJOINTFLAG_DELETEWITHSIMULATION, BJOINT_HINGE, axis, nullptr);
  bcSimulationAddJoint(s, kept, 0);
  bcSimulationAddJoint(s, owned, 0);
  // The simulation goes first here. It lets go of the kept joint and both bodies, which are
  // deleted afterwards, but the owned hinge is gone with it and must not be used or deleted again.
  bcSimulationDelete(s);
  EXPECT_EQ(kept->simulation, nullptr);
  bcJointDelete(kept);
  bcBodyDelete(a, 0);
  bcBodyDelete(b, 0);
}

// Checks that a joint's spring constant follows a change of mass only when bcBodySetMass is asked
// to update it by its last argument.
TEST(SimulationJoints, ANewMassSetsTheJointsSpringAgain) {
  Bodies bodies(jointWorld(), 3);
  _TBJoint* ab = ball(bodies[0], bodies[1]);
  _TBJoint* bc = ball(bodies[1], bodies[2]);
  bcSimulationAddJoint(bodies.sim, ab, 0);
  bcSimulationAddJoint(bodies.sim, bc, 0);
  const float k = bodies.sim->jointSpring;
  EXPECT_FLOAT_EQ(ab->springConstant, k / 2);
  bcBodySetMass(bodies[0], 0.5f, 0, 0);
  EXPECT_FLOAT_EQ(ab->springConstant, k / 2);  // not asked to
  bcBodySetMass(bodies[0], 0.5f, 0, 1);
  // Mass 0.5 has an inverse mass of 2, and the other body's is 1, so the spring is divided by 3.
  // The second joint doesn't touch the changed body and stays at half.
  EXPECT_FLOAT_EQ(ab->springConstant, k / 3);
  EXPECT_FLOAT_EQ(bc->springConstant, k / 2);
  bcJointDelete(ab);
  bcJointDelete(bc);
}

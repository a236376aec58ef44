// The joint node: its record (angle limits, flags, the planar types' first
// axis), the joint it makes between the named objects' bodies or with the
// world, its type's parameter block, the switch between constraint rows and
// soft forces by the camera's distance, and the bad axis numbers it refuses.
#include <cfloat>
#include <cmath>

#include "framework/CFCamera.h"
#include "simnode_fixture.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/nodes/CFWorldNodeJoint.h"
#include "simulation/systems/simulation_system.h"
#include "tests/simulation/systems/system_fixture.h"

namespace simnode {
namespace {

using tools::WorldJointRecord;
using tools::WorldNode;

// The node's own position becomes the joint's anchor A, while anchor B comes from the record.
// Moving x, y or z therefore shifts only the A side.
WorldNode jointNode(const std::string& name, const WorldJointRecord& r, float x = 0, float y = 0, float z = 0) {
  WorldNode n;
  n.keyword = "joint";
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  n.record.placement.position[1] = y;
  n.record.placement.position[2] = z;
  n.own.joint(r);
  return n;
}

// A null name is stored as crc 0, which the joint node takes as the world. Anchors, angles and
// switches keep the record's defaults until a test sets them.
WorldJointRecord between(const char* a, const char* b, int type = 0) {
  WorldJointRecord r;
  r.type = type;
  r.nodeA = a ? tools::worldNameCrc(a) : 0;
  r.nodeB = b ? tools::worldNameCrc(b) : 0;
  return r;
}

// Tests fill a record and hand it to build, which loads it in a world of fixed layout. The
// expected anchors below are worked out from those positions, so moving A, B or the default joint
// height changes them.
struct JointNodeTest : SimNodeTest {
  /// A simulation node over box A at the origin, box B at (0, 3, 0) and the joint node at (0, 1, 0).
  CFWorldNodeJoint* build(const WorldJointRecord& r, float jointY = 1.0f, float jointX = 0.0f, int method = 0) {
    const char* name = "Joint";
    tools::WorldSimBodyClass box;
    tools::WorldSimulationRecord sr;
    sr.method = method;
    sr.maxJoints = 4;
    WorldNode physics = simulationNode("Physics", sr);
    physics.children = {bodyNode("A", box, 0, 0, 0), bodyNode("B", box, 0, 3, 0), jointNode(name, r, jointX, jointY, 0)};
    // Null means that the load failed or that the node found is not a joint, so callers assert on
    // the result before using it. A node that loads but makes no joint is still returned.
    if (!load({{physics}})) return nullptr;
    CFWorldNode* n = node(name);
    return n && n->type == FNODETYPE_JOINT ? static_cast<CFWorldNodeJoint*>(n) : nullptr;
  }
};

TEST_F(JointNodeTest, TheRecordGivesAnglesFlagsAndTheBreakForce) {
  WorldJointRecord r = between("A", "B", 6);
  // Angles are given in degrees and work in pairs. A pair of two zeros means no limit and is
  // stored as FLT_MAX, while the second pair becomes radians: 30 gives 0.5235988 and 45 gives
  // 0.78539819.
  r.angles[0] = 0.0f, r.angles[1] = 0.0f, r.angles[2] = 30.0f, r.angles[3] = 45.0f;
  r.enabled = 1, r.rows = 0, r.limitRows = 3, r.breakable = 1, r.worldAxes = 1, r.radial = 1;
  r.breakForce = 250.0f;
  r.activationDistance = 10.0f;
  // Each slot gets a different value, so a shifted index would show. Slot 9 holds 9.5, which must
  // also arrive as the joint's motor torque.
  for (int k = 0; k < 10; ++k) r.parameters[k] = float(k) + 0.5f;
  CFWorldNodeJoint* j = build(r);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->angles[0], FLT_MAX);
  EXPECT_EQ(j->angles[1], FLT_MAX);
  EXPECT_EQ(j->angles[2], 0.5235988f);
  EXPECT_EQ(j->angles[3], 0.78539819f);
  // 0x7C000000 is bits 26 to 30, five bits for the five switches set in the record. The sixth,
  // rows, is 0 and appears on the joint as BJOINTFLAG_NOROWS.
  EXPECT_EQ(j->jointNodeFlags, 0x7C000000u);
  EXPECT_EQ(j->breakForce, 250.0f);
  EXPECT_EQ(j->activationDistance, 10.0f);
  EXPECT_TRUE(j->pollingFlags & FPOLL_UPDATE);
  EXPECT_EQ(j->parameters[9], 9.5f);
  EXPECT_EQ(j->nodeA, node("A"));
  EXPECT_EQ(j->nodeB, node("B"));
  ASSERT_NE(j->joint, nullptr);
  const uint32_t flags = j->joint->flags;
  EXPECT_TRUE(flags & BJOINTFLAG_ENABLED);
  EXPECT_TRUE(flags & BJOINTFLAG_NOROWS);
  EXPECT_TRUE(flags & BJOINTFLAG_LIMITROWS);
  EXPECT_TRUE(flags & BJOINTFLAG_RADIAL);
  EXPECT_TRUE(j->joint->breakFlags & BJOINTBREAK_MAXFORCE);
  // The joint keeps the square of the break force. 250 squared is 62500, which a float holds
  // exactly, so an exact comparison works.
  EXPECT_EQ(j->joint->maxForceSquared, 250.0f * 250.0f);
  EXPECT_EQ(j->joint->motorTorque, 9.5f);
  EXPECT_EQ(j->joint->simulation, static_cast<_TBSimulation*>(simulation("Physics")));

  // Without an activation distance Update never runs, and a joint of rows only has no 0x8000.
  WorldJointRecord plain = between("A", "B", 5);
  plain.angles[0] = 10.0f;  // one of the pair given keeps both
  CFWorldNodeJoint* p = build(plain);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->pollingFlags & FPOLL_UPDATE);
  EXPECT_FLOAT_EQ(p->angles[0], 0.17453292f);
  // A zero next to a given angle is a real limit of 0 and must not turn into FLT_MAX. Only a pair
  // of two zeros does.
  EXPECT_EQ(p->angles[1], 0.0f);
  ASSERT_NE(p->joint, nullptr);
  EXPECT_FALSE(p->joint->flags & BJOINTFLAG_NOROWS);
  EXPECT_EQ(p->joint->breakFlags & BJOINTBREAK_BREAKABLE, 0u);
}

TEST_F(JointNodeTest, PlanarTypesReplaceTheirFirstAxisNumber) {
  struct Case {
    int type;
    int first, second;
    int expected;
  };
  // In the type 16 rows the first number becomes the axis that neither number names: 0 and 1 give
  // 2. The type 17 rows turn 1, 1 into 0 and 0, 0 into 3, and type 5 keeps what it was given.
  const Case cases[] = {
      {16, 1, 2, 0}, {16, 0, 1, 2}, {16, 2, 0, 1}, {17, 1, 1, 0}, {17, 0, 0, 3}, {5, 1, 2, 1}, {5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " axes " << c.first << ", " << c.second);
    WorldJointRecord r = between("A", "B", c.type);
    r.axes[0] = c.first, r.axes[1] = c.second, r.axes[2] = 2;
    CFWorldNodeJoint* j = build(r);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->axisIndex[0], c.expected);
    // Only the first number is replaced; the second must come through as the record has it.
    EXPECT_EQ(j->axisIndex[1], c.second);
    EXPECT_NE(j->joint, nullptr);
  }
}

TEST_F(JointNodeTest, ALineMovesAnchorAHalfwayAlongItsAxis) {
  WorldJointRecord r = between("A", "B", 11);
  r.parameters[0] = 2.0f, r.parameters[3] = 0.0f;
  CFWorldNodeJoint* j = build(r);
  ASSERT_NE(j, nullptr);
  ASSERT_NE(j->joint, nullptr);
  // The node at (0, 1, 0) less A's position, plus 1 along e2 (y).
  EXPECT_FLOAT_EQ(j->joint->anchorA[0], 0.0f);
  EXPECT_FLOAT_EQ(j->joint->anchorA[1], 2.0f);
  EXPECT_FLOAT_EQ(j->joint->anchorA[2], 0.0f);
  // The limit is half the length in parameter 0: 2.0 / 2 = 1. Anchor A moves by the same half, so
  // its y is 1 - 0 + 1 = 2.
  EXPECT_FLOAT_EQ(j->joint->axisLimits[2], 1.0f);
  EXPECT_FLOAT_EQ(j->joint->forceAxis[1], 1.0f);
  // Anchor B is the record's, less B's position.
  EXPECT_FLOAT_EQ(j->joint->anchorB[1], -3.0f);
}

// With no body A there is no position to subtract, so anchor A stays in world space at the node's
// height of 1. Anchor B is relative to its body: 3.5 - 3 = 0.5.
TEST_F(JointNodeTest, WithoutNodeATheJointHoldsBToTheWorldAtTheNode) {
  WorldJointRecord r = between(nullptr, "B", 0);
  r.anchorB[1] = 3.5f;
  CFWorldNodeJoint* j = build(r);
  ASSERT_NE(j, nullptr);
  ASSERT_NE(j->joint, nullptr);
  EXPECT_EQ(j->nodeA, nullptr);
  EXPECT_EQ(j->joint->bodyA, nullptr);
  EXPECT_EQ(j->joint->bodyB, object("B")->body);
  EXPECT_FLOAT_EQ(j->joint->anchorA[1], 1.0f);
  EXPECT_FLOAT_EQ(j->joint->anchorB[1], 0.5f);
}

TEST_F(JointNodeTest, EachTypeGetsItsBlockOrNoJoint) {
  struct Case {
    int type;
    bool made;
  };
  const Case cases[] = {{0, true},  {1, true},  {4, true},  {5, true},  {6, true},  {7, true},  {11, true},
                        {12, true}, {16, true}, {17, true}, {18, true}, {19, true}, {20, true}, {2, false},
                        {3, false}, {8, false}, {13, false}, {21, false}, {23, false}, {24, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // bJointSize is a global. It is set to a value other than the record's 0.75 so that the check
    // after build can tell whether making the joint, or refusing to, left it changed.
    bJointSize = 0.25f;
    WorldJointRecord r = between("A", "B", c.type);
    r.jointSize = 0.75f;
    // Both angle pairs and the first three parameters are filled for every type, so a missing
    // joint comes from the type number and not from an empty record.
    r.angles[0] = -20.0f, r.angles[1] = 20.0f, r.angles[2] = 15.0f, r.angles[3] = 25.0f;
    r.parameters[0] = 1.0f, r.parameters[1] = 0.5f, r.parameters[2] = 0.5f;
    CFWorldNodeJoint* j = build(r);
    ASSERT_NE(j, nullptr);
    // A type without a block still gives a loaded node; only its joint stays null.
    EXPECT_EQ(j->joint != nullptr, c.made);
    EXPECT_EQ(bJointSize, 0.25f);
    if (c.made) {
      EXPECT_EQ(bJointGetHead(j->joint)->type, c.type);
    }
  }
}

TEST_F(JointNodeTest, ANamedNodeWithoutABodyMakesNoJoint) {
  CFWorldNodeJoint* j = build(between("A", "Physics", 0));
  // Physics is a real node but has no body. The pointer is kept and no joint is made, rather than
  // one that ties A to the world.
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->nodeB, node("Physics"));
  EXPECT_EQ(j->joint, nullptr);
  // A name that finds no node is the world.
  j = build(between("A", "Nowhere", 0));
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->nodeB, nullptr);
  ASSERT_NE(j->joint, nullptr);
  EXPECT_EQ(j->joint->bodyB, nullptr);
}

TEST_F(JointNodeTest, BadAxisNumbersAreRefusedWithALogLine) {
  struct Case {
    int axes[3];
    const char* log;  // null: accepted
  };
  // 3 is accepted in any place. 256 would pass as 0 if it were cut to a byte before the check, and
  // the last row tries the lowest int, so the whole number has to be tested.
  const Case cases[] = {
      {{0, 1, 2}, nullptr},
      {{0, 1, 3}, nullptr},
      {{3, 3, 3}, nullptr},
      {{0, 4, 2}, "axis number 4 is not 0, 1, 2 or 3"},
      {{-1, 1, 2}, "axis number -1 is not 0, 1, 2 or 3"},
      {{0, 1, 256}, "axis number 256 is not 0, 1, 2 or 3"},
      {{0, 1, int(0x80000000u)}, "axis number -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axes[0] << ", " << c.axes[1] << ", " << c.axes[2]);
    WorldJointRecord r = between("A", "B", 5);
    for (int k = 0; k < 3; ++k) r.axes[k] = c.axes[k];
    CFWorldNodeJoint* j = nullptr;
    // The build runs inside the capture because the refusal is logged while the world loads. The
    // node itself must still come back, without a joint.
    const std::string log = LogOf([&] { j = build(r); });
    ASSERT_NE(j, nullptr);
    if (c.log) {
      EXPECT_NE(log.find(c.log), std::string::npos) << log;
      EXPECT_EQ(j->joint, nullptr);
    } else {
      EXPECT_EQ(log.find("axis number"), std::string::npos) << log;
      ASSERT_NE(j->joint, nullptr);
    }
  }
}

TEST_F(JointNodeTest, TheCameraDistanceSwitchesBetweenRowsAndSoftForces) {
  WorldJointRecord r = between("A", "B", 0);
  r.activationDistance = 10.0f;
  CFWorldNodeJoint* j = build(r);
  ASSERT_NE(j, nullptr);
  ASSERT_NE(j->joint, nullptr);
  CFCamera camera;
  struct Row {
    float x;
    bool soft;
  };
  fCurrentCamera = &camera;
  // The camera is level with the node, so x is the distance. The rows alternate to make each
  // Update change the flag, and 10 itself already counts as far: soft forces start at the
  // activation distance, not beyond it.
  for (const Row& row : {Row{9.0f, false}, Row{11.0f, true}, Row{0.0f, false}, Row{10.0f, true}}) {
    SCOPED_TRACE(row.x);
    camera.transform->position[0] = row.x;
    camera.transform->position[1] = 1.0f;
    j->Update();
    EXPECT_EQ((j->joint->flags & BJOINTFLAG_NOROWS) != 0, row.soft);
  }
  // Without a camera the joint keeps what it has.
  fCurrentCamera = nullptr;
  // At distance 0 a current camera would bring the rows back. The flag stays soft from the last
  // row, which shows that Update leaves the joint alone when there is no camera.
  camera.transform->position[0] = 0.0f;
  j->Update();
  EXPECT_TRUE(j->joint->flags & BJOINTFLAG_NOROWS);
}

TEST_F(JointNodeTest, ShutdownTakesTheJointOutOfItsSimulation) {
  CFWorldNodeJoint* j = build(between("A", "B", 0));
  ASSERT_NE(j, nullptr);
  ASSERT_NE(j->joint, nullptr);
  CFWorldNodeSimulation* s = simulation("Physics");
  EXPECT_EQ(s->jointCount, 1);
  // PreShutdown unlinks the joint from the simulation but does not delete it, since the joint is
  // still read on the next line.
  j->PreShutdown(0);
  EXPECT_EQ(j->joint->simulation, nullptr);
  EXPECT_EQ(s->jointCount, 0);
}

TEST_F(JointNodeTest, ABallAndSocketSwingsBAboutThePivot) {
  // B swings from the world at (2, 4, 0), 2.236 from its centre, solved as rows (method 1), while A falls free.
  WorldJointRecord r = between(nullptr, "B", 0);
  r.anchorB[0] = 2.0f;
  r.anchorB[1] = 4.0f;
  // Node and anchor B are both at (2, 4), so the anchors start together. B's centre at (0, 3) is
  // sqrt(2 * 2 + 1 * 1) = 2.236 away, and that distance must hold through all 240 steps.
  CFWorldNodeJoint* j = build(r, 4.0f, 2.0f, 1);
  ASSERT_NE(j, nullptr);
  ASSERT_NE(j->joint, nullptr);
  CFWorldNodeSimulation* s = simulation("Physics");
  float lowest = 1e30f, farthest = 0.0f;
  for (int i = 0; i < 240; ++i) {
    bcSimulationStep(s, 1.0f / 60, int(BSIMRUN_KEEPFLAGS), int(s->solverOptions), 0);
    float p[4];
    bcBodyGetPosition(object("B")->body, p, BBODYPOS_ORIGIN);
    const float d = std::sqrt((p[0] - 2) * (p[0] - 2) + (p[1] - 4) * (p[1] - 4) + p[2] * p[2]);
    EXPECT_NEAR(d, 2.236f, 0.02f) << i;
    lowest = std::fmin(lowest, p[1]);
    farthest = std::fmax(farthest, p[0]);
  }
  EXPECT_NEAR(lowest, 4.0f - 2.236f, 0.05f);  // it passes under the pivot
  // B starts 2 to the left of the pivot, so a swing without loss would reach x = 4 on the other
  // side. The bound of 3.5 leaves room for damping and step error.
  EXPECT_GT(farthest, 3.5f);                  // and swings out to the far side
  float p[4];
  bcBodyGetPosition(object("A")->body, p, BBODYPOS_ORIGIN);
  EXPECT_LT(p[1], -5.0f);
}

TEST_F(JointNodeTest, ASystemObjectGivesTheMemberOfItsKey) {
  // A system object whose system is three spheres keyed 0xB0D1 to 0xB0D3 (records 1 to 3).
  systemtest::DataPtr data = systemtest::decode(systemtest::chain(3));
  ASSERT_NE(data, nullptr);
  struct Case {
    const char* name;
    uint32_t key;
    int member;
  };
  // Key 0 and a key that no member has both fall back to member 0; only a matching key picks
  // another one.
  const Case cases[] = {{"key 0", 0, 0}, {"the second's key", 0xB0D2u, 1}, {"a key of none", 0x1234u, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldSimObjectRecord rig;
    rig.kind = 1;
    WorldNode system;
    system.keyword = "simulation_object";
    system.name = "Rig";
    system.own.simulationObject(rig);
    WorldJointRecord r = between("Rig", "B", 0);
    r.bodyKeyA = c.key;
    WorldNode physics = simulationNode("Physics");
    tools::WorldSimBodyClass box;
    physics.children = {system, bodyNode("B", box, 0, 3, 0), jointNode("Joint", r, 0, 5, 0)};
    ASSERT_TRUE(load({{physics}}));
    auto* j = static_cast<CFWorldNodeJoint*>(node("Joint"));
    CFWorldNodeSimulationObject* o = object("Rig");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(j->nodeA, o);
    // A named object without a body gives no joint at load, so CreateJoint has to be called again
    // once the system exists.
    EXPECT_EQ(j->joint, nullptr);  // no system yet
    _TBSimulationSystem* s = bcSystemCreate(nullptr, data.get(), 0, 1, nullptr, 0, o, 1);
    ASSERT_NE(s, nullptr);
    bcSimulationAddSystem(simulation("Physics"), s, nullptr, nullptr);
    // The handle must point at the system's lead body before CreateJoint runs, because this is how
    // the object comes to have a body.
    o->bodyHandle = &s->leadBody;
    j->CreateJoint(world);
    ASSERT_NE(j->joint, nullptr);
    EXPECT_EQ(j->joint->bodyA, s->bodies[c.member]);
    EXPECT_EQ(j->joint->bodyB, object("B")->body);
    // Order matters here: the joint refers to a member body and the handle points into the system,
    // so both are cleared before the system is deleted. Nulling j->joint keeps the node from
    // holding a deleted joint.
    bcJointDelete(j->joint);
    j->joint = nullptr;
    o->bodyHandle = &o->body;
    bcSystemDelete(s);
  }
}

TEST_F(JointNodeTest, AReplicaTakesTheValuesButNoJoint) {
  WorldJointRecord r = between("A", "B", 6);
  r.angles[2] = 30.0f;
  r.breakable = 1;
  r.breakForce = 12.0f;
  r.activationDistance = 4.0f;
  r.axes[0] = 2, r.axes[1] = 0, r.axes[2] = 1;
  r.parameters[9] = 3.0f;
  CFWorldNodeJoint* j = build(r);
  ASSERT_NE(j, nullptr);
  char suffix[] = "_copy";
  CFWorldNode* c = j->ReplicateNode(j, j->sector, FWORLDNODEATTACH_SIBLING, suffix, 0, 0);
  ASSERT_NE(c, nullptr);
  auto* copy = static_cast<CFWorldNodeJoint*>(c);
  EXPECT_EQ(copy->joint, nullptr);
  // The crcs are copied but the node pointers are not, so the replica knows its names without
  // being bound to the original's objects.
  EXPECT_EQ(copy->nodeA, nullptr);
  EXPECT_EQ(copy->nodeCrcA, j->nodeCrcA);
  EXPECT_EQ(copy->nodeCrcB, j->nodeCrcB);
  EXPECT_EQ(copy->jointType, j->jointType);
  EXPECT_EQ(copy->jointNodeFlags, j->jointNodeFlags);
  EXPECT_EQ(copy->breakForce, 12.0f);
  EXPECT_EQ(copy->activationDistance, 4.0f);
  EXPECT_EQ(copy->axisIndex[0], 2);
  // The stored radians are copied as they are; converting them from degrees a second time would
  // break this equality.
  EXPECT_EQ(copy->angles[2], j->angles[2]);
  EXPECT_EQ(copy->parameters[9], 3.0f);
}

TEST_F(JointNodeTest, AStructureGivesNodesKeysTypeFlagsSizeAndTorque) {
  CFWorldNodeJoint* j = build(between("A", "B", 0));
  ASSERT_NE(j, nullptr);
  // The first five numbers all differ, so swapped fields would show. The last value, 7, is the
  // torque and lands in parameter 9, the slot that feeds the motor torque.
  TFJointNodeStructure s{1, 2, 3, 4, 5, FJOINTNODE_ROWS, 0.5f, 7.0f};
  j->InitialiseFromStructure(&s);
  EXPECT_EQ(j->nodeCrcA, 1u);
  EXPECT_EQ(j->nodeCrcB, 2u);
  EXPECT_EQ(j->bodyKeyA, 3u);
  EXPECT_EQ(j->bodyKeyB, 4u);
  EXPECT_EQ(j->jointType, BJOINT_HINGE);
  EXPECT_EQ(j->jointNodeFlags, FJOINTNODE_ROWS);
  EXPECT_EQ(j->jointSize, 0.5f);
  EXPECT_EQ(j->parameters[9], 7.0f);
  // A null structure leaves the node's values as they were.
  j->InitialiseFromStructure(nullptr);
  EXPECT_EQ(j->nodeCrcA, 1u);
}

}  // namespace
}  // namespace simnode

// Pose preparation: world matrix and view test, the full and fast node
// passes (motion node, "no prep", scale, skinning palette), the spring of
// "actor physics" nodes, single-node preparation and the look-at.
#include <cmath>
#include <cstring>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace actorfix;

// Builds small actors in memory, poses their node instances by hand, prepares them and compares
// the resulting matrices, visibility, skinning palette and look-at turns with values worked out
// beforehand. Tests that must hold for both node passes loop over flags 0, which takes the full
// pass, and BACTORINST_NOSCALE, which takes the fast one. Poses are written first and show up in
// the matrices only after a prepare call. Instances made through instanceOf are freed before the
// base fixture tears down. The spring tests extend this fixture and carry state from one prepare
// to the next in the node itself.
struct ActorPrepTest : ActorTest {
  std::vector<_TBActorInstance*> instances;
  void TearDown() override {
    for (_TBActorInstance* i : instances) baFreeActorInstance(i);
    ActorTest::TearDown();
  }
  // A failed init returns null and is not recorded, so TearDown frees only instances that exist. A
  // record passed as own must live until TearDown, which rules out a local of the test body.
  _TBActorInstance* instanceOf(_TBActor* a, unsigned flags = 0, _TBActorInstance* own = nullptr) {
    _TBActorInstance* i = bInitActorInstance(own, a, 2, flags, __FILE__, __LINE__);
    if (i) instances.push_back(i);
    return i;
  }
  // The result is used unchecked by the tests, so the name has to be one that the loaded recipe
  // contains.
  _TBActorNodeInstance* nodeOf(_TBActorInstance* i, const char* name) {
    return baFindNodeByCRC(i->nodes, tools::nameCrc(name));
  }
};

void setPosition(_TBActorNodeInstance* n, float x, float y, float z) {
  n->position[0] = x;
  n->position[1] = y;
  n->position[2] = z;
  n->position[3] = 1;
}

// A point of a node's space in world space.
void worldOf(const _TBActorInstance* inst, const float m[4][4], const float* local, float* out) {
  float world[4][4];
  // The node's matrix acts first and the instance's world matrix second. The w of 1 in the point
  // lets both translations apply.
  bmGCMatMultiply44(world, inst->worldMatrix, m);
  const float p[4] = {local[0], local[1], local[2], 1};
  bmGCMatMultiplyVector2(out, world, p);
}

float distance(const float* a, const float* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// body ─ motion ─ hips ─ leg
//      └ arm
tools::ActrActor walker() {
  tools::ActrActor a;
  tools::ActrNode body = node("body");
  tools::ActrNode motion = node("motion");
  tools::ActrNode hips = node("hips");
  hips.children.push_back(node("leg"));
  motion.children.push_back(hips);
  body.children.push_back(motion);
  body.children.push_back(node("arm"));
  a.roots.push_back(body);
  // The box reaches one unit each way, so moving the instance to z = 100 or z = -100 puts all of
  // it on one side of the camera.
  a.boxMin[0] = a.boxMin[1] = a.boxMin[2] = -1;
  a.boxMax[0] = a.boxMax[1] = a.boxMax[2] = 1;
  return a;
}

TEST_F(ActorPrepTest, AChildOfTheMotionNodeIsPlacedRelativeToTheActorInBothPasses) {
  _TBActor* a = load(walker());
  ASSERT_NE(a, nullptr) << log;
  for (unsigned flags : {0u, unsigned(BACTORINST_NOSCALE)}) {
    _TBActorInstance* inst = instanceOf(a, flags);
    ASSERT_NE(inst, nullptr);
    // Ordinary chaining would put hips at x = 1 + 10 = 11, where motion itself ends up. Its
    // expected x is 0 because a child of the motion node starts again from the actor's origin, and
    // leg then chains from hips as usual to (0, 1, 2).
    setPosition(nodeOf(inst, "body"), 1, 0, 0);
    setPosition(nodeOf(inst, "motion"), 10, 0, 0);
    setPosition(nodeOf(inst, "hips"), 0, 1, 0);
    setPosition(nodeOf(inst, "leg"), 0, 0, 2);
    baPrepActorInstance(inst, 1);
    const _TBActorNodeInstance* hips = nodeOf(inst, "hips");
    EXPECT_FLOAT_EQ(hips->objectMatrix[3][0], 0) << flags;
    EXPECT_FLOAT_EQ(hips->objectMatrix[3][1], 1) << flags;
    const _TBActorNodeInstance* leg = nodeOf(inst, "leg");
    EXPECT_FLOAT_EQ(leg->objectMatrix[3][1], 1) << flags;
    EXPECT_FLOAT_EQ(leg->objectMatrix[3][2], 2) << flags;
    EXPECT_FLOAT_EQ(nodeOf(inst, "motion")->objectMatrix[3][0], 11) << flags;
  }
}

TEST_F(ActorPrepTest, ScaleAndAdditionalTransformsShapeTheFullPass) {
  _TBActor* a = load(walker());
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  _TBActorNodeInstance* body = nodeOf(inst, "body");
  _TBActorNodeInstance* arm = nodeOf(inst, "arm");
  body->scale[0] = body->scale[1] = body->scale[2] = 2;
  setPosition(arm, 1, 0, 0);
  const float extra[4] = {0, 3, 0, 1};
  // The extra offset joins the node's own position before the parent's scale applies: body's scale
  // of 2 turns (1, 0, 0) + (0, 3, 0) into (2, 6, 0).
  baSetAdditionalNodePosition(arm, extra, inst);
  // Instance scale enters the world matrix only. The arm's object-space y therefore stays 6 and
  // does not become 24.
  inst->scale[1] = 4;
  baPrepActorInstance(inst, 1);
  // The parent's scale stretches the child's offset but not the child itself.
  EXPECT_FLOAT_EQ(arm->objectMatrix[3][0], 2);
  EXPECT_FLOAT_EQ(arm->objectMatrix[3][1], 6);
  EXPECT_FLOAT_EQ(arm->objectMatrix[0][0], 1);
  EXPECT_FLOAT_EQ(body->objectMatrix[0][0], 2);
  EXPECT_FLOAT_EQ(body->unscaledObjectMatrix[0][0], 1);
  EXPECT_FLOAT_EQ(inst->worldMatrix[1][1], 4);
  EXPECT_FLOAT_EQ(inst->unscaledWorldMatrix[1][1], 1);
}

TEST_F(ActorPrepTest, NoPrepNodesKeepTheirMatrixUnlessEveryNodeIsAsked) {
  _TBActor* a = load(walker());
  ASSERT_NE(a, nullptr) << log;
  for (unsigned flags : {0u, unsigned(BACTORINST_NOSCALE)}) {
    _TBActorInstance* inst = instanceOf(a, flags);
    ASSERT_NE(inst, nullptr);
    _TBActorNodeInstance* arm = nodeOf(inst, "arm");
    setPosition(arm, 5, 0, 0);
    arm->flags |= BNODEINST_NOPREP;
    baPrepActorInstance(inst, 1);
    // The arm has not been prepared since init, so 0 is still its starting translation and not a
    // computed one.
    EXPECT_FLOAT_EQ(arm->objectMatrix[3][0], 0) << flags;
    // The no-prep flag stays set on the arm; the instance flag alone overrides it.
    inst->flags |= BACTORINST_UPDATEALL;
    baPrepActorInstance(inst, 1);
    EXPECT_FLOAT_EQ(arm->objectMatrix[3][0], 5) << flags;
  }
}

TEST_F(ActorPrepTest, FlagsZeroSetsOnlyTheWorldMatrixAndVisibility) {
  _TBActor* a = load(walker());
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  setPosition(nodeOf(inst, "arm"), 5, 0, 0);
  inst->position[2] = 100;  // in front of the default camera
  // Set by hand so that the check below shows the prepare call clearing it, even when the nodes
  // are skipped.
  inst->flags |= BACTORINST_WTOOVALID;
  baPrepActorInstance(inst, 0);
  EXPECT_FLOAT_EQ(inst->worldMatrix[3][2], 100);
  EXPECT_FLOAT_EQ(nodeOf(inst, "arm")->objectMatrix[3][0], 0);
  EXPECT_FALSE(inst->flags & BACTORINST_WTOOVALID);
  EXPECT_EQ(inst->visibility, 1);
  inst->position[2] = -100;  // behind it
  baPrepActorInstance(inst, 0);
  EXPECT_EQ(inst->visibility, 0);
}

TEST_F(ActorPrepTest, TheFastPassMarksTheInstanceWithoutTakingItsRecord) {
  _TBActor* a = load(walker());
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance own;
  // Calls init directly instead of instanceOf, because TearDown would otherwise free a record on
  // this test's stack after it has gone out of scope.
  ASSERT_NE(bInitActorInstance(&own, a, 2, BACTORINST_NOSCALE, __FILE__, __LINE__), nullptr);
  baFastPrepActorInstance(&own, 1);
  EXPECT_TRUE(own.flags & BACTORINST_FASTPREP);
  EXPECT_FALSE(own.flags & BACTORINST_DYNAMIC);
  baFreeActorInstance(&own);  // frees the node block only: the record is ours (the sanitizer would see a free)
  EXPECT_EQ(own.nodes, nullptr);
  EXPECT_EQ(own.actor, a);
}

TEST_F(ActorPrepTest, BonesWriteTheirPaletteEntryAsBindThenObjectTransposed) {
  tools::ActrActor r;
  r.skinMatrixCount = 2;
  tools::ActrNode root = node("root");
  tools::ActrNode bone = node("bone", BACTORNODE_BONE);
  // Matrices here keep their translation in row 3, hence the -2 at index 13. The bound point (1,
  // 2, 0) becomes (1, 0, 0) in the bone's space.
  bone.bind = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1};  // actor to bone: down 2
  bone.skinIndex = 1;
  root.children.push_back(bone);
  r.roots.push_back(root);
  _TBActor* a = load(r);
  ASSERT_NE(a, nullptr) << log;
  for (unsigned flags : {0u, unsigned(BACTORINST_NOSCALE)}) {
    _TBActorInstance* inst = instanceOf(a, flags);
    ASSERT_NE(inst, nullptr);
    _TBActorNodeInstance* b = nodeOf(inst, "bone");
    setPosition(b, 0, 2, 5);
    bmVanillaQuatYRotation(b->orientation, 0.5f);
    baPrepActorInstance(inst, 1);
    // A palette entry is three rows of four floats, 48 bytes, so skin index 1 starts 48 bytes in.
    const auto* palette = reinterpret_cast<const float*>(static_cast<uint8_t*>(inst->skinMatrices) + 48);
    // A point bound at (1, 2, 0) follows the bone: bind, then the bone's object matrix.
    const float p[4] = {1, 2, 0, 1};
    float bound[4], expected[4];
    float bind[4][4];
    std::memcpy(bind, a->nodes[1]->bindMatrix, sizeof bind);
    bmGCMatMultiplyVector2(bound, bind, p);
    bmGCMatMultiplyVector2(expected, b->objectMatrix, bound);
    for (int row = 0; row < 3; ++row) {
      // The transposed entry holds the translation in the fourth element of each row, so it is
      // added after the dot product with x, y and z.
      const float got = palette[4 * row] * p[0] + palette[4 * row + 1] * p[1] + palette[4 * row + 2] * p[2] +
                        palette[4 * row + 3];
      EXPECT_NEAR(got, expected[row], 1e-5f) << flags << " row " << row;
    }
  }
}

// root ─ arm ─ tip ("actor physics"), no scale and no additional transforms: the fast pass.
struct SpringTest : ActorPrepTest {
  _TBActorInstance* inst = nullptr;
  _TBActorNodeInstance* arm = nullptr;
  _TBActorNodeInstance* tip = nullptr;

  void SetUp() override {
    ActorPrepTest::SetUp();
    tools::ActrActor r;
    tools::ActrNode root = node("root");
    tools::ActrNode a = node("arm");
    a.children.push_back(node("tip"));
    root.children.push_back(a);
    r.roots.push_back(root);
    _TBActor* actor = load(r);
    ASSERT_NE(actor, nullptr) << log;
    inst = instanceOf(actor, BACTORINST_NOSCALE);
    ASSERT_NE(inst, nullptr);
    arm = nodeOf(inst, "arm");
    tip = nodeOf(inst, "tip");
    setPosition(arm, 0, 1, 0);
    setPosition(tip, 0, 2, 0);
    // Runs with the physics flag still off, so the arm and tip get plain animated matrices and the
    // spring has a settled pose to start from.
    baPrepActorInstance(inst, 1);  // the animated pose, before the spring is on
    float g[4];
    animatedTip(g);
    // A physics node keeps its spring state in this matrix: row 0 is the tip's last world place,
    // row 3 the settings. Starting row 0 at the animated place means the spring begins without any
    // pull.
    float(*state)[4] = tip->additionalTransform;
    std::memset(state, 0, sizeof(float[4][4]));
    std::memcpy(state[0], g, sizeof g);
    state[3][0] = 0.1f;  // damping
    state[3][1] = 0.3f;  // stiffness
    state[3][2] = 0.5f;  // deviation limit
    tip->flags |= BNODEINST_PHYSICS;
    // A sixtieth of a second is below the limit of a fortieth, so these prepares take one sub-step
    // each.
    inst->lastTimeStep = 1.0f / 60.0f;
  }
  // Where the pose puts the tip (the parent turned by the spring does not count).
  void animatedTip(float* out) {
    // Adding positions is enough because the tests leave the animated orientations and scales
    // alone: with the instance at the origin the tip is at y = 1 + 2 = 3.
    for (int c = 0; c < 3; ++c) out[c] = inst->position[c] + arm->position[c] + tip->position[c];
    out[3] = 1;
  }
  void tipWorld(float* out) {
    const float origin[3] = {0, 0, 0};
    worldOf(inst, tip->objectMatrix, origin, out);
  }
  void armWorld(float* out) {
    const float origin[3] = {0, 0, 0};
    worldOf(inst, arm->objectMatrix, origin, out);
  }
};

TEST_F(SpringTest, AtRestItStays) {
  float before[4], after[4];
  tipWorld(before);
  for (int f = 0; f < 10; ++f) baPrepActorInstance(inst, 1);
  tipWorld(after);
  EXPECT_LT(distance(before, after), 1e-5f);
}

TEST_F(SpringTest, AfterAJumpItTrailsWithinItsLimitAtItsRestLengthAndSwingsBack) {
  // Only the instance moves. Row 0 of the state still holds the old world place, so the first
  // prepare finds the tip 3 units behind its animated place.
  inst->position[0] = 3;
  float most = 0;
  for (int f = 0; f < 200; ++f) {
    baPrepActorInstance(inst, 1);
    float g[4], p[4], o[4];
    animatedTip(g);
    tipWorld(p);
    armWorld(o);
    // The rest length is the tip's local offset of 2, which the spring must keep while it swings.
    // The limit of 0.5 is a fraction of that length, so the tip may stray at most 1 unit from its
    // animated place.
    EXPECT_NEAR(distance(p, o), 2.0f, 2e-3f) << f;
    EXPECT_LE(distance(p, g), 0.5f * 2.0f + 2e-3f) << f;
    most = std::max(most, distance(p, g));
    // The stored place is where the node is drawn, and its parent points at it.
    EXPECT_LT(distance(p, tip->additionalTransform[0]), 1e-4f) << f;
    float along[4];
    // The unchanged local offset of the tip, carried through the arm's matrix, must land on the
    // tip. That holds only if the arm was turned to follow it.
    worldOf(inst, arm->objectMatrix, tip->position, along);
    EXPECT_LT(distance(along, p), 1e-3f) << f;
  }
  // Without this a tip that simply stuck to its animated place would pass the checks in the loop.
  EXPECT_GT(most, 0.1f);
  float g[4], p[4];
  animatedTip(g);
  tipWorld(p);
  EXPECT_LT(distance(p, g), 1e-3f);
}

TEST_F(SpringTest, OneSubStepUpToAFortiethOfASecondTwoAbove) {
  inst->position[0] = 3;
  float saved[4][4];
  std::memcpy(saved, tip->additionalTransform, sizeof saved);
  struct Row {
    float step;
    int expectedSteps;
  };
  // The same spring state run by the list and by hand from the animated pose.
  const auto byHand = [&](int steps) {
    tip->flags &= ~BNODEINST_PHYSICS;
    baPrepActorInstance(inst, 1);
    tip->flags |= BNODEINST_PHYSICS;
    std::memcpy(tip->additionalTransform, saved, sizeof saved);
    bFastPrepActorNodeWithPhysics(tip, inst, steps);
  };
  for (Row row : {Row{0.025f, 1}, Row{0.0251f, 2}, Row{0.01f, 1}, Row{0.05f, 2}}) {
    inst->lastTimeStep = row.step;
    // Each prepare advances the state, so every row has to start again from the saved copy.
    std::memcpy(tip->additionalTransform, saved, sizeof saved);
    baPrepActorInstance(inst, 1);
    float viaList[4][4];
    std::memcpy(viaList, tip->additionalTransform, sizeof viaList);
    byHand(row.expectedSteps);
    // Compared bit for bit, since both routes should run the same arithmetic on the same input.
    EXPECT_EQ(std::memcmp(viaList, tip->additionalTransform, sizeof viaList), 0) << row.step;
    // 3 minus the count swaps 1 and 2. The other count must give a different state, or the
    // equality above would prove nothing about the number of sub-steps.
    byHand(3 - row.expectedSteps);
    EXPECT_NE(std::memcmp(viaList, tip->additionalTransform, sizeof viaList), 0) << row.step;
  }
}

TEST_F(SpringTest, AZeroRestLengthLeavesTheNodeWhereItIsAnimated) {
  // With no offset from its parent the tip has no direction to swing in, and normalising a zero
  // length would give values that are not finite. The stored place still lags by the jump, yet the
  // tip must be drawn at its animated place.
  setPosition(tip, 0, 0, 0);
  inst->position[0] = 3;
  baPrepActorInstance(inst, 1);
  float g[4], p[4];
  animatedTip(g);
  tipWorld(p);
  EXPECT_LT(distance(p, g), 1e-5f);
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(tip->objectMatrix[3][c]));
}

TEST_F(ActorPrepTest, OneNodeIsPreparedAgainWithItsDescendants) {
  _TBActor* a = load(walker());
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  baPrepActorInstance(inst, 1);
  _TBActorNodeInstance* body = nodeOf(inst, "body");
  _TBActorNodeInstance* arm = nodeOf(inst, "arm");
  setPosition(body, 0, 4, 0);
  setPosition(arm, 1, 0, 0);
  // With a last argument of 0 only body is rebuilt, so the arm keeps the matrix of the earlier
  // full prepare. With 1 the descendants follow, and the arm picks up body's y of 4.
  bPrepActorNode(inst, body, 0);
  EXPECT_FLOAT_EQ(body->objectMatrix[3][1], 4);
  EXPECT_FLOAT_EQ(arm->objectMatrix[3][0], 0);
  bPrepActorNode(inst, body, 1);
  EXPECT_FLOAT_EQ(arm->objectMatrix[3][0], 1);
  EXPECT_FLOAT_EQ(arm->objectMatrix[3][1], 4);
}

TEST_F(ActorPrepTest, LookAtTurnsTheAxisTowardTheTarget) {
  _TBActor* a = load(walker());
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  baPrepActorInstance(inst, 1);
  _TBActorNodeInstance* arm = nodeOf(inst, "arm");
  float axis[4] = {0, 0, 1, 0};
  struct Row {
    float target[4];
    float scale;
    float expectedAngle;
  };
  // The expected angle is the full turn times the scale. Straight behind, any axis perpendicular
  // to the view gives a valid half turn, so only the angle is compared and not the direction.
  const Row rows[] = {
      {{0, 0, 10, 1}, 1.0f, 0.0f},                    // ahead: no axis, no turn
      {{10, 0, 0, 1}, 1.0f, 3.14159265f / 2},         // to the side
      {{10, 0, 0, 1}, 0.5f, 3.14159265f / 4},         // half of it
      {{0, 0, -10, 1}, 1.0f, 3.14159265f},            // straight behind
      {{0, 0, -10, 1}, 0.25f, 3.14159265f / 4},
  };
  for (const Row& row : rows) {
    // The look-at writes its turn into the orientation, so each row starts from identity to keep
    // turns from adding up.
    arm->orientation[0] = arm->orientation[1] = arm->orientation[2] = 0;
    arm->orientation[3] = 1;
    float target[4] = {row.target[0], row.target[1], row.target[2], 1};
    baNodeLookAtUnconstrained(inst, arm, target, axis, row.scale, 1.0f, 1);
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(arm->orientation[c]));
    // A quaternion and its negative are the same rotation, hence the absolute value, and the cap
    // keeps rounding above 1 from making acos return NaN. A turn of 45 degrees has w = cos(22.5°),
    // about 0.924, which gives back 0.785.
    const float angle = 2.0f * std::acos(std::fmin(1.0f, std::fabs(arm->orientation[3])));
    EXPECT_NEAR(angle, row.expectedAngle, 2e-3f) << row.target[0] << " " << row.target[2] << " " << row.scale;
  }
  // At full scale the axis ends up pointing at a side target.
  arm->orientation[0] = arm->orientation[1] = arm->orientation[2] = 0;
  arm->orientation[3] = 1;
  float target[4] = {10, 0, 0, 1};
  baNodeLookAtUnconstrained(inst, arm, target, axis, 1.0f, 1.0f, 1);
  float turned[4];
  // No prepare runs in between, so the look-at call itself must have refreshed the object matrix.
  bmGCMatMultiply33Vector2(turned, arm->objectMatrix, axis);
  EXPECT_NEAR(turned[0], 1.0f, 2e-3f);
  EXPECT_NEAR(turned[2], 0.0f, 2e-3f);
  EXPECT_TRUE(arm->flags & BNODEINST_ORIENTDIRTY);
}

}  // namespace

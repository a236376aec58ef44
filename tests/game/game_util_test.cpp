// The game's shared utilities, edge case by edge case in one table: the
// look-at matrix with its direction negated, a yaw added to a quaternion, the
// light spline evaluation without a spline, at a clamped end and in the other
// position modes, one velocity for a subtree's moving transforms, a hidden
// hierarchy's polling and the loading text's wave.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "display/font.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameUtil.h"
#include "game/core/UtilRenderLoadingText.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeSpline.h"
#include "tests/world/world_fixture.h"
#include "world/CFSplineTransform.h"

namespace {

// A straight path along x: the point at value v is (v, 0, 0); it records what it was asked.
class LineSpline : public CFWorldNodeSpline {
 public:
  // The length is the end that the clamped distance steps are measured against, so the steps rely
  // on it being 100.
  explicit LineSpline(float length) { splineLength = length; }
  // Returns a point that equals the value asked, so a caller's position shows directly which value
  // it used. The twist is optional and constant, and the w of 1 makes the point homogeneous.
  int EvalSpline(float* out, float* twist, float value, EQMVEvalSplinePosition, EQMVEvalSplineLoopMode, int,
                 float*) override {
    asked.push_back(value);
    out[0] = value, out[1] = 0.0f, out[2] = 0.0f, out[3] = 1.0f;
    if (twist) *twist = 0.25f;
    return 0;
  }
  std::vector<float> asked;
};

// Adds nothing to the base but a free choice of type, so a tree can mix types without their real
// classes.
class PlainNode : public CFWorldNode {
 public:
  explicit PlainNode(EFWorldNodeType type) : CFWorldNode(type, 0) {}
};

struct GameUtilTest : WorldTest {
  // Set in the constructor because gtest runs it before SetUp, where the base fixture does its
  // work.
  GameUtilTest() { withNodeSubsystems = false; }
  void TearDown() override {
    // The ring's head is read afresh each time round, since deleting a node list changes it. The
    // nodes go before the base fixture takes down the world they hang in.
    for (CFWorldSector* s : sectors)
      while (s->topLevelRing) s->topLevelRing->fDeleteNodeList();
    WorldTest::TearDown();
  }
  // A root (type node) with children a (dummy, with a child c) and b (type node).
  CFWorldNode* tree(CFWorldNode** nodes) {
    // The cases share one fixture, so a second tree goes into the sector the first one made. Cases
    // that check the sector can therefore use sectors[0].
    CFWorldSector* s = sectors.empty() ? addSector("s") : sectors[0];
    const EFWorldNodeType types[4] = {FNODETYPE_NODE, FNODETYPE_DUMMY, FNODETYPE_NODE, FNODETYPE_DUMMY};
    for (int i = 0; i < 4; ++i) nodes[i] = bkNew(0x100D) PlainNode(types[i]);
    // The root must be in the sector before the others are hung below it. The array order is root,
    // a, b, c, so nodes[3] is the grandchild that shows whether a walk goes deeper than one level.
    s->AttachSiblingNode(nodes[0], nullptr);
    nodes[1]->ReattachNode(nodes[0], nullptr);
    nodes[2]->ReattachNode(nodes[0], nullptr);
    nodes[3]->ReattachNode(nodes[1], nullptr);
    return nodes[0];
  }
};

// Compares a single row, so a caller can leave out the rows for which it makes no claim of
// equality.
void expectRowsEqual(const float (*a)[4], const float (*b)[4], int row) {
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(a[row][k], b[row][k]) << "row " << row << " column " << k;
}

// All cases run in one test on one fixture, so a case has to reset the marks it checks and put
// back any global it changes.
TEST_F(GameUtilTest, EdgeCases) {
  struct Case {
    const char* name;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"MatLookAt negated builds rows 0 and 2 of the negated direction",
       [] {
         // The same direction is negated once through the last argument and once by hand. Rows 0
         // and 2 must then agree.
         const float dir[4] = {1.0f, 2.0f, -3.0f, 0.0f}, minus[4] = {-1.0f, -2.0f, 3.0f, 0.0f};
         const float up[4] = {0.0f, 2.0f, 0.0f, 0.0f};
         float negated[4][4], plain[4][4];
         EXPECT_EQ(MatLookAt(negated, dir, up, 1), 1);
         EXPECT_EQ(MatLookAt(plain, minus, up, 0), 1);
         expectRowsEqual(negated, plain, 0);
         expectRowsEqual(negated, plain, 2);
         // 1 + 4 + 9 = 14, so row 2 is the negated direction at unit length: -1 / 3.742 is about
         // -0.267 and 3 / 3.742 about 0.802.
         const float length = std::sqrt(14.0f);
         EXPECT_FLOAT_EQ(negated[2][0], -1.0f / length);
         EXPECT_FLOAT_EQ(negated[2][2], 3.0f / length);
         // Up is only normalised, not made perpendicular to the direction.
         EXPECT_FLOAT_EQ(negated[1][1], 1.0f);
         EXPECT_FLOAT_EQ(negated[1][0], 0.0f);
         EXPECT_FLOAT_EQ(negated[0][3], 0.0f);
         EXPECT_FLOAT_EQ(negated[3][3], 1.0f);
         EXPECT_FLOAT_EQ(negated[3][0], 0.0f);
       }},
      {"QuatYAdd multiplies by the yaw on the right",
       [] {
         float q[4];
         // The start turns about all three axes, so multiplying by the yaw on the left would give
         // another result. With a pure yaw both orders would agree and the case would prove
         // nothing.
         bmVanillaEulerToQuatXYZ(q, 0.3f, 0.2f, 0.1f);
         float turn[4], expected[4];
         bmVanillaQuatYRotation(turn, 0.7f);
         // Worked out before the call under test, because QuatYAdd overwrites q.
         bmVanillaQuatMultiply(expected, q, turn);
         QuatYAdd(q, 0.7f);
         for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(q[k], expected[k]) << k;
       }},
      {"EvaluateSpline without a spline still stores the parameter",
       [] {
         CFSplineTransform t(FTRANSFORM_HAS_ROTATION);
         // The stored parameter is the argument times the scale, 4 * 2.5 = 10. The position of 7
         // is a marker that must survive, since there is no path to take a point from.
         t.splineScale = 2.5f;
         t.position[0] = 7.0f;
         EvaluateSpline(&t, 4.0f);
         EXPECT_FLOAT_EQ(t.parameter, 10.0f);
         EXPECT_FLOAT_EQ(t.position[0], 7.0f);
         EvaluateSpline(nullptr, 1.0f);  // nothing
       }},
      {"EvaluateSpline by distance, clamped, within 10 of the end faces from 5 behind",
       [] {
         LineSpline line(100.0f);
         // Each step gives the value passed in and the second value the path must be asked for.
         // With clamping by distance, 89 looks ahead to 94, while 90 and 95 look back to 85 and
         // 90. Wrapping looks ahead even at 95, and in the permille mode the second value is only
         // 0.05 further on.
         struct Step {
           float t;
           EQMVEvalSplineLoopMode loop;
           EQMVEvalSplinePosition mode;
           float second;
         } const steps[] = {
             {95.0f, QMV_SPLINELOOP_CLAMP, QMV_SPLINEPOS_DISTANCE, 90.0f},
             {90.0f, QMV_SPLINELOOP_CLAMP, QMV_SPLINEPOS_DISTANCE, 85.0f},  // exactly 10 from the end
             {89.0f, QMV_SPLINELOOP_CLAMP, QMV_SPLINEPOS_DISTANCE, 94.0f},
             {95.0f, QMV_SPLINELOOP_WRAP, QMV_SPLINEPOS_DISTANCE, 100.0f},
             {95.0f, QMV_SPLINELOOP_CLAMP, QMV_SPLINEPOS_PERMILLE, 95.05f},
         };
         float facing[4];
         const float along[4] = {-1.0f, 0.0f, 0.0f, 1.0f};  // both ways give the way of travel
         // The twist is the path's 0.25 with its sign turned. One expected rotation serves all
         // steps: from 95 back to 90 and from 89 on to 94 must face the same way, or an object
         // would flip round near the end.
         bmVanillaDirectionToQuat(facing, along, -0.25f);
         for (const Step& s : steps) {
           SCOPED_TRACE(s.t);
           CFSplineTransform t(FTRANSFORM_HAS_ROTATION, &line);
           t.loopMode = s.loop;
           t.positionMode = s.mode;
           // Cleared here so that the check at the end of the step speaks for EvaluateSpline
           // alone.
           t.flags &= ~FTRANSFORM_CHANGED;
           // The path is shared by the steps, so its record has to be emptied before each one.
           line.asked.clear();
           EvaluateSpline(&t, s.t);
           // An assertion that ends the case, because the next lines index both entries.
           ASSERT_EQ(line.asked.size(), 2u);
           EXPECT_FLOAT_EQ(line.asked[0], s.t);
           EXPECT_FLOAT_EQ(line.asked[1], s.second);
           EXPECT_FLOAT_EQ(t.position[0], s.t);
           EXPECT_FLOAT_EQ(t.twist, 0.25f);
           for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.rotation[k], facing[k], 1e-6f) << k;
           EXPECT_EQ(t.flags & FTRANSFORM_CHANGED, 0u) << "not marked changed";
         }
         // Flags of 0 leave out the rotation, so there is no facing to work out and a single point
         // is enough.
         CFSplineTransform still(0, &line);
         line.asked.clear();
         EvaluateSpline(&still, 3.0f);
         EXPECT_EQ(line.asked.size(), 1u) << "no rotation flag: no second point";
       }},
      {"UtilSetNodeVelocityRecursive reaches moving transforms below other nodes",
       [this] {
         CFWorldNode* n[4];
         tree(n);
         // Only the root and the grandchild get moving transforms. The plain one between them must
         // not stop the walk, and b keeps none at all.
         n[0]->currentTransform = bkNew(0x100D) CFMovingTransform(0);
         n[1]->currentTransform = bkNew(0x100D) CFTransform(0u);  // passed over, its child still visited
         n[3]->currentTransform = bkNew(0x100D) CFMovingTransform(0);
         const float v[4] = {1.0f, -2.0f, 3.0f, 0.5f};
         UtilSetNodeVelocityRecursive(n[0], v);
         for (int i : {0, 3})
           for (int k = 0; k < 4; ++k)
             EXPECT_EQ(static_cast<CFMovingTransform*>(n[i]->currentTransform)->motion[0][k], v[k]) << i << k;
         // A node without a transform is passed over and is not given one.
         EXPECT_EQ(n[2]->currentTransform, nullptr);
         UtilSetNodeVelocityRecursive(nullptr, v);
       }},
      {"SetHierarchyVisible(node, 0) clears the three bits everywhere and marks the sector",
       [this] {
         CFWorldNode* n[4];
         tree(n);
         // Every bit is set first, so the clearing has something to clear, and the midground bit
         // shows that the others are left alone.
         for (CFWorldNode* node : n) {
           node->ShowNode(1);
           node->EnableNode(1);
           node->pollingFlags |= FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_MIDGROUND;
         }
         CFWorldSector* s = sectors[0];
         // Building and showing the tree may leave marks of its own, so both are zeroed to see
         // only those of the call that follows.
         s->dirtyTypes = 0;
         world->pollingFlagsChanged = 0;
         SetHierarchyVisible(n[0], 0);
         for (CFWorldNode* node : n) {
           EXPECT_EQ(node->pollingFlags & (FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE), 0u);
           EXPECT_NE(node->pollingFlags & FPOLL_MIDGROUND, 0u) << "other bits stay";
           EXPECT_EQ(node->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), 0u);
         }
         // A type's bit counts down from the top, 31 minus the type. The four nodes have two types
         // between them, so exactly two bits are expected.
         EXPECT_EQ(s->dirtyTypes, (1u << (31 - FNODETYPE_NODE)) | (1u << (31 - FNODETYPE_DUMMY)));
         EXPECT_EQ(world->pollingFlagsChanged, 1);
         s->dirtyTypes = 0;
         // The single-node call is made on a, which has a child. The child must stay hidden, and
         // only the dummy type is marked.
         SetVisibleNodeAndPollFlags(n[1], 1);
         EXPECT_EQ(n[1]->pollingFlags & (FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE),
                   FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE);
         EXPECT_EQ(n[1]->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), FNODE_SHOWN | FNODE_ENABLED);
         EXPECT_EQ(n[3]->nodeFlags & FNODE_SHOWN, 0u) << "one node only";
         EXPECT_EQ(s->dirtyTypes, 1u << (31 - FNODETYPE_DUMMY));
         SetHierarchyVisible(nullptr, 1);
         SetVisibleNodeAndPollFlags(nullptr, 1);
       }},
      {"the loading text moves each character by at most 2, neighbours 5 radians apart",
       [] {
         // The running time is a static that outlives this case, so it is put back at the end.
         const float saved = CFSystem::timeRunningSeconds;
         for (float time : {0.0f, 0.4f, 1.75f, 12.5f}) {
           SCOPED_TRACE(time);
           CFSystem::timeRunningSeconds = time;
           // Zeroed vertices make y the offset itself, and an x that stays 0 shows that the wave
           // is vertical only.
           _TBPrimVertex quads[6 * 4] = {};
           _TBFontCallbackInfo info{};
           info.vertices = quads;
           for (int k = 0; k < 6; ++k) {
             info.quad = quads + 4 * k;
             info.index = 0;  // the place in the text counts, whatever the line
             EXPECT_EQ(LoadingFontCallback(BFONTCALLBACK_GLYPH, &info), 1);
             // The phase comes from the quad's place in the vertex array. At time 0 the first
             // character has 2 * sin(0) = 0 and the second 2 * sin(5), about -1.918. The sum is
             // done in double and narrowed last, as the exact comparison needs.
             const auto expected = float(2.0 * std::sin(double(time) * 4.0 + 5.0 * k));
             for (int c = 0; c < 4; ++c) {
               EXPECT_EQ(quads[4 * k + c].y, expected) << k << c;
               EXPECT_LE(std::fabs(quads[4 * k + c].y), 2.0f);
               EXPECT_EQ(quads[4 * k + c].x, 0.0f);
             }
           }
           // Points back at the first character, so a wave added again for this reason would show
           // in its y whenever the offset is not 0.
           info.quad = quads;
           EXPECT_EQ(LoadingFontCallback(BFONTCALLBACK_END, &info), 1);
           EXPECT_EQ(quads[0].y, float(2.0 * std::sin(double(time) * 4.0))) << "other reasons move nothing";
         }
         CFSystem::timeRunningSeconds = saved;
       }},
  };
  // The trace puts the case's name on any failure, as the checks themselves do not carry it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check();
  }
}

}  // namespace

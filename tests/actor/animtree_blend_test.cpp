// Blending a state node's children: one child poses as the queue does,
// equal weights give the mean and the halfway rotation, per-actor-node
// weights pick parts of the skeleton, layered additive children add or
// subtract, off-screen instances move only the motion node, and the scratch
// stays inside its bounds.
#include <cmath>
#include <cstring>

#include "actor/actorprep.h"
#include "actor/animtree_internal.h"
#include "tests/actor/animtree_fixture.h"

namespace {

using namespace actorfix;
using namespace animfix;

// Quaternion components quantised with minimum -2 and step 1/16384, so 0, 1 and -1 are exact.
uint16_t qv(float v) { return uint16_t((v + 2.0f) * 16384.0f); }
std::vector<tools::ActrKey4> turn(int frame, float z, float w, int frame2) {
  return {{uint16_t(frame), {qv(0), qv(0), qv(z), qv(w)}}, {uint16_t(frame2), {qv(0), qv(0), qv(z), qv(w)}}};
}
tools::ActrNode quatNode(const char* name, uint8_t flags) {
  tools::ActrNode n = node(name, 0, flags);
  for (int c = 0; c < 4; ++c) {
    n.orientationMin[c] = -2.0f;
    n.orientationScale[c] = 1.0f / 16384;
  }
  return n;
}

// "root" (position and orientation keys) with children "motion" and "arm". "left" (frames 0-10): root x 10,
// no turn, motion x 0 to 100; "right" (20-30): root x 30 turned half round z, motion x 200 to 400, arm x 5;
// "add" (40-50, additive): root x 4.
tools::ActrActor figure() {
  tools::ActrActor a;
  tools::ActrNode root = quatNode("root", 0x3);
  root.children.push_back(quatNode("motion", 0x3));
  root.children.push_back(node("arm", 0, 0x5));
  a.roots.push_back(root);
  tools::ActrSegment left = clip("left", 0, 10, 3), right = clip("right", 20, 30, 3), add = clip("add", 40, 50, 3);
  left.tracks[0].position = xKeys({{0, 10}, {10, 10}});
  left.tracks[0].orientation = turn(0, 0, 1, 10);
  left.tracks[1].position = xKeys({{0, 0}, {10, 100}});
  left.tracks[2].position = xKeys({{0, 0}, {10, 0}});
  right.tracks[0].position = xKeys({{20, 30}, {30, 30}});
  right.tracks[0].orientation = turn(20, 1, 0, 30);
  right.tracks[1].position = xKeys({{20, 200}, {30, 400}});
  right.tracks[2].position = xKeys({{20, 5}, {30, 5}});
  add.tracks[0].position = xKeys({{40, 4}, {50, 4}});
  add.tracks[0].orientation = turn(40, 0, 1, 50);
  add.flags = 0x4;
  a.segments = {left, right, add};
  return a;
}

struct Blend : TreeTest {
  _TBActor* actor = nullptr;
  _TBActorAnimSegment *left = nullptr, *right = nullptr, *add = nullptr;
  float moved[4] = {}, turned[4] = {};
  void SetUp() override {
    TreeTest::SetUp();
    actor = load(figure());
    ASSERT_NE(actor, nullptr) << log;
    left = actor->segments[0];
    right = actor->segments[1];
    add = actor->segments[2];
  }
  _TBAnimTreeNode* play(_TBActorInstance* inst, _TBActorAnimSegment* s, float weight = 1.0f,
                        _TBAnimTreeNode* parent = nullptr, unsigned short flags = 0) {
    _TBAnimTreeNode* n = baAnimTreeAttachNode(inst, parent, 0);
    if (!n) return nullptr;
    baAnimTreeSetNodeType_Animation(inst, n, s, 1.0f, 0.0f, flags, -1);
    baAnimTreeSetNodeBlend(n, weight, 0.0f, -1.0f, BANIMTREEBLEND_NODE);
    return n;
  }
  void update(_TBActorInstance* inst, float ticks) { baUpdateNodes(inst, ticks, moved, turned); }
};

TEST_F(Blend, OneChildAtFullWeightPosesAsTheQueueDoes) {
  _TBActorInstance* queued = instanceOf(actor);
  _TBActorInstance* tree = treeOf(actor);
  ASSERT_NE(queued, nullptr);
  ASSERT_NE(tree, nullptr);
  for (_TBActorInstance* i : {queued, tree}) {
    i->visibility = 1;
    i->orientation[1] = std::sin(0.5f);  // turned 1 radian about y, doubled in size
    i->orientation[3] = std::cos(0.5f);
    for (int c = 0; c < 3; ++c) i->scale[c] = 2.0f;
  }
  ASSERT_EQ(baQueueAnimNormal(queued, right, 1024, -1, BANIMQUEUE_LOOP, nullptr, nullptr, 0), 1);
  play(tree, right);
  for (float step : {1.0f, 2.5f, 3.0f, 2.0f}) {
    float qMoved[4], qTurned[4];
    baUpdateNodes(queued, step, qMoved, qTurned);
    update(tree, step);
    for (int n = 0; n < 3; ++n)
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(tree->nodes[n].position[c], queued->nodes[n].position[c], 0.02f) << step << " node " << n;
        EXPECT_NEAR(tree->nodes[n].orientation[c], queued->nodes[n].orientation[c], 1e-5f) << step;
        EXPECT_NEAR(tree->nodes[n].scale[c], queued->nodes[n].scale[c], 1e-6f) << step;
      }
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(moved[c], qMoved[c], 0.05f) << step << " root motion " << c;
      EXPECT_NEAR(turned[c], qTurned[c], 1e-5f) << step;
    }
    // Pose preparation turns both into the same matrices.
    baPrepActorInstance(queued, 1);
    baPrepActorInstance(tree, 1);
    for (int n = 0; n < 3; ++n)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          EXPECT_NEAR(tree->nodes[n].objectMatrix[r][c], queued->nodes[n].objectMatrix[r][c], 0.05f)
              << step << " node " << n;
  }
}

TEST_F(Blend, EqualWeightsGiveTheMeanAndTheHalfwayRotation) {
  const float h = std::sqrt(0.5f);
  for (unsigned flags : {0u, unsigned(BACTORINST_NOSCALE)}) {  // node by node, and the single pass
    _TBActorInstance* inst = treeOf(actor, 8, flags);
    play(inst, right);
    play(inst, left);
    update(inst, 5);
    EXPECT_NEAR(inst->nodes[0].position[0], 20.0f, 1e-4f) << flags;
    EXPECT_NEAR(std::fabs(inst->nodes[0].orientation[2]), h, 2e-3f) << flags;  // a quarter turn either way
    EXPECT_NEAR(inst->nodes[0].orientation[3], h, 2e-3f) << flags;
    EXPECT_NEAR(inst->nodes[2].position[0], 2.5f, 1e-4f) << flags;
    // Left moves 50 in 5 ticks and right 100: the root motion is the mean, though the motion node is not the
    // first node instance.
    EXPECT_NEAR(moved[0], 75.0f, 0.1f) << flags;
    // Unequal weights: the weighted mean.
    _TBActorInstance* other = treeOf(actor, 8, flags);
    play(other, right, 0.75f);
    play(other, left, 0.25f);
    update(other, 5);
    EXPECT_NEAR(other->nodes[0].position[0], 25.0f, 1e-4f) << flags;
    EXPECT_NEAR(other->nodes[2].position[0], 3.75f, 1e-4f) << flags;
  }
}

TEST_F(Blend, PerActorNodeWeightsPickPartsOfTheSkeleton) {
  _TBActorInstance* inst = treeOf(actor, 8);
  _TBAnimTreeNode* s = baAnimTreeAttachNode(inst, nullptr, 0);
  baAnimTreeSetNodeType_State(inst, s, 1, BANIMTREEFLAG_RECORDWEIGHTS);
  _TBAnimTreeNode* r = play(inst, right, 1.0f, s);
  play(inst, left, 1.0f, s);
  baAnimTreeSetActorNodeBlend(r, &inst->nodes[2], 0.0f, BANIMTREEBLEND_NODE);  // not on the arm
  update(inst, 5);
  EXPECT_NEAR(inst->nodes[0].position[0], 20.0f, 1e-4f);
  EXPECT_NEAR(inst->nodes[2].position[0], 0.0f, 1e-4f) << "the arm from left alone";
  EXPECT_EQ(s->weights[2], 127) << "the effective weight recorded";
  // On the root the weight reaches its descendants; the arm's own byte still holds.
  baAnimTreeSetActorNodeBlend(r, &inst->nodes[0], 0.0f, BANIMTREEBLEND_NODE);
  baAnimTreeSetActorNodeBlend(r, &inst->nodes[2], 1.0f, BANIMTREEBLEND_NODE);
  update(inst, 1);
  EXPECT_NEAR(inst->nodes[0].position[0], 10.0f, 1e-4f);
  EXPECT_NEAR(inst->nodes[1].position[0], 60.0f, 0.02f) << "motion inherits the root's 0: left alone";
  EXPECT_NEAR(inst->nodes[2].position[0], 2.5f, 1e-4f);
}

// A figure of two top-level nodes, as a mesh beside its skeleton: with a layer over the walk (not the single
// pass), the second tree is blended too.
TEST_F(Blend, EveryTopLevelNodesTreeIsBlended) {
  tools::ActrActor a;
  tools::ActrNode skeleton = node("skeleton", 0, 0x1);
  skeleton.children.push_back(node("hand", 0, 0x1));
  a.roots = {node("mesh", 0, 0x1), skeleton};
  tools::ActrSegment walk = clip("walk", 0, 10, 3), wave = clip("wave", 20, 30, 3);
  for (int n = 0; n < 3; ++n) {
    walk.tracks[n].position = xKeys({{0, 10.0f * float(n + 1)}, {10, 10.0f * float(n + 1)}});
    wave.tracks[n].position = xKeys({{20, 2}, {30, 2}});
  }
  a.segments = {walk, wave};
  _TBActor* figure = load(a);
  ASSERT_NE(figure, nullptr) << log;
  _TBActorInstance* inst = treeOf(figure, 8);
  ASSERT_NE(inst, nullptr);
  play(inst, figure->segments[0]);
  _TBAnimTreeNode* layer = play(inst, figure->segments[1], 0.5f, nullptr, BANIMTREEFLAG_LAYERED);
  ASSERT_NE(layer, nullptr);
  update(inst, 5);
  for (int n = 0; n < 3; ++n)
    EXPECT_NEAR(inst->nodes[n].position[0], 0.5f * (10.0f * float(n + 1)) + 0.5f * 2.0f, 1e-4f) << "node " << n;
}

TEST_F(Blend, LayeredAdditiveChildrenAddOrSubtract) {
  for (unsigned flags : {0u, unsigned(BACTORINST_NOSCALE)}) {
    for (bool subtract : {false, true}) {
      _TBActorInstance* inst = treeOf(actor, 8, flags);
      // The layer comes first among the children, as a higher priority would put it.
      _TBAnimTreeNode* base = play(inst, left);
      const unsigned short layer = BANIMTREEFLAG_LAYERED | (subtract ? BANIMTREEFLAG_SUBTRACT : 0);
      _TBAnimTreeNode* a = play(inst, add, 0.5f, nullptr, layer);
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->flags & BANIMTREEFLAG_ADDITIVE, BANIMTREEFLAG_ADDITIVE);
      update(inst, 5);
      EXPECT_NEAR(inst->nodes[0].position[0], subtract ? 8.0f : 12.0f, 1e-4f) << flags << subtract;
      EXPECT_NEAR(inst->nodes[0].orientation[3], 1.0f, 1e-5f);
      // A layered child that is not additive mixes in by its own weight.
      a->flags &= static_cast<uint16_t>(~BANIMTREEFLAG_ADDITIVE);
      update(inst, 1);
      EXPECT_NEAR(inst->nodes[0].position[0], 7.0f, 1e-4f) << flags << subtract;
      EXPECT_NE(base, nullptr);
    }
  }
}

TEST_F(Blend, OffScreenOnlyTheMotionNodeMovesWithTheSameRootMotion) {
  for (int kids : {1, 2}) {
    _TBActorInstance* shown = treeOf(actor, 8);
    _TBActorInstance* hidden = treeOf(actor, 8);
    shown->visibility = 1;
    hidden->flags |= BACTORINST_NOPOSEOUTSIDE;
    for (_TBActorInstance* i : {shown, hidden}) {
      play(i, right);
      if (kids == 2) play(i, left);
    }
    update(shown, 1);
    update(hidden, 1);
    const float rootBefore = hidden->nodes[0].position[0];
    float want[4];
    for (int step = 0; step < 3; ++step) {
      update(shown, 2);
      std::memcpy(want, moved, sizeof want);
      update(hidden, 2);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(moved[c], want[c], 1e-3f) << kids << " step " << step;
      EXPECT_NEAR(hidden->nodes[1].position[0], shown->nodes[1].position[0], 1e-3f) << kids;
    }
    EXPECT_EQ(hidden->nodes[0].position[0], rootBefore) << "the other nodes are not posed";
  }
}

TEST_F(Blend, AtMostEightChildrenBlendAndElevenUpdate) {
  _TBActorInstance* inst = treeOf(actor, 16);
  _TBAnimTreeNode* late = play(inst, right);
  play(inst, right);
  for (int k = 0; k < 10; ++k) play(inst, left);  // new children go first
  ASSERT_EQ(children(inst->treeRoot).size(), 12u);
  update(inst, 5);
  EXPECT_NEAR(inst->nodes[0].position[0], 10.0f, 1e-4f) << "only the first eight, all left";
  EXPECT_EQ(late->position, 0.0f) << "the twelfth is not updated";
}

// A chain of nodes deeper than the frames the scratch can hold, with a child weight that changes at every
// level: the pushed frames and layer-flag bytes stay in their places.
TEST_F(Blend, DeepHierarchiesKeepTheScratchInBounds) {
  tools::ActrActor a;
  tools::ActrNode chain = node("n199", 0, 0x1);
  for (int d = 198; d >= 0; --d) {
    tools::ActrNode up = node(("n" + std::to_string(d)).c_str(), 0, 0x1);
    up.children.push_back(chain);
    chain = up;
  }
  a.roots.push_back(chain);
  tools::ActrSegment one = clip("one", 0, 10, 200), two = clip("two", 20, 30, 200);
  for (int n = 0; n < 200; ++n) {
    one.tracks[n].position = xKeys({{0, 1}, {10, 1}});
    two.tracks[n].position = xKeys({{20, 3}, {30, 3}});
  }
  a.segments = {one, two};
  _TBActor* deep = load(a);
  ASSERT_NE(deep, nullptr) << log;
  _TBActorInstance* inst = treeOf(deep, 4);
  ASSERT_NE(inst, nullptr);
  play(inst, deep->segments[1]);
  _TBAnimTreeNode* first = play(inst, deep->segments[0]);
  for (int n = 0; n < 200; ++n)
    baAnimTreeSetActorNodeBlend(first, &inst->nodes[n], n % 2 ? 1.0f : 0.0f, BANIMTREEBLEND_NODE);
  unsigned char* scratch = animtree::blendScratch();
  constexpr size_t kFramesEnd = 512 + 128 * sizeof(TBBlendDataWeights);
  std::memset(scratch, 0xAB, 384);
  std::memset(scratch + kFramesEnd, 0xAB, 16384 - kFramesEnd);
  update(inst, 1);
  for (size_t b = 0; b < 384; ++b) ASSERT_EQ(scratch[b], 0xAB) << b;
  for (size_t b = kFramesEnd; b < 16384; ++b) ASSERT_EQ(scratch[b], 0xAB) << b;
  EXPECT_NEAR(inst->nodes[0].position[0], 3.0f, 1e-4f) << "weight 0 on the first: the other alone";
  EXPECT_NEAR(inst->nodes[1].position[0], 2.0f, 1e-4f) << "equal shares";
  EXPECT_NEAR(inst->nodes[100].position[0], 3.0f, 1e-4f);
  EXPECT_NEAR(inst->nodes[101].position[0], 2.0f, 1e-4f);
}

}  // namespace

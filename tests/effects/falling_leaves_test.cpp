// Falling leaves: the fix-up's counts, frames and areas, the distance rates,
// landing and resting, exclusion posts, containing and losing leaves,
// respawning, hiding when none is left, drawing, and the random numbers
// each leaf costs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "kernel/maths/quaternion.h"
#include "tests/effects/leaves_fixture.h"

namespace {
using FallingLeavesTest = LeavesWorldTest;

// Counts the leaves whose height differs at all from the one recorded. Row 3 of the matrix holds
// the position, and only its y is compared, so a leaf that drifts purely sideways counts as still.
// `before` must come from the same node, with at least `total` entries.
int moved(const CFallingLeaves* l, const std::vector<float>& before) {
  int n = 0;
  for (int i = 0; i < l->total; ++i)
    if (l->leaves[i].matrix[3][1] != before[size_t(i)]) ++n;
  return n;
}
// Holds one entry per leaf record, in index order, as moved() expects. Companions have no record
// of their own and are not included.
std::vector<float> heights(const CFallingLeaves* l) {
  std::vector<float> h;
  for (int i = 0; i < l->total; ++i) h.push_back(l->leaves[i].matrix[3][1]);
  return h;
}
}  // namespace

TEST_F(FallingLeavesTest, FixupDividesTheCountByTheGroupAndDrawsEveryCompanion) {
  TECFallingLeavesEffectParameters v = plain();
  v.groupSize = 2;
  CFallingLeaves* l = leaves(v);
  ASSERT_NE(l, nullptr);
  // The fix-up writes the divided count back into the parameters: 50 / 2 = 25 groups. A group size
  // above 1 also needs the array of groups.
  EXPECT_EQ(l->Values()->leafCount, 25);
  EXPECT_EQ(l->mainCount, 25);
  EXPECT_EQ(l->total, 25);
  EXPECT_EQ(l->activeCount, 25);
  EXPECT_NE(l->groups, nullptr);
  const auto out = draws([&] { l->Render_Foreground(nullptr); });
  ASSERT_EQ(out.size(), 1u);
  // 25 leaves with one companion each make 50 quads, drawn as two triangles of 6 vertices, 300 in
  // all.
  EXPECT_EQ(out[0].size(), 50u * 6u);
  // Consecutive leaves take consecutive frames.
  const int expected[] = {0, 1, 2, 3, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l->leaves[i].frame, expected[i]) << i;
}

TEST_F(FallingLeavesTest, BadCountsGroupsAndFramesAreMended) {
  struct Case {
    int16_t count, extra;
    int8_t group;
    uint8_t frames;
    int main, total, groupAfter, framesAfter;
  };
  // In the second row the group of 9 is cut to 5, a leaf and its four companions, so 50 / 5 = 10
  // main leaves. The 10 extra leaves are added undivided, for a total of 20. Negative counts end
  // at 0. A frame count of 3 becomes 1, while 8 and 16 are kept.
  const Case cases[] = {
      {50, 0, 0, 3, 50, 50, 1, 1},     // a group of 0 would divide by 0
      {50, 10, 9, 16, 10, 20, 5, 16},  // four companions at most
      {-5, -2, 1, 8, 0, 0, 1, 8},      // no leaves
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.group);
    TECFallingLeavesEffectParameters v = plain();
    v.leafCount = k.count, v.extraLeaves = k.extra, v.groupSize = k.group, v.frames = k.frames;
    CFallingLeaves* l = leaves(v);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->mainCount, k.main);
    EXPECT_EQ(l->total, k.total);
    EXPECT_EQ(l->Values()->groupSize, k.groupAfter);
    EXPECT_EQ(l->Values()->frames, k.framesAfter);
    // Updating and drawing must also work with the mended values, including the row that has no
    // leaves at all.
    l->Update();
    l->Render_Foreground(nullptr);
    world->Free();
  }
}

TEST_F(FallingLeavesTest, WithoutAnAreaTheSwitchesThatNeedOneAreCleared) {
  TECFallingLeavesEffectParameters v = plain();
  v.ground = v.contain = v.loseOnLeaving = 1;
  // The last argument leaves the area out. The three switches are then cleared in the parameters
  // themselves, so later code can test the switch alone before it uses the area.
  CFallingLeaves* l = leaves(v, {}, nullptr, false);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->areaNode, nullptr);
  EXPECT_EQ(l->Values()->ground, 0);
  EXPECT_EQ(l->Values()->contain, 0);
  EXPECT_EQ(l->Values()->loseOnLeaving, 0);
}

TEST_F(FallingLeavesTest, DistanceSetsTheShareOfLeavesMovedEachFrame) {
  struct Case {
    float distance;
    float rate;
    int moved;  // of 8, on the first frame
  };
  TECFallingLeavesEffectParameters v = plain();
  v.leafCount = 8;
  // The number moved is the rate times 8, rounded down on the first frame: 8 / 3 gives 2. Beyond
  // 10000 no leaf moves, though the rate still reads 1.
  const Case cases[] = {{0.0f, 1.0f, 8}, {1500.0f, 0.5f, 4}, {3000.0f, 1.0f / 3.0f, 2}, {6000.0f, 0.25f, 2},
                        {10001.0f, 1.0f, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.distance);
    CFallingLeaves* l = leaves(v);
    ASSERT_NE(l, nullptr);
    // The distance counts from the edge of the bounding sphere, so the radius is added before
    // squaring. A distance of 0 thus puts the camera on that edge, not at the centre.
    const float d = k.distance + l->boundingRadius;
    l->cameraDistanceSquared = d * d;
    const std::vector<float> before = heights(l);
    l->Update();
    EXPECT_FLOAT_EQ(l->rate, k.rate);
    EXPECT_EQ(moved(l, before), k.moved);
    world->Free();
  }
  // Full rate ignores the distance.
  v.fullRate = 1;
  CFallingLeaves* l = leaves(v);
  ASSERT_NE(l, nullptr);
  // Far enough for a quarter rate, which would move 2 of the 8 leaves. With the switch set all 8
  // move.
  l->cameraDistanceSquared = 6000.0f * 6000.0f;
  const std::vector<float> before = heights(l);
  l->Update();
  EXPECT_EQ(moved(l, before), 8);
}

TEST_F(FallingLeavesTest, GroundLeavesRestWhenFlatAndElseTurnATenthOfTheWay) {
  TECFallingLeavesEffectParameters v = plain();
  v.leafCount = 2;
  v.ground = 1;
  CFallingLeaves* l = leaves(v);
  ASSERT_NE(l, nullptr);
  CFallingLeaves::Leaf& tilted = l->leaves[1];
  // Tilted about x and turned about y. It is scaled to unit length, as a rotation has to be; the
  // length before that is sqrt(0.94), about 0.97.
  float q[4] = {0.3f, 0.2f, 0.0f, 0.9f};
  const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[3] * q[3]);
  for (float& c : q) c /= n;
  std::memcpy(tilted.orientation, q, sizeof q);
  l->Update();
  // The untouched leaf already lies flat, so a single update both grounds it and puts it to rest.
  EXPECT_TRUE(l->leaves[0].flags & CFallingLeaves::LEAF_RESTING);
  EXPECT_TRUE(l->leaves[0].flags & CFallingLeaves::LEAF_ONGROUND);
  EXPECT_FLOAT_EQ(l->leaves[0].matrix[3][1], l->landingHeight);
  EXPECT_FALSE(tilted.flags & CFallingLeaves::LEAF_RESTING);
  // The flat target drops the x and z parts and keeps y and w, so the leaf keeps its turn about
  // the vertical axis and loses only its tilt. What remains is shorter than 1 and has to be
  // normalised again before the slerp.
  float flat[4] = {0.0f, q[1], 0.0f, q[3]};
  const float f = std::sqrt(flat[1] * flat[1] + flat[3] * flat[3]);
  flat[1] /= f, flat[3] /= f;
  float expected[4];
  bmVanillaQuatSlerp(expected, q, flat, 0.1f);
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(tilted.orientation[c], expected[c]) << c;
  EXPECT_EQ(l->restingCount, 1);
  // Once every leaf rests nothing moves.
  for (int i = 0; i < 200 && l->restingCount < 2; ++i) l->Update();
  EXPECT_EQ(l->restingCount, 2);
  const std::vector<float> before = heights(l);
  l->Update();
  EXPECT_EQ(moved(l, before), 0);
}

TEST_F(FallingLeavesTest, TwoPostsAtMostAndALeafAtAPostsCentreStays) {
  TECFallingLeavesEffectParameters v = plain();
  v.leafCount = 2;
  v.gravity = 0.0f;
  CFallingLeaves* l = leaves(v, {tools::leafPostNode("Post1", 50.0f, 0.0f, 0.0f, 20.0f, 200.0f),
                                 tools::leafPostNode("Post2", -50.0f, 0.0f, 0.0f, 20.0f, 200.0f),
                                 tools::leafPostNode("Post3", 0.0f, 0.0f, 50.0f, 20.0f, 200.0f)});
  ASSERT_NE(l, nullptr);
  // The third post is ignored, and the first two keep the order in which they were given.
  ASSERT_EQ(l->exclusionCount, 2);
  EXPECT_FLOAT_EQ(l->exclusionCentres[0][0], 50.0f);
  EXPECT_FLOAT_EQ(l->exclusionCentres[1][0], -50.0f);
  EXPECT_FLOAT_EQ(l->exclusionRadii[0], 20.0f);
  // Leaf 0 inside post 1 goes to its rim; leaf 1 at post 2's centre stays put.
  const float at[2][3] = {{55.0f, 100.0f, 0.0f}, {-50.0f, 100.0f, 0.0f}};
  for (int i = 0; i < 2; ++i) {
    CFallingLeaves::Leaf& leaf = l->leaves[i];
    std::memcpy(leaf.matrix[3], at[i], sizeof at[i]);
    // With no speed and no gravity, only the posts can move the leaves.
    std::memset(leaf.velocity, 0, 3 * sizeof(float));
  }
  l->Update();
  EXPECT_NEAR(l->leaves[0].matrix[3][0], 70.0f, 1e-4f);
  EXPECT_NEAR(l->leaves[1].matrix[3][0], -50.0f, 1e-4f);
  EXPECT_NEAR(l->leaves[1].matrix[3][2], 0.0f, 1e-4f);
}

TEST_F(FallingLeavesTest, ContainLoseAndRespawn) {
  struct Case {
    const char* name;
    uint8_t contain, lose, respawn;
    float x;  // after one update of a leaf moving out through +x
    int active;
  };
  // From x 95 at speed 15 a free leaf reaches 110. The area ends at 100, where the contained leaf
  // is held. An x of -1 means that the position is not checked, because the leaf was lost.
  const Case cases[] = {
      {"contain clamps", 1, 0, 1, 100.0f, 1},
      {"leaving loses, respawned", 0, 1, 1, -1.0f, 1},
      {"leaving loses for good", 0, 1, 0, -1.0f, 0},
      {"free to leave", 0, 0, 1, 110.0f, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TECFallingLeavesEffectParameters v = plain();
    v.leafCount = 1;
    v.gravity = 0.0f;
    // Without drag and gravity the leaf moves by exactly its speed in one update, so the expected
    // positions are exact.
    v.normalDrag = 0.0f;
    v.contain = k.contain, v.loseOnLeaving = k.lose, v.respawn = k.respawn;
    CFallingLeaves* l = leaves(v);
    ASSERT_NE(l, nullptr);
    CFallingLeaves::Leaf& leaf = l->leaves[0];
    leaf.matrix[3][0] = 95.0f, leaf.matrix[3][1] = 100.0f, leaf.matrix[3][2] = 0.0f;
    leaf.velocity[0] = 15.0f, leaf.velocity[1] = leaf.velocity[2] = 0.0f;
    l->Update();
    EXPECT_EQ(l->activeCount, k.active);
    if (k.x >= 0.0f) {
      EXPECT_NEAR(leaf.matrix[3][0], k.x, 1e-3f);
    }
    // A respawned leaf stays active and starts again at height 200, where a lost one lowers the
    // active count to 0.
    if (k.lose && k.respawn) {
      EXPECT_FLOAT_EQ(leaf.matrix[3][1], 200.0f);  // back at the top
    }
    world->Free();
  }
}

TEST_F(FallingLeavesTest, LeavesBelowTheAreaRespawnAtTheTopAndANodeWithoutLeavesHides) {
  TECFallingLeavesEffectParameters v = plain();
  v.leafCount = 1;
  CFallingLeaves* l = leaves(v);
  ASSERT_NE(l, nullptr);
  l->leaves[0].matrix[3][1] = -100.0f;
  l->Update();
  EXPECT_EQ(l->activeCount, 1);
  EXPECT_FLOAT_EQ(l->leaves[0].matrix[3][1], 200.0f);
  // Changed on the live node, so the next loss is final: the count drops and the leaf's used flag
  // is cleared.
  l->Values()->respawn = 0;
  l->SwitchOff();
  l->leaves[0].matrix[3][1] = -100.0f;
  l->Update();
  EXPECT_EQ(l->activeCount, 0);
  EXPECT_EQ(l->usedFlags[0], 0);
  // One more update with no leaf left. After it the node must be neither shown nor enabled, and
  // must draw nothing.
  l->Update();
  EXPECT_FALSE(l->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(l->nodeFlags & FNODE_ENABLED);
  EXPECT_TRUE(draws([&] { l->Render_Foreground(nullptr); }).empty());
}

TEST_F(FallingLeavesTest, EachLeafCostsItsDrawsInOrder) {
  TECFallingLeavesEffectParameters v = plain();
  v.leafCount = 2;
  CFallingLeaves* l = leaves(v);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(generatorDraws([&] { l->ResetLeaf(&l->leaves[0]); }), 9);
  // Setting up a leaf costs one draw more than resetting it.
  EXPECT_EQ(generatorDraws([&] { l->InitLeaf(&l->leaves[0], 1); }), 10);
  v.colourRange[1] = 0;  // a channel without a range draws nothing
  // The node is rebuilt because the changed range has to go through a new fix-up. The channel
  // without a range saves one draw, 9 - 1 = 8.
  world->Free();
  l = leaves(v);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(generatorDraws([&] { l->ResetLeaf(&l->leaves[0]); }), 8);
  world->Free();
  v = plain();
  v.leafCount = 6;
  v.groupSize = 3;
  l = leaves(v);
  ASSERT_NE(l, nullptr);
  // Two companions at five draws each come on top of the leaf's own nine, 19 in all. A change in
  // these numbers shifts the random values of everything that draws afterwards.
  EXPECT_EQ(generatorDraws([&] { l->ResetLeaf(&l->leaves[0]); }), 9 + 2 * 5);
}

TEST_F(FallingLeavesTest, TwoRunsAreTheSame) {
  std::vector<float> runs[2];
  for (auto& run : runs) {
    // Seeded before the node is built, since setting up the leaves already draws from the
    // generator.
    bHoldRand = 7;
    TECFallingLeavesEffectParameters v = plain();
    v.leafCount = 20;
    v.groupSize = 2;
    v.tangentialDrag = 0.01f;
    CFallingLeaves* l = leaves(v);
    ASSERT_NE(l, nullptr);
    for (int f = 0; f < 120; ++f) l->Update();
    // Only the positions after the last of the 120 updates are compared, and exactly: a difference
    // in an earlier frame shows if it carries on to the end. With groups of two there are 10
    // leaves and so 30 numbers per run.
    for (int i = 0; i < l->total; ++i)
      for (int c = 0; c < 3; ++c) run.push_back(l->leaves[i].matrix[3][c]);
    world->Free();
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// Key tracks through their one-key cache, and posing an instance from a clip
// directly, forced or blended, with the clip queries.
#include <cmath>
#include <cstring>

#include "tests/actor/anim_fixture.h"

namespace {

using namespace actorfix;
using namespace animfix;

// The key before time and the fraction towards the next, found without a cache.
float naiveX(const std::vector<tools::ActrKey3>& keys, int time) {
  // Times count 1024 units to a frame, so key frames are scaled before comparing. The list must
  // not be empty.
  if (time <= keys.front().frame * 1024) return keys.front().q[0];
  for (size_t k = 0; k + 1 < keys.size(); ++k)
    if (time < keys[k + 1].frame * 1024) {
      // At time 4 * 1024 + 512, between keys (4, 400) and (5, 100), the fraction is 0.5 and the
      // result 400 - 150 = 250.
      const float a = float(time - keys[k].frame * 1024) / float((keys[k + 1].frame - keys[k].frame) * 1024);
      return keys[k].q[0] + a * (float(keys[k + 1].q[0]) - float(keys[k].q[0]));
    }
  return keys.back().q[0];
}

// Loads a one-node actor whose single clip carries a known key list, and keeps that list so the
// cached evaluation can be checked against the plain search in naiveX. The node and track pointers
// lead into the loaded actor and are set once in SetUp.
struct Tracks : AnimTest {
  // The gaps of 4, 1, 4 and 11 frames and the drop from 400 to 100 make a value taken from the
  // wrong pair of keys stand out.
  std::vector<tools::ActrKey3> keys = xKeys({{0, 0}, {4, 400}, {5, 100}, {9, 900}, {20, 1000}});
  _TBActor* actor = nullptr;
  _TBActorNode* node = nullptr;
  const _TBActorNodeTrack* track = nullptr;
  void SetUp() override {
    AnimTest::SetUp();
    tools::ActrActor recipe;
    recipe.roots.push_back(node0());
    tools::ActrSegment s = clip("all", 0, 20, 1);
    s.tracks[0].position = keys;
    recipe.segments.push_back(s);
    actor = load(recipe);
    ASSERT_NE(actor, nullptr) << log;
    node = actor->nodes[0];
    track = &actor->segments[0]->tracks[0];
  }
  // The name is qualified because the member called node hides the fixture's function. Bit 0x1
  // announces position keys; elsewhere in these tests 0x2 goes with orientation and 0x4 with
  // scale.
  static tools::ActrNode node0() { return actorfix::node("root", 0, 0x1); }
  // The output starts at -1, a value none of the keys can produce, so an evaluation that writes
  // nothing is noticed. Calls share the track's cached key, which makes their order part of what
  // is tested.
  float x(int time) {
    float out[3] = {-1, -1, -1};
    bEvalAnimTrack3(out, &node->positionQuant, track->positionKeyCount, track->positionKeys, time);
    return out[0];
  }
};

TEST_F(Tracks, KeysAndTheTimesBetweenThem) {
  const struct {
    int time;
    float want;
  } cases[] = {
      {4 * 1024, 400},              // on a key
      {4 * 1024 + 1, 400 - 300.0f / 1024},  // 1/1024 of a frame later, towards the next key
      {4 * 1024 + 512, 250},        // half way
      {9 * 1024, 900},
      {20 * 1024, 1000},            // the last key
      {-5000, 0},                   // before the first key: the first
      {30 * 1024 + 7, 1000},        // after the last: the last, nothing read past it
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(x(c.time), c.want) << c.time;
}

TEST_F(Tracks, ForwardBackwardAndAlternatingTimesMatchASearchWithoutCache) {
  // Steps of 97 and 131 units are far shorter than a frame, so every gap between keys is sampled
  // several times in each direction.
  for (int t = 0; t <= 20 * 1024; t += 97) ASSERT_FLOAT_EQ(x(t), naiveX(keys, t)) << "forward " << t;
  for (int t = 20 * 1024; t >= 0; t -= 131) ASSERT_FLOAT_EQ(x(t), naiveX(keys, t)) << "backward " << t;
  // Two instances of one actor share the cache: distant times in turn.
  for (int i = 0; i < 40; ++i) {
    // Even turns stay between frames 1 and 2.3, odd ones between 18.6 and 19, so the key cached by
    // one call is in the wrong gap for the next.
    const int t = (i % 2) ? 19 * 1024 - i * 10 : 1024 + i * 33;
    ASSERT_FLOAT_EQ(x(t), naiveX(keys, t)) << "alternating " << t;
  }
}

TEST_F(Tracks, AOneKeyTrackAtItsFrame) {
  tools::ActrActor recipe;
  recipe.roots.push_back(node0());
  tools::ActrSegment s = clip("one", 0, 20, 1);
  s.tracks[0].position = xKeys({{7, 42}});
  recipe.segments.push_back(s);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  const _TBActorNodeTrack& t = a->segments[0]->tracks[0];
  float out[3] = {};
  // Evaluated directly only at its own frame, since a lone key has no neighbour to blend towards.
  // The posing call below covers other times.
  bEvalAnimTrack3(out, &a->nodes[0]->positionQuant, t.positionKeyCount, t.positionKeys, 7 * 1024);
  EXPECT_FLOAT_EQ(out[0], 42);
  // Posing evaluates it there whatever the time.
  _TBActorInstance* inst = instanceOf(a);
  baSetActorInstanceFrame(inst, a, 15 * 1024 + 3);
  EXPECT_FLOAT_EQ(inst->nodes[0].position[0], 42);
}

TEST_F(Tracks, OrientationsTakeTheShorterArc) {
  tools::ActrActor recipe;
  tools::ActrNode n = actorfix::node("root", 0, 0x2);
  // Maps the stored values 0 to 65534 onto -1 to 1: 32767 becomes 0 and 65534 becomes 1. The two
  // keys below thus decode to w = 1 and w = -1 with x, y and z at 0.
  for (int c = 0; c < 4; ++c) n.orientationMin[c] = -1, n.orientationScale[c] = 2.0f / 65534;
  recipe.roots.push_back(n);
  tools::ActrSegment s = clip("turn", 0, 2, 1);
  // Identity, then the identity's negative (the same rotation): no turn on the way.
  s.tracks[0].orientation = std::vector<tools::ActrKey4>{{0, {32767, 32767, 32767, 65534}}, {2, {32767, 32767, 32767, 0}}};
  recipe.segments.push_back(s);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  const _TBActorNodeTrack& t = a->segments[0]->tracks[0];
  float q[4];
  bEvalAnimTrack4(q, &a->nodes[0]->orientationQuant, t.orientationKeyCount, t.orientationKeys, 1024);
  // Time 1024 is half way between frames 0 and 2. Blending without flipping a sign would give w =
  // 0.5 - 0.5 = 0, which is no rotation at all.
  EXPECT_NEAR(std::fabs(q[3]), 1.0f, 1e-4);
}

TEST_F(AnimTest, MorphWeightsFadeTargetsInAndOut) {
  tools::ActrActor recipe;
  tools::ActrNode n = node("face");
  tools::ActrMorph m;
  m.targetCount = 8;
  m.flags = 0x2;
  // Stored weights are hundredths: 20 in a key means 0.2.
  m.scale[0] = m.scale[1] = m.scale[2] = 0.01f;
  // Frame 0: targets 3, 5, 6 at 0.2, 0.4, 0.6; frame 10: targets 5, 7 at 0.8, 1.0 (slot 2 unused).
  m.keys = {{0, {20, 40, 60}, {3, 5, 6}}, {10, {80, 100, 0}, {5, 7, 0}}};
  n.morph = m;
  recipe.roots.push_back(n);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  _TBAnimTrackTarget3* track = &a->nodes[0]->morph->weightTrack;
  // Six slots are enough because a key names at most three targets, and two neighbouring keys can
  // have all of them different.
  float w[6];
  unsigned char t[6];
  baEvalAnimTrackTarget3(w, t, track, 0);
  EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{3, 5, 6, 0, 0, 0}));
  EXPECT_FLOAT_EQ(w[1], 0.4f);
  EXPECT_FLOAT_EQ(w[3], 0.0f);
  // Half way, the result is the union of both keys' targets. One missing from a key counts as 0
  // there, so 3 gives (0.2 + 0) / 2 = 0.1 and 5 gives (0.4 + 0.8) / 2 = 0.6.
  baEvalAnimTrackTarget3(w, t, track, 5 * 1024);
  EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{3, 5, 6, 7, 0, 0}));
  EXPECT_NEAR(w[0], 0.1f, 1e-6);  // 3 fades out
  EXPECT_NEAR(w[1], 0.6f, 1e-6);  // 5 between its two weights
  EXPECT_NEAR(w[2], 0.3f, 1e-6);  // 6 fades out
  EXPECT_NEAR(w[3], 0.5f, 1e-6);  // 7 rises from nothing
  baEvalAnimTrackTarget3(w, t, track, 10 * 1024);
  // On the last key the targets that faded out are dropped and the rest close up, so 7 moves from
  // slot 3 to slot 1.
  EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{5, 7, 0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(w[1], 1.0f);
}

// Two clips sharing frame 10: "a" holds x = frame × 10, "b" x = 1000 + frame.
struct Posing : AnimTest {
  _TBActor* actor = nullptr;
  _TBActorInstance* inst = nullptr;
  void SetUp() override {
    AnimTest::SetUp();
    tools::ActrActor recipe;
    // The root takes position and scale keys, its child position keys only. The forced-posing
    // check relies on that difference.
    tools::ActrNode root = node("root", 0, 0x5);
    root.children.push_back(node("fixed", 0, 0x1));
    recipe.roots.push_back(root);
    tools::ActrSegment a = clip("a", 0, 10, 2), b = clip("b", 10, 20, 2);
    a.tracks[0].position = xKeys({{0, 0}, {10, 100}});
    a.tracks[0].scale = std::vector<tools::ActrKey3>{{0, {2, 2, 2}}, {10, {4, 4, 4}}};
    a.tracks[1].position = xKeys({{0, 5}, {10, 6}});
    b.tracks[0].position = xKeys({{10, 1010}, {20, 1020}});
    b.tracks[1].position = xKeys({{10, 7}, {20, 8}});
    recipe.segments = {a, b};
    actor = load(recipe);
    ASSERT_NE(actor, nullptr) << log;
    inst = instanceOf(actor);
    ASSERT_NE(inst, nullptr);
  }
};

TEST_F(Posing, TheFirstClipHoldingTheTimeWins) {
  // Frame 10 lies in both clips, so the order of the clips in the actor decides.
  baSetActorInstanceFrame(inst, actor, 10 * 1024);
  EXPECT_FLOAT_EQ(inst->nodes[0].position[0], 100);  // a's end, not b's start
  EXPECT_EQ(inst->posedTime, 10 * 1024);
  EXPECT_EQ(inst->nodes[0].flags & (BNODEINST_POSDIRTY | BNODEINST_SCALEDIRTY),
            BNODEINST_POSDIRTY | BNODEINST_SCALEDIRTY);
  baSetActorInstanceFrame(inst, actor, 15 * 1024);
  EXPECT_FLOAT_EQ(inst->nodes[0].position[0], 1015);
  // Takes a fraction of the clip instead of a time: 0.5 of frames 0 to 10 is frame 5, where x is
  // 50.
  baSetAnimSegmentFrame(inst, actor->segments[0], 0.5f);
  EXPECT_FLOAT_EQ(inst->nodes[0].position[0], 50);
}

TEST_F(Posing, NoUpdateNodesKeepTheirPoseUnlessAskedOrForced) {
  baSetActorNodeFlags(inst, &inst->nodes[1], BNODEINST_NOUPDATE, 0, 0);
  baSetActorInstanceFrame(inst, actor, 15 * 1024);
  // The time asked for lies in clip "b", which would give 7.5. The child still has x = 5, its
  // value at the start of clip "a".
  EXPECT_FLOAT_EQ(inst->nodes[1].position[0], 5);  // its first-clip pose
  inst->flags |= BACTORINST_UPDATEALL;
  baSetActorInstanceFrame(inst, actor, 15 * 1024);
  EXPECT_FLOAT_EQ(inst->nodes[1].position[0], 7.5f);
  // Cleared so that the next call has to get past the node's no-update flag by itself. Frame 5 of
  // clip "a" lies half way from 5 to 6, hence 5.5.
  inst->flags &= ~BACTORINST_UPDATEALL;
  baForceNodeInstanceFrame(inst, actor, 5 * 1024);
  EXPECT_FLOAT_EQ(inst->nodes[1].position[0], 5.5f);
  // Forced posing ignores the node's key bits too: the child has no scale bit, its scale track none.
  EXPECT_FLOAT_EQ(inst->nodes[1].scale[0], 1.0f);
}

TEST_F(Posing, BlendWeightsZeroAndOne) {
  baSetActorInstanceFrame(inst, actor, 0);
  float before[2][4];
  std::memcpy(before[0], inst->nodes[0].position, 16);
  std::memcpy(before[1], inst->nodes[0].scale, 16);
  // Weight 0 must leave the pose unchanged bit for bit, while the starting position is still saved
  // in previousPose. Only x, y and z are compared, 12 of the 16 bytes copied.
  baSetAnimBlendTargetValue(inst, actor, 5 * 1024, 0.0f);
  EXPECT_EQ(std::memcmp(inst->nodes[0].position, before[0], 12), 0);
  EXPECT_EQ(std::memcmp(inst->nodes[0].scale, before[1], 12), 0);
  EXPECT_EQ(std::memcmp(inst->nodes[0].previousPose[0], before[0], 12), 0);
  baSetAnimBlendTargetValue(inst, actor, 5 * 1024, 1.0f);
  EXPECT_FLOAT_EQ(inst->nodes[0].blendWeight, 1.0f);
  // Copied before the direct posing overwrites the node. Both routes must agree at weight 1, and
  // direct posing then resets the blend weight to 0.
  float blended[2] = {inst->nodes[0].position[0], inst->nodes[0].scale[0]};
  baSetActorInstanceFrame(inst, actor, 5 * 1024);
  EXPECT_FLOAT_EQ(blended[0], inst->nodes[0].position[0]);
  EXPECT_FLOAT_EQ(blended[1], inst->nodes[0].scale[0]);
  EXPECT_FLOAT_EQ(inst->nodes[0].blendWeight, 0.0f);
  // The blend starts from the current pose at frame 5, x = 50, and goes a quarter of the way to
  // 100, giving 62.5.
  baSetAnimBlendTargetValue(inst, actor, 10 * 1024, 0.25f);
  EXPECT_FLOAT_EQ(inst->nodes[0].position[0], 50 + 0.25f * 50);
}

TEST_F(AnimTest, ClipQueries) {
  tools::ActrActor recipe;
  recipe.roots.push_back(node("root"));
  std::vector<tools::ActrSegment> clips = {clip("idle", 0, 0, 1), clip("run0", 0, 9, 1), clip("run1", 10, 19, 1),
                                           clip("run2", 20, 29, 1), clip("flat", 30, 30, 1)};
  clips[4].start = clips[4].end = 30 * 1024;
  // The three run clips share a group checksum and take positions 0 to 2, so position 0 is segment
  // 1, and position 3 finds nothing.
  for (int i = 1; i <= 3; ++i) {
    clips[size_t(i)].groupCrc = tools::nameCrc("run");
    clips[size_t(i)].groupSize = 3;
    clips[size_t(i)].groupPosition = uint8_t(i - 1);
  }
  // The clip spans units 0 to 1023, so half of it is 511.5, which comes back as the whole number
  // 511.
  clips[0].end = 1023;
  recipe.segments = clips;
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  // Starts at a value no clip has, so the 0 checked below must have been written by the call.
  int start = -7;
  EXPECT_EQ(baGetFirstFrame(a, &start), a->segments[0]);  // the first of two starting at 0
  EXPECT_EQ(start, 0);
  EXPECT_EQ(baFindAnimSegmentByCRC(a, tools::nameCrc("run1")), a->segments[2]);
  EXPECT_EQ(baFindAnimSegmentByCRC(a, 5), nullptr);
  EXPECT_EQ(baFindAnimSegmentByCRC(nullptr, 5), nullptr);
  const uint32_t run = tools::nameCrc("run");
  EXPECT_EQ(baFindAnimSegmentOfTypeByCRC(a, run, 0), a->segments[1]);
  EXPECT_EQ(baFindAnimSegmentOfTypeByCRC(a, run, 2), a->segments[3]);
  EXPECT_EQ(baFindAnimSegmentOfTypeByCRC(a, run, 3), nullptr);
  EXPECT_EQ(baFindAnimSegmentOfTypeByCRC(a, 77, 0), nullptr);
  for (int i = 0; i < 20; ++i) {
    // Position -1 lets the generator choose a member. Repeated draws check only that the choice
    // stays within the group, not which one comes up.
    _TBActorAnimSegment* s = baFindAnimSegmentOfTypeByCRC(a, run, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->index, 1);
    EXPECT_LE(s->index, 3);
  }
  _TBActorAnimSegment* idle = a->segments[0];
  EXPECT_EQ(baAnimSegmentDeltaToFrame(idle, 0.5f), 511);
  EXPECT_FLOAT_EQ(baAnimSegmentFrameToDelta(idle, 0), 0.0f);
  EXPECT_FLOAT_EQ(baAnimSegmentFrameToDelta(idle, 1023), 1.0f);
  EXPECT_FLOAT_EQ(baAnimSegmentFrameToDelta(a->segments[4], 30 * 1024), 0.0f);  // end equals start
  _TBActorInstance* inst = instanceOf(a);
  _TBActorAnimSegment* playing = nullptr;
  EXPECT_EQ(baIsActorAnimPlaying(inst, &playing), 0);
  ASSERT_EQ(baQueueAnimNormal(inst, a->segments[2], 1024, -1, 0, nullptr, nullptr, 1), 1);
  EXPECT_EQ(baIsActorAnimPlaying(inst, &playing), 1);
  EXPECT_EQ(playing, a->segments[2]);
  // An instance made with queue size 0 must also answer the query with 0, although the same actor
  // is playing a clip on another instance.
  _TBActorInstance* none = instanceOf(a, 0);
  EXPECT_EQ(baIsActorAnimPlaying(none, &playing), 0);
}

}  // namespace

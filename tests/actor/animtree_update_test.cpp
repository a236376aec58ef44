// The tree's update: loops, finishing, events, random group members, the
// pose copy into the node instances, reruns asked for by callbacks, and the
// hand-over of finished nodes, traced as reasons and tree shapes.
#include <cstdlib>
#include <cstring>

#include "actor/animtree_internal.h"
#include "tests/actor/animtree_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using namespace actorfix;
using namespace animfix;

// "root" (events "tick" at frames 0, 5, 10, 20 and 30) with children "motion" and "arm"; the group "walk" of
// "walkA" (frames 0-10, motion x 0 to 100) and "walkB" (frames 20-30, motion x 1000 to 1100), both with the
// events flag; "hop" (frames 40-50), a group of one. At natural speed a segment lasts 10 ticks.
tools::ActrActor walker() {
  tools::ActrActor a;
  tools::ActrNode root = node("root", 0, 0x1);
  // The text of each event ends in its frame number, which ticks() reads back.
  for (int f : {0, 5, 10, 20, 30}) root.events.push_back({f, "tick", "at " + std::to_string(f), 0});
  root.children.push_back(node("motion", 0, 0x1));
  root.children.push_back(node("arm", 0, 0x5));
  a.roots.push_back(root);
  tools::ActrSegment A = clip("walkA", 0, 10, 3), B = clip("walkB", 20, 30, 3), hop = clip("hop", 40, 50, 3);
  A.tracks[1].position = xKeys({{0, 0}, {10, 100}});
  B.tracks[1].position = xKeys({{20, 1000}, {30, 1100}});
  A.tracks[2].position = xKeys({{0, 1}, {10, 11}});
  A.tracks[2].scale = xKeys({{0, 2}, {10, 2}});
  // "hop" holds the arm at x = 7 throughout, so a pose taken from it can be told from those of the
  // walks.
  hop.tracks[2].position = xKeys({{40, 7}, {50, 7}});
  for (tools::ActrSegment* s : {&A, &B}) {
    // The two walks are entries 0 and 1 of the table and form one group of two. groupPosition
    // tells them apart: 0 for walkA, 1 for walkB.
    s->groupCrc = tools::nameCrc("walk");
    s->groupSize = 2;
    s->flags = 0x2;
  }
  B.groupPosition = 1;
  a.segments = {A, B, hop};
  return a;
}

struct Update : TreeTest {
  _TBActor* actor = nullptr;
  _TBActorInstance* inst = nullptr;
  _TBActorAnimSegment *walkA = nullptr, *walkB = nullptr, *hop = nullptr;
  void SetUp() override {
    TreeTest::SetUp();
    listen("tick");
    actor = load(walker());
    ASSERT_NE(actor, nullptr) << log;
    inst = treeOf(actor, 8);
    ASSERT_NE(inst, nullptr);
    walkA = actor->segments[0];
    walkB = actor->segments[1];
    hop = actor->segments[2];
  }
  // A duration of 1.0 without flags means natural length, so the node moves 0.1 of its segment per
  // tick. The result is null when the pool is used up.
  _TBAnimTreeNode* play(_TBActorAnimSegment* s, int loops, float position = 0.0f, _TBAnimTreeNode* parent = nullptr) {
    _TBAnimTreeNode* n = baAnimTreeAttachNode(inst, parent, 0);
    if (n) baAnimTreeSetNodeType_Animation(inst, n, s, 1.0f, position, 0, loops);
    return n;
  }
  void update(float ticks) { baUpdateNodes(inst, ticks, nullptr, nullptr); }
  // Takes the number after the last space of each recorded event, so "... at 5" gives 5. The list
  // is emptied, and the next call sees only what fired since this one.
  std::vector<int> ticks() {
    std::vector<int> out;
    for (const std::string& e : events) out.push_back(std::atoi(e.substr(e.rfind(' ') + 1).c_str()));
    events.clear();
    return out;
  }
  // "index[children]" of the tree from the root, e.g. "0[3[1 2]]".
  std::string shape(const _TBAnimTreeNode* n = nullptr) {
    if (!n) n = inst->treeRoot;
    std::string s = std::to_string(n->index);
    const std::vector<int> kids = children(n);
    if (kids.empty()) return s;
    s += "[";
    // children() answers with pool indices, which lead back to the nodes through treePool.
    for (size_t k = 0; k < kids.size(); ++k) s += (k ? " " : "") + shape(&inst->treePool[kids[k]]);
    return s + "]";
  }
};

TEST_F(Update, LoopCounts) {
  // A count of 1 finishes at the first end and 2 has one pass left. 0 reads back as -1, and counts
  // below 0 go on for ever without being changed.
  const struct {
    int loops;
    bool finishes;
    int left;
  } cases[] = {{1, true, 0}, {2, false, 1}, {0, false, -1}, {-1, false, -1}, {-5, false, -5}};
  for (const auto& c : cases) {
    _TBAnimTreeNode* n = play(hop, c.loops);
    watch(n);
    // Reasons pile up over the cases, among them the one from the flush that ended the case
    // before.
    reasons.clear();
    // 5 + 6 ticks at 0.1 make 1.1, one tick past the end, so a node that loops stands at 0.1.
    update(5);
    update(6);  // past the end once
    const std::string i = std::to_string(n->index);
    if (c.finishes) {
      // Over the two updates reason 4 comes twice and 5 once. Then 0 reports the finish, and 1 the
      // flush that follows because the node has neither a replacement nor a blend-out time.
      EXPECT_EQ(reasons, (std::vector<std::string>{"4 " + i, "5 " + i, "4 " + i, "0 " + i, "1 " + i}))
          << c.loops;
      EXPECT_EQ(n->type, BANIMTREENODE_FREE);
      // The node is back in the pool, so the checks and the flush below must not touch it.
      continue;
    }
    EXPECT_EQ(n->loopCount, c.left) << c.loops;
    EXPECT_NEAR(n->position, 0.1f, 1e-5f) << c.loops;
    EXPECT_EQ(n->flags & BANIMTREEFLAG_RESTARTED, BANIMTREEFLAG_RESTARTED);
    update(1);
    EXPECT_EQ(n->flags & BANIMTREEFLAG_RESTARTED, 0) << "only for the update that restarted";
    baAnimTreeFlush(inst, n);
  }
}

TEST_F(Update, AStepPastTheEndThreeTimesHandlesEachPass) {
  _TBAnimTreeNode* n = play(walkA, 5);
  // Mask 0x08 lets only reason 3 through, the one raised at each restart.
  watch(n, 0x08);
  // 35 ticks are 3.5 lengths of the segment: three restarts take the count from 5 to 2 and leave
  // the position at 0.5.
  update(35);
  const std::string i = std::to_string(n->index);
  EXPECT_EQ(reasons, (std::vector<std::string>{"3 " + i, "3 " + i, "3 " + i}));
  EXPECT_EQ(n->loopCount, 2);
  EXPECT_NEAR(n->position, 0.5f, 1e-5f);
  // Each pass plays up to the end frame's events, the end's before the next start's; then 0 up to 5.
  EXPECT_EQ(ticks(), (std::vector<int>{0, 5, 10, 0, 5, 10, 0, 5, 10, 0}));
  update(0.4f);  // frames 5 to 5.4: one nearest frame, nothing fires
  EXPECT_EQ(ticks(), std::vector<int>{});
}

TEST_F(Update, PlayingBackwardsWrapsWithoutCountingALoop) {
  _TBAnimTreeNode* n = play(walkA, 3, 0.5f);
  baAnimTreeSetNodeAnimSpeed(n, -1.0f);
  // Mask 0x09 lets reasons 0 and 3 through, so the empty list shows that wrapping at the start is
  // neither a finish nor a restart.
  watch(n, 0x09);
  // 0.5 less 7 * 0.1 is -0.2, which wraps to 0.8, or frame 8.
  update(7);
  EXPECT_NEAR(n->position, 0.8f, 1e-5f);
  EXPECT_EQ(n->loopCount, 3);
  EXPECT_TRUE(reasons.empty());
  // Drops what fired on the way through the start, so the next two checks see only their own
  // steps.
  ticks();
  update(2);  // 8 down to 6: frame 6 up to, not including, 8
  EXPECT_EQ(ticks(), std::vector<int>{});
  update(1.5f);  // 6 down to 4.5 (frame 5 is the later's nearest): [5, 6)
  EXPECT_EQ(ticks(), std::vector<int>{5});
}

TEST_F(Update, AHugeRateEndsItsStep) {
  // Stepping by whole segments would never end: the position is taken to its fraction.
  for (float multiplier : {1e30f, -1e30f}) {
    _TBAnimTreeNode* n = play(hop, -1, 0.5f);
    baAnimTreeSetNodeAnimSpeed(n, multiplier);
    // The step is around 1e29 segments. Taking 1 off a float of that size leaves it unchanged, so
    // a loop doing that would never come to an end.
    update(1);
    EXPECT_GE(n->position, 0.0f) << multiplier;
    EXPECT_LE(n->position, 1.0f) << multiplier;
    baAnimTreeFlush(inst, n);
  }
}

TEST_F(Update, EventFramesOfTimeRanges) {
  // Times are in 1024ths of a frame. Each end goes to its nearest frame, floor((t + 512) / 1024),
  // and events from the lower frame up to but not including the higher one fire. So 0 to 512
  // covers frame 0 only, and 1024 to 10240 covers frames 1 to 9, which hold the event at 5.
  const struct {
    const char* name;
    int from, to;
    std::vector<int> want;
  } cases[] = {
      {"the same time", 0, 0, {}},
      {"511/1024 is still frame 0", 0, 511, {}},
      {"512/1024 is frame 1", 0, 512, {0}},
      {"up to, not including, the later frame", 1024, 10 * 1024, {5}},
      {"either order", 10 * 1024, 1024, {5}},
      {"to the end and one frame on", 0, 11 * 1024, {0, 5, 10}},
      {"halves go up below 0 too", -512, 0, {}},
      {"before the first frame", -2048, 0, {}},
  };
  for (const auto& c : cases) {
    PlayAnimTreeEvents(inst, actor, walkA, c.from, c.to);
    EXPECT_EQ(ticks(), c.want) << c.name;
  }
  // Kind 0 names the instance and node by handle; '_' names are refused; kind 1 goes to the hook.
  static std::vector<std::string> hooked;
  // The hook is a lambda without captures, so it can only reach a static list, and that outlives
  // the test.
  hooked.clear();
  bSetAnimEventCallbacks(nullptr, nullptr,
                         [](_TBActorInstance*, _TBActorNodeInstance* n, _TBActorAnimEvent* e, _TBActorAnimSegment*,
                            int from, int to) {
                           hooked.push_back(std::to_string(n->index) + " " + e->name + " " + std::to_string(from) +
                                            " " + std::to_string(to));
                         });
  // Entry 1 is the event at frame 5, the only one within the range of frames 4 to 6 used from here
  // on.
  _TBActorAnimEvent& e = actor->nodes[0]->events[1];
  e.kind = BANIMEVENT_ANIMATION;
  PlayAnimTreeEvents(inst, actor, walkA, 4 * 1024, 6 * 1024);
  // The hook is given the times as they were passed, 4096 and 6144, not rounded frames.
  EXPECT_EQ(hooked, (std::vector<std::string>{"0 tick 4096 6144"}));
  e.kind = BANIMEVENT_ENGINE;
  PlayAnimTreeEvents(inst, actor, walkA, 4 * 1024, 6 * 1024);
  ASSERT_EQ(events.size(), 1u);
  char want[64];
  std::snprintf(want, sizeof want, "tick %08x %08x at 5", baActorInstanceHandle(inst), 0u);
  EXPECT_EQ(events[0], want);
  events.clear();
  e.name = "_reset";
  std::string said;
  {
    LogCapture capture;
    PlayAnimTreeEvents(inst, actor, walkA, 4 * 1024, 6 * 1024);
    // The text is read while the capture is still alive. The block then ends it before the checks
    // run.
    said = capture.Text();
  }
  EXPECT_TRUE(events.empty());
  EXPECT_NE(said.find("refused"), std::string::npos) << said;
}

TEST_F(Update, RandomMembersOfAGroup) {
  _TBAnimTreeNode* n = baAnimTreeAttachNode(inst, nullptr, 0);
  baAnimTreeSetNodeType_Animation(inst, n, walkA, 1.0f, 0.0f, BANIMTREEFLAG_RANDOM | BANIMTREEFLAG_NOREPEAT, -1);
  std::vector<int> played;
  // Half a segment first: each of the 10-tick updates that follow then crosses exactly one end,
  // well away from it, and rounding cannot add or lose a loop.
  update(5);
  for (int loop = 0; loop < 8; ++loop) {
    update(10);
    played.push_back(n->segment->index);
  }
  // With two members and no repeats the choice is forced, so the order is certain whatever the
  // random numbers are.
  EXPECT_EQ(played, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
  _TBAnimTreeNode* h = baAnimTreeAttachNode(inst, nullptr, 0);
  baAnimTreeSetNodeType_Animation(inst, h, hop, 1.0f, 0.0f, BANIMTREEFLAG_RANDOM | BANIMTREEFLAG_NOREPEAT, -1);
  // With a single member there is nothing else to pick, and "no repeat" must still come up with a
  // segment.
  for (int loop = 0; loop < 4; ++loop) update(10);
  EXPECT_EQ(h->segment, hop) << "a group of one";
  // A group that would reach past the segment table keeps the segment.
  walkB->groupSize = 9;
  baAnimTreeSetNodeType_Animation(inst, h, walkB, 1.0f, 0.0f, BANIMTREEFLAG_RANDOM, -1);
  // A fixed seed makes the random choices the same on each run.
  bHoldRand = 1;
  for (int loop = 0; loop < 16; ++loop) {
    update(10);
    // The table has three entries and the group claims nine, so a choice that trusted the size
    // could give a pointer from beyond the table.
    ASSERT_TRUE(h->segment == walkB || h->segment == walkA || h->segment == hop) << loop;
  }
}

TEST_F(Update, ThePoseReachesTheNodeInstances) {
  play(walkA, -1);
  update(5);
  // Halfway through walkA: motion goes from 0 to 100 and is at 50, the arm goes from 1 to 11 and
  // is at 6.
  EXPECT_FLOAT_EQ(inst->nodes[1].position[0], 50.0f);
  EXPECT_FLOAT_EQ(inst->nodes[2].position[0], 6.0f);
  EXPECT_FLOAT_EQ(inst->nodes[2].scale[0], 2.0f);
  // "no update" keeps the pose of the node and its descendants.
  inst->nodes[0].flags |= BNODEINST_NOUPDATE;
  // The tree moves on to frame 7 here, where motion would be at 70. The old values show that only
  // the copy into the instances is held back.
  update(2);
  EXPECT_FLOAT_EQ(inst->nodes[1].position[0], 50.0f);
  EXPECT_FLOAT_EQ(inst->nodes[2].position[0], 6.0f);
  inst->nodes[0].flags &= ~BNODEINST_NOUPDATE;
  // Hidden in any pass: a zero scale.
  for (uint32_t hidden : {0x1000u, 0x2000u, 0x4000u}) {
    // Each bit is set alone and cleared again at the end of the round, so each must hide the node
    // by itself. The fourth scale value stays 1, and the sibling "motion" is left alone.
    inst->nodes[2].flags |= hidden;
    update(1);
    EXPECT_EQ(inst->nodes[2].scale[0], 0.0f) << hidden;
    EXPECT_EQ(inst->nodes[2].scale[3], 1.0f) << hidden;
    EXPECT_FLOAT_EQ(inst->nodes[1].scale[0], 1.0f) << hidden;
    inst->nodes[2].flags &= ~hidden;
  }
}

TEST_F(Update, CallbacksAskingForARerunRunTheTreeAgainAtOnce) {
  static int answers;
  answers = 2;
  static int runs;
  runs = 0;
  baAnimTreeSetNodeCallback(
      inst->treeRoot,
      [](EBAnimTreeCallbackReason, _TBActorInstance*, _TBAnimTreeNode*, void*) {
        ++runs;
        // Two answers of 1 and then a 0 make three runs in all. The mask 0x10 lets through only
        // reason 4.
        return answers-- > 0 ? 1 : 0;
      },
      nullptr, 0x10);
  _TBAnimTreeNode* n = play(walkA, -1);
  update(3);
  EXPECT_EQ(runs, 3);
  EXPECT_NEAR(n->position, 0.3f, 1e-5f) << "time passes once";
  // One that never stops asking is cut off.
  answers = 1 << 30;
  runs = 0;
  std::string said;
  {
    LogCapture capture;
    // The callback would ask about a billion times, so it is the limit of 64 runs that ends this
    // update, and the error is logged.
    update(1);
    said = capture.Text();
  }
  EXPECT_EQ(runs, 64);
  EXPECT_NE(said.find("bUpdateAnimTree: ERROR"), std::string::npos) << said;
}

TEST_F(Update, WeightRampsReachTheirTarget) {
  _TBAnimTreeNode* n = play(walkA, -1);
  watch(n, 0x40);
  baAnimTreeSetNodeBlend(n, 0.5f, 0.0f, -1.0f, BANIMTREEBLEND_NODE);
  update(1);
  EXPECT_TRUE(reasons.empty()) << "a blend of 0 seconds raises no reason 6";
  baAnimTreeSetNodeBlend(n, 1.0f, 0.05f, 0.0f, BANIMTREEBLEND_NODE);  // 3 ticks
  // 0.05 s are 3 ticks, so the weight gains 1/3 a tick and stands at 2/3 after two.
  update(2);
  EXPECT_NEAR(n->currentWeight, 2.0f / 3, 1e-5f);
  EXPECT_TRUE(reasons.empty());
  // Two more ticks would lead to 4/3. The weight stops at exactly 1, and the arrival is reported
  // once.
  update(2);
  EXPECT_EQ(n->currentWeight, 1.0f);
  EXPECT_EQ(reasons, (std::vector<std::string>{"6 " + std::to_string(n->index)}));
  // A long blend moves at 0.005 a tick.
  baAnimTreeSetNodeBlend(n, 0.0f, 100.0f, -1.0f, BANIMTREEBLEND_NODE);
  // 100 seconds would give 1/6000 a tick, below the least step of 0.005, so ten ticks take off
  // 0.05.
  update(10);
  EXPECT_NEAR(n->currentWeight, 0.95f, 1e-5f);
}

TEST_F(Update, AFinishedNodeWithoutAReplacementFadesOutHoldingItsPose) {
  _TBAnimTreeNode* n = play(walkA, 1);
  baAnimTreeSetNodeBlendOutTime(n, 0.1f);  // 6 ticks
  // Mask 0x83 lets reasons 0, 1 and 7 through: the finish, the flush, and the one raised here as
  // the fade-out starts.
  watch(n, 0x83);
  const std::string i = std::to_string(n->index);
  update(9);
  const float held = inst->nodes[1].position[0];
  EXPECT_FLOAT_EQ(held, 90.0f);
  // 11 ticks are one past the end. The node finishes but stays linked, now a state without a
  // segment, and its weight is to fall by 1/6 a tick.
  update(2);
  EXPECT_EQ(reasons, (std::vector<std::string>{"0 " + i, "7 " + i}));
  EXPECT_EQ(n->type, BANIMTREENODE_STATE);
  EXPECT_EQ(n->segment, nullptr);
  EXPECT_EQ(n->flags & BANIMTREEFLAG_TRANSIENT, BANIMTREEFLAG_TRANSIENT);
  EXPECT_NEAR(n->weightStep, -1.0f / 6, 1e-6f);
  EXPECT_EQ(shape(), "0[" + i + "]");
  update(3);
  // Three ticks at 1/6 take the weight from 1 to 0.5, so the tick left over from the update that
  // finished the node was not taken off it.
  EXPECT_NEAR(n->currentWeight, 0.5f, 1e-5f);
  EXPECT_EQ(shape(), "0[" + i + "]");
  // Four more ticks would lead below 0. At weight 0 the transient node is flushed, which gives
  // reason 1.
  update(4);
  EXPECT_EQ(reasons, (std::vector<std::string>{"0 " + i, "7 " + i, "1 " + i}));
  EXPECT_EQ(shape(), "0");
  EXPECT_EQ(n->type, BANIMTREENODE_FREE);
}

TEST_F(Update, AFadingInReplacementCrossFadesThroughATransientNode) {
  _TBAnimTreeNode* old = play(walkA, 1);
  // The replacement is taken from the pool but not linked, so its position and weight stand still
  // until the hand-over.
  _TBAnimTreeNode* r = bGetNextFreeTreeNode(inst, 0);
  baAnimTreeSetNodeType_Animation(inst, r, hop, 1.0f, 0.0f, 0, -1);
  baAnimTreeSetNodeBlend(r, 1.0f, 0.1f, 0.0f, BANIMTREEBLEND_NODE);  // 1/6 a tick
  old->replacement = r->index;
  watch(old, 0x87);
  watch(r, 0x04);
  const std::string o = std::to_string(old->index), n = std::to_string(r->index);
  update(8);
  EXPECT_EQ(shape(), "0[" + o + "]");
  update(4);  // finishes 2 ticks ago
  // Reason 2 comes to the replacement, not to the old node. The old node's mask lets 7 through as
  // well, yet it does not come as it does in a fade-out without a replacement.
  ASSERT_EQ(reasons, (std::vector<std::string>{"0 " + o, "2 " + n}));
  const _TBAnimTreeNode* fade = old->parent;
  ASSERT_NE(fade, inst->treeRoot);
  const std::string f = std::to_string(fade->index);
  // The new node takes the old one's place under the root and has both as its children, the old
  // one first.
  EXPECT_EQ(shape(), "0[" + f + "[" + o + " " + n + "]]");
  EXPECT_EQ(fade->flags, BANIMTREEFLAG_TRANSIENT);
  EXPECT_EQ(old->type, BANIMTREENODE_STATE);
  EXPECT_NEAR(old->weightStep, -1.0f / 6, 1e-6f);
  EXPECT_NEAR(old->currentWeight, 2.0f / 3, 1e-5f) << "the remaining 2 ticks";
  EXPECT_NEAR(r->currentWeight, 1.0f / 3, 1e-5f);
  // Both ramps end together: the old weight goes from 2/3 by 4/6 to 0 and the new one from 1/3 to
  // 1.
  update(4);
  // At weight 0 the old node gives its place to the replacement it still names: freed, not flushed.
  EXPECT_EQ(reasons, (std::vector<std::string>{"0 " + o, "2 " + n}));
  EXPECT_EQ(old->type, BANIMTREENODE_FREE);
  EXPECT_EQ(shape(), "0[" + n + "]") << "the cross-fade node gave its place to the replacement";
  EXPECT_EQ(r->currentWeight, 1.0f);
  EXPECT_EQ(inst->treePool[fade->index].type, BANIMTREENODE_FREE);
  EXPECT_FLOAT_EQ(inst->nodes[2].position[0], 7.0f) << "the replacement's pose";
}

TEST_F(Update, AHandOverWithoutAFreePoolNodeHappensAtOnce) {
  _TBAnimTreeNode* old = play(walkA, 1);
  _TBAnimTreeNode* r = bGetNextFreeTreeNode(inst, 0);
  baAnimTreeSetNodeType_Animation(inst, r, hop, 1.0f, 0.0f, 0, -1);
  baAnimTreeSetNodeBlend(r, 1.0f, 0.1f, 0.0f, BANIMTREEBLEND_NODE);
  old->replacement = r->index;
  // Takes all the nodes that are left, so none is free to hold the cross-fade.
  while (bGetNextFreeTreeNode(inst, 0)) {
  }
  update(12);
  EXPECT_EQ(shape(), "0[" + std::to_string(r->index) + "]");
  EXPECT_EQ(old->type, BANIMTREENODE_FREE);
  // The old node ended at 10 of the 12 ticks. The replacement gets the other two: 2 * 0.1 of its
  // segment, and 2 * 1/6 of its weight.
  EXPECT_NEAR(r->position, 0.2f, 1e-5f) << "the remaining 2 ticks";
  EXPECT_NEAR(r->currentWeight, 1.0f / 3, 1e-5f);
}

}  // namespace

namespace {

using namespace actorfix;
using namespace animfix;

// A layered node's morph weights stand for the update: evaluated first or last, nodes after it keep them
// (with node scales; without, the last evaluated wins).
TEST_F(TreeTest, ALayeredNodesMorphWeightsStand) {
  tools::ActrActor recipe;
  tools::ActrNode face = node("face", 0, 0x1);
  tools::ActrMorph m;
  m.targetCount = 4;
  m.flags = 0x2;
  m.scale[0] = m.scale[1] = m.scale[2] = 0.01f;
  // The scale of 0.01 turns a key of 50 into a weight of 0.5 and 25 into 0.25. "talk" plays the
  // keys with target 1 and "layer" those with target 2, so the target tells which node's weights
  // stood.
  m.keys = {{0, {50, 0, 0}, {1, 0, 0}}, {10, {50, 0, 0}, {1, 0, 0}}, {20, {25, 0, 0}, {2, 0, 0}},
            {30, {25, 0, 0}, {2, 0, 0}}};
  face.morph = m;
  recipe.roots.push_back(face);
  recipe.segments = {clip("talk", 0, 10, 1), clip("layer", 20, 30, 1)};
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  const struct {
    unsigned flags;
    bool layerFirst;
    int target;
  } cases[] = {{0, true, 2}, {0, false, 2}, {BACTORINST_NOSCALE, true, 1}, {BACTORINST_NOSCALE, false, 2}};
  for (const auto& c : cases) {
    _TBActorInstance* inst = treeOf(a, 4, c.flags);
    const auto attach = [&](_TBActorAnimSegment* s, unsigned short flags) {
      _TBAnimTreeNode* n = baAnimTreeAttachNode(inst, nullptr, 0);
      baAnimTreeSetNodeType_Animation(inst, n, s, 1.0f, 0.0f, flags, -1);
    };
    // A node attached later goes first among equals.
    if (c.layerFirst) {
      attach(a->segments[0], 0);
      attach(a->segments[1], BANIMTREEFLAG_LAYERED);
    } else {
      attach(a->segments[1], BANIMTREEFLAG_LAYERED);
      attach(a->segments[0], 0);
    }
    // Cleared beforehand, so that the check at the end shows the update set it.
    inst->nodes[0].flags &= ~BNODEINST_MORPHDIRTY;
    baUpdateNodes(inst, 5, nullptr, nullptr);
    EXPECT_EQ(inst->nodes[0].morphTargets[0], c.target) << c.flags << c.layerFirst;
    EXPECT_NEAR(inst->nodes[0].morphWeights[0], c.target == 2 ? 0.25f : 0.5f, 1e-6f);
    EXPECT_TRUE(inst->nodes[0].flags & BNODEINST_MORPHDIRTY);
  }
}

}  // namespace

namespace {

using namespace actorfix;
using namespace animfix;

// Every linked node once, rings whole, parents right, nothing free in the tree; the count of linked nodes.
int checkTree(const _TBActorInstance* inst, const _TBAnimTreeNode* n, std::vector<int>& seen) {
  // seen is indexed by pool index, so it must start as zeros and have room for the whole pool.
  EXPECT_NE(n->type, BANIMTREENODE_FREE) << "a free node in the tree";
  EXPECT_EQ(seen[size_t(n->index)], 0) << "node " << int(n->index) << " twice";
  // A node met twice is not entered again, or a loop in the tree would make this recurse without
  // end.
  if (seen[size_t(n->index)]++) return 0;
  int count = 1;
  if (const _TBAnimTreeNode* first = n->firstChild) {
    const _TBAnimTreeNode* c = first;
    // The pools checked here hold eight nodes, so 64 steps without coming back to the first child
    // mean a ring that never closes.
    int guard = 0;
    do {
      EXPECT_EQ(c->parent, n);
      EXPECT_EQ(c->next->prev, c);
      count += checkTree(inst, c, seen);
      c = c->next;
    } while (c != first && ++guard < 64);
    EXPECT_LT(guard, 64) << "a ring that does not close";
  }
  return count;
}

// Random building, steering and updating, with callbacks that change the tree as it runs: the tree stays whole.
TEST_F(Update, RandomUseKeepsTheTreeWhole) {
  _TBActorInstance* const flat = treeOf(actor, 8, BACTORINST_NOSCALE);
  // The callback is a lambda without captures, so the instance under test and its random state y
  // have to be static.
  static _TBActorInstance* live;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
  _TBActorInstance* pool = live = seed % 2 ? inst : flat;  // with node scales and without
  uint32_t x = seed * 7919u;
  const auto next = [&x](uint32_t n) {
    x = x * 1664525u + 1013904223u;
    // The lowest bits of such a generator repeat after very few steps, so they are shifted out
    // before the remainder is taken.
    return (x >> 8) % n;
  };
  static uint32_t y;
  // Set back for each seed, so that the callbacks' choices depend on the seed alone and not on the
  // seeds run before.
  y = 777;
  const TBAnimTreeCallback meddle = [](EBAnimTreeCallbackReason reason, _TBActorInstance* inst, _TBAnimTreeNode* n,
                                       void*) {
    y = y * 1664525u + 1013904223u;
    // Nothing is changed from within a flush. The other reasons may remove, attach, flush or
    // retype nodes while the update is walking the tree.
    if (reason == BANIMTREECB_FLUSHED || inst != live) return 0;
    switch ((y >> 8) % 8) {
      case 0:
        if (n != inst->treeRoot) baAnimTreeRemoveNode(inst, n);
        break;
      case 1:
        // A freed node cannot take a child, so the new one then goes under the root.
        baAnimTreeAttachNode(inst, n->type == BANIMTREENODE_FREE ? nullptr : n, 0);
        break;
      case 2:
        return 1;
      case 3:
        // Flushing the parent may free the very node the callback was called for, which the update
        // has to survive.
        if (n != inst->treeRoot && n->type != BANIMTREENODE_FREE) baAnimTreeFlush(inst, n->parent ? n->parent : n);
        break;
      case 4:
        if (n != inst->treeRoot && n->type != BANIMTREENODE_FREE) baAnimTreeSetNodeType_State(inst, n, 1, 0x4);
        break;
      default:
        break;
    }
    return 0;
  };
  std::vector<_TBActorAnimSegment*> clips = {walkA, walkB, hop};
  for (int step = 0; step < 1000; ++step) {
    std::vector<_TBAnimTreeNode*> linked;
    std::vector<int> seen(pool->queueSize, 0);
    // The check comes before the step's own change, so a broken tree reported at one step was left
    // behind by the step before.
    checkTree(pool, pool->treeRoot, seen);
    for (int t = 0; t < pool->queueSize; ++t)
      if (seen[size_t(t)]) linked.push_back(&pool->treePool[t]);
    // The root is always linked, so there is at least one node to pick from.
    _TBAnimTreeNode* n = linked[next(uint32_t(linked.size()))];
    switch (next(10)) {
      case 0:
      case 1: {
        _TBAnimTreeNode* m = baAnimTreeAttachNode(pool, n, 0);
        // Durations run from 0.2 to 1.1 of the natural length, start positions from 0 to 0.9 and
        // loop counts from -1 to 2. A short clip lasts only about 2 ticks and can end several
        // times within one update.
        if (m) baAnimTreeSetNodeType_Animation(pool, m, clips[next(3)], 0.2f + 0.1f * float(next(10)),
                                               0.1f * float(next(10)), uint16_t(next(2) ? 0x30 : 0x80), int(next(4)) - 1);
        if (m && next(2)) baAnimTreeSetNodeCallback(m, meddle, nullptr, uint8_t(next(256)));
        if (m && next(2)) baAnimTreeSetNodeBlendOutTime(m, 0.05f * float(next(4)));
        break;
      }
      case 2:
        if (n != pool->treeRoot) baAnimTreeSetNodeType_State(pool, n, next(4), uint16_t(next(2) ? 0x4 : 0x40));
        break;
      case 3:
        // Values run from -1 to 9: none, any node of the pool, which may be free, an ancestor or n
        // itself, and 8 and 9 beyond its end.
        n->replacement = int8_t(int(next(11)) - 1);  // some outside the pool of 8
        break;
      case 4:
        baAnimTreeSetNodeBlend(n, float(next(3)) * 0.5f, 0.05f * float(next(6)), next(2) ? -1.0f : 0.0f,
                               next(2) ? BANIMTREEBLEND_NODE : BANIMTREEBLEND_DESCENDANTS);
        break;
      case 5:
        if (n != pool->treeRoot) baAnimTreeRemoveNode(pool, n);
        break;
      case 6:
        n->priority = int8_t(next(5));
        // The ring is kept in order of priority, so a changed one has to be followed by a re-sort.
        // The root has no siblings and is skipped.
        if (n->parent) bResortAnimTree(n->parent);
        break;
      case 7:
        // The weights are -0.5, 0 and 0.5, so the stored value for weights below 0 is covered too.
        baAnimTreeSetActorNodeBlend(n, &pool->nodes[next(3)], float(next(3)) * 0.5f - 0.5f,
                                    next(2) ? BANIMTREEBLEND_NODE : BANIMTREEBLEND_DESCENDANTS);
        break;
      default:
        pool->visibility = uint16_t(next(2));
        pool->flags = uint16_t(next(2) ? pool->flags | BACTORINST_NOPOSEOUTSIDE : pool->flags & ~BACTORINST_NOPOSEOUTSIDE);
        // Steps of 0 to 14.5 ticks, in halves, cover an update without any time as well as one
        // longer than a whole segment.
        baUpdateNodes(pool, float(next(30)) * 0.5f, nullptr, nullptr);
        break;
    }
    // Stops at the first failure, as later steps would only repeat it. The seed and step say where
    // to look.
    if (HasFailure()) FAIL() << "seed " << seed << " step " << step;
  }
  // The same instance is used again two seeds later, so its tree is flushed before that.
  baAnimTreeFlush(pool, nullptr);
  }
}

}  // namespace

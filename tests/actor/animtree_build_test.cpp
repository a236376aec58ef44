// Building and steering animation trees: taking pool nodes, priority order,
// re-sorting, replacing, removing and flushing, weight ramps, the two node
// kinds, per-actor-node weights and finding.
#include <algorithm>
#include <cmath>

#include "tests/actor/animtree_fixture.h"

namespace {

using namespace actorfix;
using namespace animfix;

// "root" with a child "motion" (position keys on both); "hop" (frames 20-30) before "walk" (frames 0-10) in
// the table, "still" of no length, "added" with the additive segment flag.
tools::ActrActor walker() {
  tools::ActrActor a;
  tools::ActrNode root = node("root", 0, 0x1);
  root.children.push_back(node("motion", 0, 0x1));
  a.roots.push_back(root);
  // Keys are placed on the actor's one run of frames, not counted from the segment's start: "hop"
  // keys its motion at 20 and 30, so halfway through it is frame 25 with x = 1050.
  tools::ActrSegment hop = clip("hop", 20, 30, 2), walk = clip("walk", 0, 10, 2);
  walk.tracks[0].position = xKeys({{0, 5}, {10, 15}});
  walk.tracks[1].position = xKeys({{0, 100}, {10, 200}});
  hop.tracks[1].position = xKeys({{20, 1000}, {30, 1100}});
  tools::ActrSegment still = clip("still", 40, 40, 2), added = clip("added", 50, 60, 2);
  added.flags = 0x4;
  // The order here fixes the indices SetUp reads back, and "hop" must stay first so that the
  // earliest segment is not also the first one in the table.
  a.segments = {hop, walk, still, added};
  return a;
}

struct Build : TreeTest {
  _TBActor* actor = nullptr;
  _TBActorInstance* inst = nullptr;
  _TBActorAnimSegment *hop = nullptr, *walk = nullptr, *still = nullptr, *added = nullptr;
  void SetUp() override {
    TreeTest::SetUp();
    actor = load(walker());
    ASSERT_NE(actor, nullptr) << log;
    // The pool of eight includes the root, which leaves seven nodes for a test to attach.
    inst = treeOf(actor, 8);
    ASSERT_NE(inst, nullptr);
    hop = actor->segments[0];
    walk = actor->segments[1];
    still = actor->segments[2];
    added = actor->segments[3];
  }
  // Attaches a node under parent, or under the root when parent is null, and returns null once the
  // pool is used up. The priority is written after the node is linked, so the ring has to be
  // re-sorted. A priority of 0 is what a new node already has and skips that.
  _TBAnimTreeNode* attach(_TBAnimTreeNode* parent = nullptr, int priority = 0) {
    _TBAnimTreeNode* n = baAnimTreeAttachNode(inst, parent, 0);
    if (n && priority) {
      n->priority = static_cast<int8_t>(priority);
      bResortAnimTree(n->parent);
    }
    return n;
  }
};

TEST_F(Build, TakingANodeMakesItFreshAndRunsOutWithThePool) {
  _TBAnimTreeNode* n = attach();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->type, BANIMTREENODE_ALLOCATED);
  EXPECT_EQ(n->index, 1);  // the root is pool node 0
  EXPECT_EQ(n->replacement, -1);
  EXPECT_EQ(n->priority, 0);
  EXPECT_EQ(n->parent, inst->treeRoot);
  EXPECT_EQ(n->firstChild, nullptr);
  EXPECT_EQ(n->targetWeight, 1.0f);
  EXPECT_EQ(n->currentWeight, 1.0f);
  EXPECT_EQ(n->weightStep, 0.0f);
  EXPECT_EQ(n->flags, BANIMTREEFLAG_UNIFORM);
  EXPECT_EQ(n->blendOutTime, 0.0f);
  EXPECT_EQ(n->weights[0], 0xFF);
  EXPECT_EQ(n->weights[1], 0xFF);
  // The root, n and these six fill the pool: 1 + 1 + 6 = 8.
  for (int k = 0; k < 6; ++k) EXPECT_NE(attach(), nullptr);
  EXPECT_EQ(attach(), nullptr) << "a pool of eight is full";
  EXPECT_EQ(children(inst->treeRoot).size(), 7u);
  // A freed node is taken again.
  EXPECT_EQ(baAnimTreeFlush(inst, n), 1);
  // Every other pool node is in use, so the only one that can be handed out is n itself.
  EXPECT_EQ(attach(), n);

  _TBActorInstance* queued = instanceOf(actor);
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(bGetNextFreeTreeNode(queued, 0), nullptr) << "an instance without a tree";
  EXPECT_EQ(baAnimTreeAttachNode(queued, nullptr, 0), nullptr);
}

TEST_F(Build, ANewNodeGoesBeforeEqualSiblingsAndResortingPutsTheHighestFirst) {
  _TBAnimTreeNode* a = attach(nullptr, 5);
  _TBAnimTreeNode* b = attach(nullptr, 2);
  EXPECT_EQ(children(inst->treeRoot), (std::vector<int>{a->index, b->index}));
  _TBAnimTreeNode* c = attach();  // priority 0: after both
  EXPECT_EQ(children(inst->treeRoot), (std::vector<int>{a->index, b->index, c->index}));
  // Linked at priority 2, it goes before the equal b.
  _TBAnimTreeNode* d = bGetNextFreeTreeNode(inst, 0);
  // The priority is set before linking, so the link alone has to find the place and no re-sort
  // hides a wrong one.
  d->priority = 2;
  bAnimTreeAttachNode(d, inst->treeRoot);
  EXPECT_EQ(children(inst->treeRoot), (std::vector<int>{a->index, d->index, b->index, c->index}));
  // Higher than every sibling: first.
  _TBAnimTreeNode* e = bGetNextFreeTreeNode(inst, 0);
  e->priority = 9;
  bAnimTreeAttachNode(e, inst->treeRoot);
  EXPECT_EQ(inst->treeRoot->firstChild, e);
  // Priorities changed by hand come into order on a re-sort; negative priorities sort low.
  c->priority = 20;
  a->priority = -3;
  bResortAnimTree(inst->treeRoot);
  const std::vector<int> order = children(inst->treeRoot);
  // The order by priority is now c 20, e 9, d 2, b 2, a -3. d and b tie, and since the comparison
  // never answers equal, their places 2 and 3 are left unchecked.
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order[0], c->index);
  EXPECT_EQ(order[1], e->index);
  EXPECT_EQ(order[4], a->index);
  // The comparison takes pointers to node pointers, as a sort over an array of nodes passes them.
  // 1 puts the first argument after the second: a at -3 goes behind c at 20.
  EXPECT_EQ(animTreeCompare(&a, &c), 1);
  EXPECT_EQ(animTreeCompare(&c, &a), -1);
  EXPECT_EQ(animTreeCompare(&a, &a), -1) << "never equal";
}

TEST_F(Build, AttachingPosesTheNodeAtTheEarliestSegmentsStart) {
  // "walk" starts earliest though "hop" comes first in the table.
  _TBAnimTreeNode* n = attach();
  ASSERT_NE(n, nullptr);
  // With node scales each actor node takes 12 floats: position from 0, scale from 4, orientation
  // from 8. So 12 is the x of "motion", and 11 is the w of the root's orientation.
  EXPECT_FLOAT_EQ(n->poses[0], 5.0f);
  EXPECT_FLOAT_EQ(n->poses[12], 100.0f);
  EXPECT_FLOAT_EQ(n->poses[4], 1.0f) << "no scale track: the default scale";
  EXPECT_FLOAT_EQ(n->poses[11], 1.0f) << "no orientation track: the identity";
  // Without node scales an entry is position and orientation.
  _TBActorInstance* flat = treeOf(actor, 3, BACTORINST_NOSCALE);
  ASSERT_NE(flat, nullptr);
  _TBAnimTreeNode* m = baAnimTreeAttachNode(flat, nullptr, 0);
  ASSERT_NE(m, nullptr);
  // An entry is now 8 floats, with the orientation from 4: index 8 is the x of "motion" and 7 the
  // w of the root's orientation.
  EXPECT_FLOAT_EQ(m->poses[8], 100.0f);
  EXPECT_FLOAT_EQ(m->poses[7], 1.0f);
}

TEST_F(Build, ReplacingMovesTheChildrenAndTheRingPlaceToTheReplacement) {
  // The priorities 3, 2, 1 hold the ring in the order left, old, right, so the middle place is the
  // one to be inherited.
  _TBAnimTreeNode* left = attach(nullptr, 3);
  _TBAnimTreeNode* old = attach(nullptr, 2);
  _TBAnimTreeNode* right = attach(nullptr, 1);
  _TBAnimTreeNode* k1 = attach(old);
  _TBAnimTreeNode* k2 = attach(old);
  _TBAnimTreeNode* r = bGetNextFreeTreeNode(inst, 0);  // taken, not linked
  ASSERT_NE(r, nullptr);
  r->priority = 2;
  // The replacement is named by pool index, not by pointer.
  old->replacement = r->index;
  // The watch covers all reasons, so the empty list below shows that a replaced node goes without
  // even the flush reason.
  watch(old);
  EXPECT_EQ(baAnimTreeRemoveNode(inst, old), r);
  EXPECT_EQ(children(inst->treeRoot), (std::vector<int>{left->index, r->index, right->index}));
  EXPECT_EQ(children(r), (std::vector<int>{k2->index, k1->index}));
  EXPECT_EQ(old->type, BANIMTREENODE_FREE);
  EXPECT_EQ(old->flags, 0);
  EXPECT_EQ(old->callback, nullptr);
  EXPECT_TRUE(reasons.empty()) << "freed without a callback";
  // The replacement's priority is honoured by the re-sort of its new siblings.
  _TBAnimTreeNode* top = bGetNextFreeTreeNode(inst, 0);
  // right stands last with priority 1. top takes over that place first, and only the re-sort that
  // follows brings its 7 to the front.
  top->priority = 7;
  bAnimTreeReplaceNode(inst, right, top);
  EXPECT_EQ(children(inst->treeRoot), (std::vector<int>{top->index, left->index, r->index}));
}

TEST_F(Build, AReplacementStillLinkedLeavesItsOldRingWhole) {
  _TBAnimTreeNode* old = attach();
  _TBAnimTreeNode* sibling = attach();
  _TBAnimTreeNode* r = attach();  // a sibling of old
  // r is in the same ring as old. It has to leave its own place before it takes old's, or the ring
  // would hold it twice.
  bAnimTreeReplaceNode(inst, old, r);
  const std::vector<int> ring = children(inst->treeRoot);
  // The members are looked up instead of compared in order, as all of them have priority 0 and the
  // order of ties is not what is tested.
  EXPECT_EQ(ring.size(), 2u);
  EXPECT_NE(std::find(ring.begin(), ring.end(), sibling->index), ring.end());
  EXPECT_NE(std::find(ring.begin(), ring.end(), r->index), ring.end());
  // A node's own child as its replacement takes the other children along.
  _TBAnimTreeNode* k1 = attach(sibling);
  _TBAnimTreeNode* k2 = attach(sibling);
  // k1 moves up into the place of its parent and must not be handed over as its own child, so only
  // k2 ends up below it.
  bAnimTreeReplaceNode(inst, sibling, k1);
  EXPECT_EQ(children(k1), (std::vector<int>{k2->index}));
  EXPECT_EQ(k1->parent, inst->treeRoot);
  // An ancestor cannot take a node's place: it would end up below itself.
  _TBAnimTreeNode* k3 = attach(k1);
  // Both calls must leave the tree as it was: the root and k1 are above k3.
  bAnimTreeReplaceNode(inst, k3, inst->treeRoot);
  bAnimTreeReplaceNode(inst, k3, k1);
  EXPECT_EQ(children(k1), (std::vector<int>{k3->index, k2->index}));
  // Index 0 is the root, an ancestor of k3, so the removal falls back to a flush and returns null.
  k3->replacement = 0;
  EXPECT_EQ(baAnimTreeRemoveNode(inst, k3), nullptr) << "flushed instead";
  EXPECT_EQ(children(k1), (std::vector<int>{k2->index}));
}

TEST_F(Build, RemovingWithoutAReplacementFlushes) {
  // None, outside the pool, the node itself, a free pool node: nothing can take its place.
  for (int bad : {-1, 99, -2, 7}) {
    // The flush at the end of each round frees both nodes, so low pool indices are enough for
    // every round and node 7 is still free when it is named as the replacement.
    _TBAnimTreeNode* n = attach();
    attach(n);
    // -2 only marks the case of a node naming itself, whose index is not known until it is
    // attached.
    n->replacement = static_cast<int8_t>(bad == -2 ? n->index : bad);
    EXPECT_EQ(baAnimTreeRemoveNode(inst, n), nullptr) << bad;
    EXPECT_EQ(n->type, BANIMTREENODE_FREE) << bad;
    EXPECT_TRUE(children(inst->treeRoot).empty()) << bad;
  }
}

TEST_F(Build, AFlushKeepsPersistentNodesAndTheirAncestors) {
  _TBAnimTreeNode* a = attach();
  _TBAnimTreeNode* keep = attach(a);
  _TBAnimTreeNode* lose = attach(a);
  _TBAnimTreeNode* b = attach();
  keep->flags |= BANIMTREEFLAG_PERSISTENT;
  for (_TBAnimTreeNode* n : {a, keep, lose, b}) watch(n);
  // Bit r of the mask lets reason r through. 0xFD lacks bit 1, the flush reason, so b is freed
  // without a record.
  watch(b, 0xFD);  // every reason but flushing
  // The answer is 0 because a itself could not be freed: it has to stay as long as keep hangs
  // below it.
  EXPECT_EQ(baAnimTreeFlush(inst, a), 0);
  EXPECT_EQ(children(a), (std::vector<int>{keep->index}));
  EXPECT_EQ(a->type, BANIMTREENODE_ALLOCATED);
  EXPECT_EQ(lose->type, BANIMTREENODE_FREE);
  EXPECT_EQ(reasons, (std::vector<std::string>{"1 " + std::to_string(lose->index)}));
  reasons.clear();
  // The root's flush empties all it can; the root stays.
  EXPECT_EQ(baAnimTreeFlush(inst, nullptr), 0);
  EXPECT_EQ(children(inst->treeRoot), (std::vector<int>{a->index}));
  EXPECT_EQ(b->type, BANIMTREENODE_FREE);
  EXPECT_TRUE(reasons.empty()) << "b's mask lacks 0x02";
  // Without the flag nothing holds the branch any longer. The list below shows the order of a
  // flush, children before their parent: keep, then a.
  keep->flags = 0;
  EXPECT_EQ(baAnimTreeFlush(inst, nullptr), 0);
  EXPECT_TRUE(children(inst->treeRoot).empty());
  EXPECT_EQ(reasons, (std::vector<std::string>{"1 " + std::to_string(keep->index), "1 " + std::to_string(a->index)}));
  EXPECT_EQ(inst->treeRoot->type, BANIMTREENODE_STATE);
}

TEST_F(Build, WeightRamps) {
  // The step is the change of weight per tick, with 60 ticks a second: 0 to 1 in one second gives
  // 1/60, and 1 to 0 in half a second gives -1/30. Ten seconds would give 1/600, about 0.0017, so
  // the least step of 0.005 is taken. A start below 0 means the current weight, which is 1 in a
  // new node.
  const struct {
    const char* name;
    float weight, seconds, start, current, target, step;
  } cases[] = {
      {"a second from 0 to 1", 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f / 60},
      {"from the current weight", 0.0f, 0.5f, -1.0f, 1.0f, 0.0f, -1.0f / 30},
      {"a long blend moves at least 0.005", 1.0f, 10.0f, 0.0f, 0.0f, 1.0f, 0.005f},
      {"down as well", 0.0f, 10.0f, 0.5f, 0.5f, 0.0f, -0.005f},
      {"to where it is: no step", 1.0f, 2.0f, -1.0f, 1.0f, 1.0f, 0.0f},
      {"at once", 0.25f, 0.0f, 0.75f, 0.25f, 0.25f, 0.0f},
  };
  for (const auto& c : cases) {
    _TBAnimTreeNode* n = attach();
    baAnimTreeSetNodeBlend(n, c.weight, c.seconds, c.start, BANIMTREEBLEND_NODE);
    EXPECT_FLOAT_EQ(n->currentWeight, c.current) << c.name;
    EXPECT_FLOAT_EQ(n->targetWeight, c.target) << c.name;
    EXPECT_FLOAT_EQ(n->weightStep, c.step) << c.name;
    baAnimTreeFlush(inst, n);
  }
  _TBAnimTreeNode* p = attach();
  _TBAnimTreeNode* k = attach(p);
  _TBAnimTreeNode* g = attach(k);
  // The descendants mode reaches all levels: the child k and the grandchild g both change.
  baAnimTreeSetNodeBlend(p, 0.5f, 0.0f, -1.0f, BANIMTREEBLEND_DESCENDANTS);
  EXPECT_EQ(p->currentWeight, 1.0f) << "the node itself is left";
  EXPECT_EQ(k->currentWeight, 0.5f);
  EXPECT_EQ(g->currentWeight, 0.5f);
  baAnimTreeSetNodeBlend(p, 0.0f, 0.0f, -1.0f, 0x3000);
  EXPECT_EQ(p->currentWeight, 1.0f) << "another mode does nothing";
  EXPECT_EQ(k->currentWeight, 0.5f);
  baAnimTreeSetNodeBlendOutTime(k, 0.25f);
  EXPECT_EQ(k->blendOutTime, 0.25f);
}

TEST_F(Build, PlayingASegment) {
  // "walk": 10 frames at 1024 a frame, T = 1024 ticks a frame, D = 10240 / 61440 s = 1/6 s.
  const float D = 10240.0f / (60.0f * 1024.0f);
  // The speed is the fraction of the segment played per tick. 60 * D is 10 ticks, so natural
  // length gives 0.1 and twice the length 0.05. In the case given in seconds, 0.5 s is 30 ticks
  // and gives 1/30, and D / 4 is a quarter of the way through.
  const struct {
    const char* name;
    _TBActorAnimSegment* segment;
    float duration, position;
    unsigned short flags;
    float speed, at;
  } cases[] = {
      {"natural length from a fraction", walk, 1.0f, 0.5f, 0, 1.0f / (60 * D), 0.5f},
      {"twice as long", walk, 2.0f, 0.0f, 0, 1.0f / (120 * D), 0.0f},
      {"seconds and a position in seconds", walk, 0.5f, D / 4, 0x3, 1.0f / 30, 0.25f},
      {"a duration of 0 holds", walk, 0.0f, 0.25f, 0, 0.0f, 0.25f},
      {"a segment of no length holds its start", still, 1.0f, 0.5f, 0x2, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    _TBAnimTreeNode* n = attach();
    // All bits are set beforehand to show that the call replaces the flags. Only those passed in
    // and the 0x0300 it adds itself may be left.
    n->flags = 0xFFFF;
    baAnimTreeSetNodeType_Animation(inst, n, c.segment, c.duration, c.position, c.flags, 3);
    EXPECT_EQ(n->type, BANIMTREENODE_ANIMATION) << c.name;
    EXPECT_FLOAT_EQ(n->speed, c.speed) << c.name;
    EXPECT_FLOAT_EQ(n->position, c.at) << c.name;
    EXPECT_EQ(n->flags, c.flags | 0x0300) << c.name;
    EXPECT_EQ(n->loopCount, 3);
    EXPECT_EQ(n->segment, c.segment);
    baAnimTreeFlush(inst, n);
  }
  _TBAnimTreeNode* n = attach();
  baAnimTreeSetNodeType_Animation(inst, n, added, 1.0f, 0.0f, 0, -1);
  EXPECT_EQ(n->flags, 0x0700) << "the additive segment flag";
  EXPECT_EQ(n->loopCount, -1);
  // The argument is a multiple of the natural speed: 2 gives 0.2 a tick instead of 0.1.
  baAnimTreeSetNodeAnimSpeed(n, 2.0f);
  EXPECT_FLOAT_EQ(n->speed, 2.0f / (60 * D));
  // With a last argument of 1 the position is in seconds, so D / 2 is 0.5. With 0 it is already a
  // fraction.
  baAnimTreeSetNodeAnimPosition(n, D / 2, 1);
  EXPECT_FLOAT_EQ(n->position, 0.5f);
  baAnimTreeSetNodeAnimPosition(n, 0.75f, 0);
  EXPECT_FLOAT_EQ(n->position, 0.75f);
  // Neither a speed nor a position in seconds can be worked out over a length of 0, so both must
  // stay 0 instead of turning infinite or NaN.
  baAnimTreeSetNodeType_Animation(inst, n, still, 1.0f, 0.0f, 0, 1);
  baAnimTreeSetNodeAnimSpeed(n, 2.0f);
  baAnimTreeSetNodeAnimPosition(n, 1.0f, 1);
  EXPECT_EQ(n->speed, 0.0f);
  EXPECT_EQ(n->position, 0.0f);
  // A zero frame-time step is no rate at all.
  walk->frameTimeStep = 0;
  baAnimTreeSetNodeType_Animation(inst, n, walk, 1.0f, 0.5f, 0, 1);
  EXPECT_EQ(n->speed, 0.0f);
  EXPECT_EQ(n->position, 0.0f);
}

TEST_F(Build, PlayingASegmentPosesTheMotionNodeAtTheStartPosition) {
  _TBAnimTreeNode* n = attach();
  // A leftover root motion is planted so that its reset to zero can be seen.
  n->rootTranslation[0] = 9.0f;
  baAnimTreeSetNodeType_Animation(inst, n, hop, 1.0f, 0.5f, 0, 1);
  EXPECT_FLOAT_EQ(n->poses[12], 1050.0f) << "the motion node at frame 25";
  EXPECT_FLOAT_EQ(n->poses[0], 5.0f) << "the other nodes keep their pose";
  EXPECT_EQ(n->rootTranslation[0], 0.0f);
  EXPECT_EQ(n->rootTranslation[3], 1.0f);
  EXPECT_EQ(n->rootRotation[3], 1.0f);
}

TEST_F(Build, StateNodesCallbacksAndActorNodeWeights) {
  _TBAnimTreeNode* s = attach();
  // A changed weight is planted to show that making the node a state puts its weights back to
  // 0xFF.
  s->weights[0] = 3;
  baAnimTreeSetNodeType_State(inst, s, 77, 0x0040);
  EXPECT_EQ(s->type, BANIMTREENODE_STATE);
  EXPECT_EQ(s->stateId, 77u);
  EXPECT_EQ(s->flags, 0x0240);
  EXPECT_EQ(s->weights[0], 0xFF);
  int data = 0;
  baAnimTreeSetNodeCallback(s, note, &data, 0x12);
  EXPECT_EQ(s->callback, note);
  EXPECT_EQ(s->userData, &data);
  EXPECT_EQ(s->callbackMask, 0x12);

  // A weight is stored as weight * 254, so 0.5 becomes 127. 255 is kept for weights below 0 and is
  // also what a new node holds, and NaN is stored as 0.
  const struct {
    float weight;
    int byte;
  } bytes[] = {{1.0f, 254}, {0.5f, 127}, {0.0f, 0}, {-0.5f, 255}, {NAN, 0}};
  for (const auto& b : bytes) {
    baAnimTreeSetActorNodeBlend(s, &inst->nodes[1], b.weight, BANIMTREEBLEND_NODE);
    EXPECT_EQ(s->weights[1], b.byte) << b.weight;
  }
  // One actor node with a weight of its own is enough to end the uniform state, while the other
  // weights stay as they were.
  EXPECT_EQ(s->flags & BANIMTREEFLAG_UNIFORM, 0);
  EXPECT_EQ(s->weights[0], 0xFF);
  _TBAnimTreeNode* k = attach(s);
  _TBAnimTreeNode* g = attach(k);
  baAnimTreeSetActorNodeBlend(s, &inst->nodes[0], 1.0f, BANIMTREEBLEND_DESCENDANTS);
  EXPECT_EQ(s->weights[0], 0xFF) << "not the node itself";
  EXPECT_EQ(k->weights[0], 254);
  EXPECT_EQ(g->weights[0], 254);
  EXPECT_EQ(g->flags & BANIMTREEFLAG_UNIFORM, 0);
}

TEST_F(Build, FindingIsPreOrderFromTheStart) {
  // The finished tree, in the order it is searched: root, b, h, w2, a, w1. Segments are found by
  // their CRC and states by their id, through the same call.
  _TBAnimTreeNode* a = attach();
  baAnimTreeSetNodeType_State(inst, a, 5, 0);
  _TBAnimTreeNode* w1 = attach(a);
  baAnimTreeSetNodeType_Animation(inst, w1, walk, 1.0f, 0.0f, 0, 1);
  _TBAnimTreeNode* b = attach();
  _TBAnimTreeNode* w2 = attach(b);
  baAnimTreeSetNodeType_Animation(inst, w2, walk, 1.0f, 0.0f, 0, 1);
  _TBAnimTreeNode* h = attach(b);
  baAnimTreeSetNodeType_Animation(inst, h, hop, 1.0f, 0.0f, 0, 1);
  // b was attached last, so it comes first among the root's children.
  EXPECT_EQ(baAnimTreeFindNode(inst, walk->crc, nullptr), w2);
  // The search covers only the start node and what is below it, so from a it finds w1, and "hop",
  // which hangs below b, is not found.
  EXPECT_EQ(baAnimTreeFindNode(inst, walk->crc, a), w1);
  EXPECT_EQ(baAnimTreeFindNode(inst, 5, nullptr), a);
  EXPECT_EQ(baAnimTreeFindNode(inst, hop->crc, a), nullptr);
  EXPECT_EQ(baAnimTreeFindNode(inst, 0, nullptr), inst->treeRoot) << "the root is state 0";
  EXPECT_EQ(baAnimTreeFindNode(inst, 12345, nullptr), nullptr);
}

}  // namespace

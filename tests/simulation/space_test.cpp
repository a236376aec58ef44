// The collision space: its edge cases, a random tree's pair check against a
// brute-force loop over all node pairs, and a long ring's pairs in the order
// of the plain loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "kernel/maths/vector.h"
#include "simulation/collision_space.h"

namespace {

// Builds small collision spaces and compares the node pairs and ray visits they report with fixed
// expectations or with slow reference loops. A fixture creates the nodes with their bounds and
// links them into a space; a recorder passed through the callback's user pointer collects what the
// space check reports. The larger tests work out the right answer on the same nodes with the
// single-pair group and bounds checks, or with the plain tree walk for rays. Group bits and motion
// are mostly set before a node joins the space, so that the space sees them when it links the
// node.
struct Leaf {
  _TBCollisionAABox box;
  int owner = 0;
};

/// Nodes made for one test, deleted with it.
struct Fixture {
  _TBCollisionSpace* space;
  std::vector<_TBCollisionNode*> nodes;
  std::vector<std::unique_ptr<Leaf>> leaves;
  explicit Fixture(EBCollisionSpaceType type = BCOLLISIONTREE, int flags = 0)
      : space(bCollisionSpaceCreate(nullptr, type, flags, nullptr)) {}
  // Nodes go in reverse order of creation, so a child made after its parent is deleted first, and
  // the space goes last. The leaves are members, destroyed only after this body has run, so the
  // boxes and owners handed to the nodes outlive them.
  ~Fixture() {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) bcCollisionNodeDelete(*it);
    bCollisionSpaceDelete(space);
  }
  /// A body node at p with radius r and its box; dynamic or static.
  _TBCollisionNode* leaf(float x, float y, float z, float r, bool dynamic, _TBCollisionNode* parent = nullptr,
                         bool add = true) {
    // Each Leaf has its own allocation, so its address stays put when the vector grows. The node
    // is given pointers to the box and owner inside it.
    leaves.push_back(std::make_unique<Leaf>());
    Leaf& l = *leaves.back();
    l.box = {{x - r, y - r, z - r, 1}, {x + r, y + r, z + r, 1}};
    _TBCollisionNode* n = bcCollisionNodeInit(nullptr, dynamic ? BCNODE_DYNAMIC : 0, &l.owner, &l.box);
    bmVanillaVectorSet(n->centre, x, y, z, 1);
    // End equal to centre means a node at rest; a test that wants motion sets the motion fields
    // itself.
    bmVanillaVectorCopy(n->end, n->centre);
    n->radius = r;
    nodes.push_back(n);
    // Passing add as false leaves the node outside the space, so the caller can still change
    // flags, motion or groups before linking it.
    if (add) bcCollisionNodeAdd(space, n, parent);
    return n;
  }
  // A grouping node has no owner, so it does not count as a body, and no box of its own: its
  // bounds and group masks follow from its children.
  _TBCollisionNode* group(_TBCollisionNode* parent = nullptr, bool add = true) {
    _TBCollisionNode* n = bcCollisionNodeInit(nullptr, BCNODE_AUTOBOUNDS | BCNODE_AUTOGROUPS, nullptr, nullptr);
    nodes.push_back(n);
    if (add) bcCollisionNodeAdd(space, n, parent);
    return n;
  }
};

using Pair = std::pair<const _TBCollisionNode*, const _TBCollisionNode*>;
// Puts the lower address first, so a pair compares equal whichever way round the callback receives
// it.
Pair ordered(const _TBCollisionNode* a, const _TBCollisionNode* b) { return a < b ? Pair{a, b} : Pair{b, a}; }

struct Recorder {
  std::vector<Pair> pairs;
  // By default each pair answers 1, which lets the walk carry on and descend into carried nodes.
  std::function<int(_TBCollisionNode*, _TBCollisionNode*)> answer = [](auto, auto) { return 1; };
  // Static, so that it fits a plain function pointer; check passes this as user and it comes back
  // here. The pair is stored before the answer is asked for, so a pair that ends the check is
  // still recorded.
  static int callback(_TBCollisionSpace*, _TBCollisionNode* a, _TBCollisionNode* b, void* user) {
    auto* r = static_cast<Recorder*>(user);
    r->pairs.push_back(ordered(a, b));
    return r->answer(a, b);
  }
  int check(_TBCollisionSpace* space) { return bCollisionSpaceCheck(space, callback, this); }
  bool saw(const _TBCollisionNode* a, const _TBCollisionNode* b) const {
    return std::find(pairs.begin(), pairs.end(), ordered(a, b)) != pairs.end();
  }
};

// The ring is circular and its head is only a marker, so the walk starts at head->next and stops
// on reaching the head again. A null head, as on a node without children, and a ring holding just
// its head both give an empty list.
std::vector<_TBCollisionNode*> ringOf(_TBCollisionNodeRing* head) {
  std::vector<_TBCollisionNode*> out;
  if (!head) return out;
  for (_TBCollisionNodeRing* l = head->next; l != head; l = l->next) out.push_back(bCollisionNodeOf(l));
  return out;
}

// Puts the node in group 0x10 and makes it ignore that same group, so two such nodes do not meet
// while an awake dynamic node still meets either.
void sleepNode(_TBCollisionNode* n) { bcCollisionNodeSetCollisionGroups(n, 0x10, 0x10, 0x10, 0x10, 1, 1); }

// Fills a ray by hand. The direction must have unit length for length to be a distance.
_TBCollRay rayFrom(const float* start, const float* direction, float length) {
  _TBCollRay ray{};
  bmVanillaVectorCopy(ray.start, start);
  for (int k = 0; k < 3; ++k) {
    ray.direction[k] = direction[k];
    const float d = direction[k] * length;
    // The reciprocal is that of the whole displacement, not of the unit direction: direction 1
    // with length 0.1 gives 10. An axis without movement gets 0 instead of a division by zero.
    ray.reciprocal[k] = d != 0.0f ? 1.0f / d : 0.0f;
    // Min and max handle negative directions: from y = 25 with direction -1 and length 40 the box
    // spans y from -15 to 25.
    ray.box.min[k] = std::min(start[k], start[k] + d);
    ray.box.max[k] = std::max(start[k], start[k] + d);
  }
  ray.length = length;
  ray.fraction = 1;
  return ray;
}

TEST(CollisionSpace, EdgeCases) {
  const struct {
    const char* name;
    std::function<void()> run;
  } cases[] = {
      {"statics never meet; a sleeper meets an awake dynamic node; two sleepers do not",
       [] {
         Fixture f;
         // All five spheres have radius 1 and centres less than 1 apart, so every pair overlaps
         // and a missing pair can only come from the group rules.
         auto* s1 = f.leaf(0, 0, 0, 1, false);
         auto* s2 = f.leaf(0.5f, 0, 0, 1, false);
         auto* sleeper = f.leaf(0, 0.5f, 0, 1, true);
         auto* sleeper2 = f.leaf(0, 0, 0.5f, 1, true);
         auto* awake = f.leaf(0.3f, 0.3f, 0, 1, true);
         sleepNode(sleeper);
         sleepNode(sleeper2);
         Recorder r;
         EXPECT_EQ(r.check(f.space), 0);
         EXPECT_FALSE(r.saw(s1, s2));
         EXPECT_TRUE(r.saw(sleeper, awake));
         EXPECT_FALSE(r.saw(sleeper, sleeper2));
         EXPECT_TRUE(r.saw(s1, awake));
         EXPECT_FALSE(r.saw(s1, sleeper));
       }},
      {"automatic groups: children all in and all ignoring 0x10000 get no pairs among themselves",
       [] {
         Fixture f;
         auto* g = f.group();
         auto* a = f.leaf(0, 0, 0, 1, true, g);
         auto* b = f.leaf(0.5f, 0, 0, 1, true, g);
         for (auto* n : {a, b}) bcCollisionNodeSetCollisionGroups(n, 0x10000, 0x10000, 0x10000, 0x10000, 1, 0);
         // The grouping node has the bit in both masks because both children do; a single child
         // without it would clear it.
         EXPECT_TRUE(g->memberGroups & g->ignoredGroups & 0x10000);
         Recorder r;
         r.check(f.space);
         EXPECT_TRUE(r.pairs.empty());
       }},
      {"removing a grouping node: its children take its place in order, or leave with it",
       [] {
         Fixture f;
         auto* top = f.group();
         auto* before = f.leaf(5, 0, 0, 1, true, top);
         auto* g = f.group(top);
         auto* c1 = f.leaf(0, 0, 0, 1, true, g);
         auto* c2 = f.leaf(1, 0, 0, 1, true, g);
         auto* after = f.leaf(9, 0, 0, 1, true, top);
         // The four bodies are before, c1, c2 and after; the grouping node g adds nothing. Lifting
         // its children into its place therefore leaves the count at 4.
         EXPECT_EQ(top->bodyCount, 4);
         bcCollisionNodeRemove(f.space, g, 0);
         EXPECT_EQ(ringOf(top->children), (std::vector<_TBCollisionNode*>{before, c1, c2, after}));
         EXPECT_EQ(c1->parent, top);
         EXPECT_EQ(top->bodyCount, 4);
         EXPECT_EQ(g->space, nullptr);
         auto* g2 = f.group(top);
         auto* d1 = f.leaf(0, 3, 0, 1, true, g2);
         // With a last argument of 1 the subtree stays attached to the removed node: d1 is still
         // in the ring of g2, and the count of top, raised to 5 by d1, falls back to 4.
         bcCollisionNodeRemove(f.space, g2, 1);
         EXPECT_EQ(ringOf(top->children), (std::vector<_TBCollisionNode*>{before, c1, c2, after}));
         EXPECT_EQ(ringOf(g2->children), (std::vector<_TBCollisionNode*>{d1}));
         EXPECT_EQ(top->bodyCount, 4);
       }},
      {"a node added under a parent joins as a leaf",
       [] {
         Fixture f;
         auto* parent = f.group();
         auto* g = f.group();
         f.leaf(0, 0, 0, 1, true, g);
         // Taken out with its subtree, g still holds its child, so the add below really has a
         // child ring to drop.
         bcCollisionNodeRemove(f.space, g, 1);
         EXPECT_NE(g->children, nullptr);
         bcCollisionNodeAdd(f.space, g, parent);
         EXPECT_EQ(g->children, nullptr);
         EXPECT_EQ(ringOf(parent->children), (std::vector<_TBCollisionNode*>{g}));
       }},
      {"parking in the no-collision area and returning restores the parent's bounds and groups",
       [] {
         Fixture f;
         auto* parent = f.group();
         auto* first = f.leaf(0, 0, 0, 1, true, parent);
         // Only first is in group 0x20000. The parent keeps just the member bits shared by its
         // children, so it lacks this one while n is there and gains it once n is parked.
         bcCollisionNodeSetCollisionGroups(first, 0x20000, 0x20000, 0, 0, 1, 0);
         auto* n = f.leaf(10, 0, 0, 1, true, parent);
         // A copy, because the parent's box changes in place: it spans x from -1 to 11 with both
         // children and ends at 1 while n is parked. The memcmp further down demands the same bits
         // again, not just close values.
         const _TBCollisionAABox box = *parent->box;
         const uint32_t member = parent->memberGroups;
         EXPECT_FALSE(member & 0x20000);
         bcCollisionNodeMoveToNoCollisionArea(n);
         EXPECT_EQ(n->parent, &f.space->noCollisionArea);
         EXPECT_FLOAT_EQ(parent->box->max[0], 1.0f);
         EXPECT_TRUE(parent->memberGroups & 0x20000);
         Recorder r;
         r.check(f.space);
         EXPECT_TRUE(r.pairs.empty());
         bcCollisionNodeReturnFromNoCollisionArea(n);
         EXPECT_EQ(n->parent, parent);
         EXPECT_EQ(std::memcmp(parent->box, &box, sizeof box), 0);
         EXPECT_EQ(parent->memberGroups, member);
         EXPECT_EQ(parent->bodyCount, 2);
       }},
      {"a pair callback's 0 stops that descent only; -1 ends the check",
       [] {
         Fixture f;
         auto* ga = f.group();
         auto* gb = f.group();
         auto* gc = f.group();
         auto* a = f.leaf(0, 0, 0, 1, true, ga);
         auto* b = f.leaf(0.5f, 0, 0, 1, true, gb);
         auto* c = f.leaf(0.2f, 0.2f, 0, 1, true, gc);
         // The grouping nodes have no callback: gate the descent on the leaves' own pairs instead.
         Recorder r;
         // Answering 0 for a and b alone must not cost the pairs with c, which lie under other
         // grouping nodes.
         r.answer = [&](_TBCollisionNode* x, _TBCollisionNode* y) { return ordered(x, y) == ordered(a, b) ? 0 : 1; };
         EXPECT_EQ(r.check(f.space), 0);
         EXPECT_TRUE(r.saw(a, b));
         EXPECT_TRUE(r.saw(a, c));
         EXPECT_TRUE(r.saw(b, c));
         Recorder stop;
         stop.answer = [](auto, auto) { return -1; };
         EXPECT_EQ(stop.check(f.space), -1);
         EXPECT_EQ(stop.pairs.size(), 1u);
         // A body node carrying another: 0 on the carrier pair keeps the walk out of the carried node.
         Fixture g;
         auto* carrier = g.leaf(0, 0, 0, 2, true);
         auto* carried = g.leaf(0, 1, 0, 1, true, carrier);
         auto* other = g.leaf(0.5f, 0, 0, 1, true);
         Recorder zero;
         // Carried and other are about 1.12 apart with radii adding up to 2, so they do overlap.
         // Their pair is missing only because the carrier pair answered 0; the second recorder,
         // answering 1 throughout, confirms that it is otherwise found.
         zero.answer = [&](_TBCollisionNode* x, _TBCollisionNode* y) {
           return ordered(x, y) == ordered(carrier, other) ? 0 : 1;
         };
         zero.check(g.space);
         EXPECT_TRUE(zero.saw(carrier, other));
         EXPECT_FALSE(zero.saw(carried, other));
         Recorder one;
         one.check(g.space);
         EXPECT_TRUE(one.saw(carried, other));
       }},
      {"a ray starting inside a node's sphere passes it whatever its direction",
       [] {
         Fixture f;
         f.leaf(0, 0, 0, 2, true);
         const float start[4] = {0.5f, 0, 0, 1};
         for (const float* d : {bYAxisVector, bNegYAxisVector, bZAxisVector}) {
           // The ray starts 0.5 from the centre of a sphere of radius 2 and is 0.1 long, so it
           // never crosses the surface. It has to count because of where it starts.
           _TBCollRay ray = rayFrom(start, d, 0.1f);
           int hits = 0;
           EXPECT_EQ(bCollisionSpaceCheckRay(
                         f.space, &ray,
                         [](_TBCollisionSpace*, _TBCollisionNode*, _TBCollRay*, void* u) {
                           ++*static_cast<int*>(u);
                           return 1;
                         },
                         &hits),
                     1);
           EXPECT_EQ(hits, 1);
         }
         const float away[4] = {5, 0, 0, 1};
         // Starting at x = 5 and running along y, this ray stays 3 outside the sphere, so the
         // check returns 0 without needing the user pointer.
         _TBCollRay miss = rayFrom(away, bYAxisVector, 1);
         EXPECT_EQ(bCollisionSpaceCheckRay(f.space, &miss, [](auto, auto, auto, auto) { return 1; }, nullptr), 0);
       }},
      {"with space flag 0x2 no node is ever marked as swept",
       [] {
         Fixture f(BCOLLISIONTREE, 0x2);
         auto* a = f.leaf(0, 0, 0, 1, true);
         auto* b = f.leaf(3, 0, 0, 1, true);
         for (auto* n : {a, b}) {
           bcCollisionNodeSetFlags(n, BCNODE_SWEPT, BCNODE_SWEPT);
           bmVanillaVectorSet(n->motion, 5, 0, 0, 1);
           n->motionLength = 5;
         }
         Recorder r;
         r.check(f.space);
         bCollisionSpaceBoundsCheck(f.space, a, b);
         EXPECT_FALSE(a->flags & BCNODE_USEDSWEEP);
         EXPECT_FALSE(b->flags & BCNODE_USEDSWEEP);
         Fixture moving;
         auto* c = moving.leaf(0, 0, 0, 1, true);
         // The radii add up to 2 and the centres are 3 apart, so at rest these nodes miss. Only
         // the motion of 5 along x can bring them together, which is why the hit must leave the
         // sweep mark on c.
         auto* d = moving.leaf(3, 0, 0, 1, true);
         bcCollisionNodeSetFlags(c, BCNODE_SWEPT, BCNODE_SWEPT);
         bmVanillaVectorSet(c->motion, 5, 0, 0, 1);
         c->motionLength = 5;
         EXPECT_EQ(bCollisionSpaceBoundsCheck(moving.space, c, d), 1);
         EXPECT_TRUE(c->flags & BCNODE_USEDSWEEP);
       }},
  };
  for (const auto& c : cases) {
    // Names the running case in a failure message; each case builds its own fixture, so no nodes
    // carry over.
    SCOPED_TRACE(c.name);
    c.run();
  }
}

TEST(CollisionSpace, FlatListTriesEveryPair) {
  Fixture f(BCOLLISIONLIST);
  auto* a = f.leaf(0, 0, 0, 1, true);
  auto* b = f.leaf(1, 0, 0, 1, true);
  auto* c = f.leaf(10, 0, 0, 1, true);
  Recorder r;
  r.check(f.space);
  EXPECT_TRUE(r.saw(a, b));
  // Trying every pair still includes the bounds test: centres 10 apart with radii adding up to 2
  // do not reach the callback.
  EXPECT_FALSE(r.saw(a, c));
  EXPECT_EQ(f.space->nodeCount, 3);
}

TEST(CollisionSpace, RandomTreeMatchesBruteForce) {
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> coordinate(-4, 4), size(0.2f, 1.5f), unit(0, 1);
  Fixture f;
  std::vector<_TBCollisionNode*> groups, leaves;
  // Picks a random parent among the groups that are not too deep; null, meaning the top level, is
  // always an option. Level is 1 for a group with no parent and grows by one per ancestor, so
  // maxLevel 2 allows just parentless groups and 3 also allows their direct subgroups.
  auto parentAt = [&](int maxLevel) -> _TBCollisionNode* {
    std::vector<_TBCollisionNode*> options{nullptr};
    for (auto* g : groups) {
      int level = 1;
      for (auto* p = g->parent; p; p = p->parent) ++level;
      if (level < maxLevel) options.push_back(g);
    }
    return options[random() % options.size()];
  };
  for (int i = 0; i < 30; ++i) groups.push_back(f.group(parentAt(2)));
  const uint32_t gameBits[] = {0, 0x10000, 0x20000, 0x30000};
  for (int i = 0; i < 170; ++i) {
    auto* n = f.leaf(coordinate(random), coordinate(random) * 0.3f, coordinate(random), size(random), unit(random) < 0.8f,
                     parentAt(3), false);
    // The mask 0x30000 limits the change to those two bits, each mask drawing its own value. It
    // happens before the add, so the automatic groups of the parents are formed from the final
    // values.
    bcCollisionNodeSetCollisionGroups(n, 0x30000, int(gameBits[random() % 4]), 0x30000, int(gameBits[random() % 4]), 0,
                                      0);
    if (unit(random) < 0.15f) sleepNode(n);
    bcCollisionNodeAdd(f.space, n, parentAt(3));
    leaves.push_back(n);
  }
  std::set<Pair> expected;
  // Tests all 14365 pairs of the 170 leaves directly, ignoring the tree. A grouping node that
  // wrongly hid a pair below it would show up as a difference.
  for (size_t i = 0; i < leaves.size(); ++i)
    for (size_t j = i + 1; j < leaves.size(); ++j)
      if (bCollisionGroupsMeet(leaves[i], leaves[j]) && bCollisionSpaceBoundsCheck(f.space, leaves[i], leaves[j]))
        expected.insert(ordered(leaves[i], leaves[j]));
  Recorder r;
  EXPECT_EQ(r.check(f.space), 0);
  std::set<Pair> seen(r.pairs.begin(), r.pairs.end());
  // The set drops repeats, so comparing sizes is what catches a pair reported twice.
  EXPECT_EQ(seen.size(), r.pairs.size()) << "a pair reported twice";
  EXPECT_EQ(seen, expected);
  // Keeps the comparison from passing on a tree where next to nothing meets.
  EXPECT_GT(expected.size(), 20u);
}

// Counts the node itself if it has an owner, then everything below it. A group holding a leaf that
// carries another leaf gives 2.
int bruteCount(_TBCollisionNode* n) {
  int count = n->owner ? 1 : 0;
  for (_TBCollisionNode* c : ringOf(n->children)) count += bruteCount(c);
  return count;
}

// Removing nodes, with or without their subtrees and from subtrees already taken out, keeps every body count
// equal to the bodies below the node in the tree it is in now.
TEST(CollisionSpace, RemovalsKeepTheBodyCountsOfEachTree) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    Fixture f;
    for (int i = 0; i < 40; ++i) {
      // The empty test comes first and guards the modulo by the node count. Parents are drawn from
      // leaves as well as groups, so bodies also carry bodies.
      _TBCollisionNode* parent = f.nodes.empty() || random() % 5 == 0 ? nullptr : f.nodes[random() % f.nodes.size()];
      if (random() % 3 == 0)
        f.group(parent);
      else
        f.leaf(float(i), 0, 0, 0.5f, random() % 2 == 0, parent);
    }
    for (int step = 0; step < 30; ++step) {
      // Gathered afresh at each step, since a removal clears the space pointer of the node it
      // takes out.
      std::vector<_TBCollisionNode*> inSpace;
      for (_TBCollisionNode* n : f.nodes)
        if (n->space) inSpace.push_back(n);
      if (inSpace.empty()) break;
      _TBCollisionNode* n = inSpace[random() % inSpace.size()];
      const int withSubtree = int(random() % 2);
      bcCollisionNodeRemove(f.space, n, withSubtree);
      // Checks removed nodes too, because a subtree taken out must keep a right count of its own.
      // The assert ends the test at the first mismatch, as later steps would build on a wrong
      // tree.
      for (_TBCollisionNode* m : f.nodes) ASSERT_EQ(m->bodyCount, bruteCount(m)) << "step " << step;
    }
  }
}

// A long ring is walked through its sorted bounds: the callbacks must be the plain loop's, in its order, each
// with the sweep mark its own bounds check gives. The ring mixes static, dynamic and moving swept nodes of
// many sizes, planes, nodes always checked and nodes kept from their siblings, in clusters and apart.
TEST(CollisionSpace, LongRingKeepsThePlainOrder) {
  std::mt19937 random(77);
  std::uniform_real_distribution<float> unit(0, 1);
  Fixture f;
  std::vector<std::unique_ptr<_TBCollisionPlane>> planes;
  for (int i = 0; i < 300; ++i) {
    // Every third node is scattered over 40 units in x and z, the others are packed into 6, which
    // gives both clusters and wide gaps. Every 50th node has radius 15 and reaches across many
    // others.
    const float spread = i % 3 == 0 ? 40.0f : 6.0f;
    auto* n = f.leaf(spread * (unit(random) - 0.5f), 3 * unit(random), spread * (unit(random) - 0.5f),
                     i % 50 == 0 ? 15.0f : 0.1f + unit(random), unit(random) < 0.7f, nullptr, false);
    if (i % 4 == 1) {
      n->flags |= BCNODE_SWEPT;
      for (int k = 0; k < 3; ++k) n->motion[k] = 4 * (unit(random) - 0.5f);
      n->motionLength = std::sqrt(bmVanillaVectorSquaredLen(n->motion));
      // End, motion and motionLength describe the same movement and are set together, before the
      // node joins the ring.
      for (int k = 0; k < 3; ++k) n->end[k] = n->centre[k] + n->motion[k];
    }
    if (i % 97 == 5) n->flags |= BCNODE_ALWAYSBOUNDS;
    if (i % 89 == 7) n->flags |= BCNODE_NOSIBLINGS;
    if (i % 101 == 9) {
      planes.push_back(std::make_unique<_TBCollisionPlane>(_TBCollisionPlane{{0, 1, 0}, 0.5f}));
      bcCollisionNodeSetBounds(n, 1e18f, nullptr, planes.back().get());
    }
    if (i % 13 == 0) sleepNode(n);
    bcCollisionNodeAdd(f.space, n, nullptr);
  }
  struct Call {
    const _TBCollisionNode* a;
    const _TBCollisionNode* b;
    bool swept;
    bool operator==(const Call&) const = default;
  };
  // Read after all the adds, because the order of this ring defines the expected order of the
  // callbacks.
  const std::vector<_TBCollisionNode*> ring = ringOf(f.space->top);
  std::vector<Call> expected;
  for (size_t i = 0; i < ring.size(); ++i)
    for (size_t j = i + 1; j < ring.size(); ++j) {
      _TBCollisionNode *q = ring[i], *r = ring[j];
      const uint32_t apart = BCNODE_NOSIBLINGS | BCNODE_NOSIBLINGSORLIST;
      if (q->bodyCount <= 0 || r->bodyCount <= 0 || ((q->flags | r->flags) & apart) || !bCollisionGroupsMeet(q, r))
        continue;
      // Checked without bounds, a pair used no sweep.
      const bool always = ((q->flags | r->flags) & BCNODE_ALWAYSBOUNDS) != 0;
      if (!always && !bCollisionSpaceBoundsCheck(f.space, q, r)) continue;
      // The bounds check just made leaves its sweep mark on q, so it is read before the next check
      // can change it. For an always-checked pair no check ran and the mark may be left from an
      // earlier pair, hence the test of always first.
      expected.push_back({q, r, !always && (q->flags & BCNODE_USEDSWEEP) != 0});
    }
  std::vector<Call> seen;
  auto record = [](_TBCollisionSpace*, _TBCollisionNode* a, _TBCollisionNode* b, void* user) {
    // The mark is copied during the callback, since a later pair can overwrite it. The nodes are
    // kept in the order given, not sorted by address, because which comes first is part of what is
    // compared.
    static_cast<std::vector<Call>*>(user)->push_back({a, b, (a->flags & BCNODE_USEDSWEEP) != 0});
    return 1;
  };
  EXPECT_EQ(bCollisionSpaceCheck(f.space, record, &seen), 0);
  EXPECT_GT(expected.size(), 500u);
  ASSERT_EQ(seen.size(), expected.size());
  // Vector equality covers the order of the calls as well as their content.
  EXPECT_TRUE(seen == expected);
}

// A long top ring answers rays through its index: the callbacks must be the plain ring walk's, in its order,
// for rays that stop at their first hit and rays that shorten to each hit, after members move and after
// members come and go.
TEST(CollisionSpace, RayIndexKeepsThePlainWalk) {
  std::mt19937 random(91);
  std::uniform_real_distribution<float> unit(0, 1);
  Fixture f;
  std::vector<_TBCollisionNode*> leaves;
  for (int i = 0; i < 400; ++i)
    leaves.push_back(f.leaf(60 * unit(random), 20 * unit(random), 60 * unit(random), i % 97 == 0 ? 12.0f : 0.2f + unit(random),
                            unit(random) < 0.5f));
  _TBCollisionPlane floor{{0, 1, 0}, 0};
  // Turns one leaf into an unbounded floor, with a plane and no box, so the index must also cope
  // with a member that has no finite bounds.
  bcCollisionNodeSetBounds(leaves[3], 1e18f, nullptr, &floor);
  struct Walk {
    std::vector<const _TBCollisionNode*> visited;
    bool shorten;
  };
  auto visit = [](_TBCollisionSpace*, _TBCollisionNode* n, _TBCollRay* ray, void* user) {
    auto* w = static_cast<Walk*>(user);
    w->visited.push_back(n);
    // Each visit cuts the ray to nine tenths, so 40 becomes about 13.9 after ten visits. Which
    // later nodes are still reached then depends on the order of the visits, and a walk in another
    // order gives itself away.
    if (w->shorten) ray->length *= 0.9f;
    return 1;
  };
  auto compare = [&](const char* when) {
    for (int k = 0; k < 60; ++k) {
      float start[4] = {70 * unit(random) - 5, 25, 70 * unit(random) - 5, 1};
      float direction[4] = {unit(random) - 0.5f, -1, unit(random) - 0.5f, 1};
      // Every seventh ray goes straight down, which exercises the zero reciprocals in x and z.
      if (k % 7 == 0) direction[0] = direction[2] = 0;
      const float length = std::sqrt(bmVanillaVectorSquaredLen(direction));
      for (int a = 0; a < 3; ++a) direction[a] /= length;
      for (bool shorten : {false, true}) {
        // Each walk gets its own copy of the ray, because the callback may shorten it.
        _TBCollRay plainRay = rayFrom(start, direction, 40), indexedRay = plainRay;
        Walk plain{{}, shorten}, indexed{{}, shorten};
        // The plain walk over the top ring is the reference for both the return value and the
        // visiting order.
        const int expected = bCollSpaceCheckTreeRay(f.space, f.space->top, &plainRay, visit, &plain);
        EXPECT_EQ(bCollisionSpaceCheckRay(f.space, &indexedRay, visit, &indexed), expected) << when;
        EXPECT_EQ(indexed.visited, plain.visited) << when << " ray " << k;
      }
    }
  };
  compare("built");
  for (size_t i = 0; i < leaves.size(); i += 3) {
    _TBCollisionNode* n = leaves[i];
    // The floor was given no box, so there is nothing to shift.
    if (n->plane) continue;
    for (int k = 0; k < 3; ++k) {
      const float step = 8 * (unit(random) - 0.5f);
      n->centre[k] += step;
      n->box->min[k] += step;
      n->box->max[k] += step;
    }
    // Centre and box were written directly, so this call is what tells the space that the node's
    // bounds are different.
    bCollisionNodeBoundsChanged(n);
  }
  compare("moved");
  // Fifty members leave and thirty new ones join, so the last comparison runs on 380 nodes and
  // fails if the index still lists a removed node or misses a new one.
  for (size_t i = 10; i < 60; ++i) bcCollisionNodeRemove(f.space, leaves[i], 0);
  for (int i = 0; i < 30; ++i) f.leaf(60 * unit(random), 20 * unit(random), 60 * unit(random), 1, true);
  compare("changed");
}

}  // namespace

// The collision-tree node: its record's seven flag ints and division count,
// its grouping node at the top of its simulation's space and nested under a
// collision-tree ancestor, the bodies below it placed under it, and the
// division into balanced groups when its sector loads, taken down again when
// the sector unloads.
#include <algorithm>
#include <vector>

#include "simnode_fixture.h"
#include "simulation/collision_space.h"
#include "simulation/nodes/CFWorldNodeCollisionNode.h"

namespace simnode {
namespace {

using tools::WorldCollisionNodeRecord;
using tools::WorldNode;

// Builds the description of a collision-tree node, not the node itself: the keyword chooses the
// kind of node and the record becomes its own data when the world is loaded.
WorldNode treeNode(const std::string& name, const WorldCollisionNodeRecord& r) {
  WorldNode n;
  n.keyword = "collision_node";
  n.name = name;
  n.own.collisionNode(r);
  return n;
}

// Changes the division alone, so the other ints keep the record's defaults. Tests built on it rely
// on the automatic bounds among them.
WorldCollisionNodeRecord divided(int division) {
  WorldCollisionNodeRecord r;
  r.division = division;
  return r;
}

/// A static unit box at (x, 0, z).
WorldNode staticBox(int i, float x, float z) {
  // The name carries the index, so a test can look a box up as Box0, Box1 and so on.
  tools::WorldSimBodyClass box;
  box.dynamic = 0;
  return bodyNode("Box" + std::to_string(i), box, x, 0.0f, z);
}

// The ring's head is a link and not a child, so the walk starts after it and stops on coming back
// to it. A node without a ring gives an empty list. The result is a copy of the order at this
// moment and does not follow a later division.
std::vector<_TBCollisionNode*> childrenOf(const _TBCollisionNode* node) {
  std::vector<_TBCollisionNode*> out;
  if (node->children)
    for (_TBCollisionNodeRing* l = node->children->next; l != node->children; l = l->next)
      out.push_back(bCollisionNodeOf(l));
  return out;
}

/// The bodies' collision nodes in a subtree, in ring order.
void bodiesUnder(const _TBCollisionNode* node, std::vector<_TBCollisionNode*>* out) {
  // A node with an owner belongs to a body, while grouping nodes have none and are just descended
  // into. The results are appended, so the caller passes an empty vector to count one subtree.
  for (_TBCollisionNode* c : childrenOf(node)) {
    if (c->owner) out->push_back(c);
    bodiesUnder(c, out);
  }
}

// Building and dividing are two separate steps here. Loading the world makes the nodes and places
// the bodies flat under their tree; the division happens when the test loads the sector through
// worldSector. Between the two a test can look at the undivided tree.
struct CollisionTreeTest : SimNodeTest {
  /// A simulation node over one tree node of the given record with count boxes, spaced 2 apart along x (or
  /// along z, their x scattered within a unit).
  CFWorldNodeCollisionNode* build(const WorldCollisionNodeRecord& r, int count, bool alongZ = false) {
    WorldNode tree = treeNode("Tree", r);
    for (int i = 0; i < count; ++i) {
      // Steps of 7 visit every place once as long as the count is no multiple of 7: for 10 boxes
      // the order is 0, 7, 4, 1, 8, 5, 2, 9, 6, 3. A count of 14 would put boxes on top of each
      // other. With a count of 0 the loop does not run, so nothing is divided by zero.
      const float along = 2.0f * float((i * 7) % count);  // not in ring order
      tree.children.push_back(alongZ ? staticBox(i, 0.1f * float(i % 10), along) : staticBox(i, along, 0.0f));
    }
    WorldNode physics = simulationNode("Physics");
    physics.children.push_back(tree);
    // A failed load gives a null pointer, which callers have to check before they use the tree.
    if (!load({{physics}})) return nullptr;
    return static_cast<CFWorldNodeCollisionNode*>(node("Tree"));
  }
  CFWorldSector* worldSector() { return world->sectorTable[0]; }
};

// An int of the record counts as set when it is not zero, whatever its value: 2 and 5 give the
// same bits as 1. The bit 0x400 is there even with every int at 0, and setting all seven gives the
// seven bits of 0x7C5. The division is kept in a byte, so 258 becomes 258 - 256 = 2.
TEST_F(CollisionTreeTest, TheRecordGivesFlagsDivisionAndAPlaceInTheSpace) {
  struct Case {
    const char* name;
    WorldCollisionNodeRecord record;
    uint32_t flags;
    int division;
  };
  // Clears two ints before the change is applied, so that a case's expected flags come from what
  // it sets and not from the record's defaults.
  auto with = [](auto change) {
    WorldCollisionNodeRecord r;
    r.automaticBounds = r.ownBox = 0;
    change(r);
    return r;
  };
  const Case cases[] = {
      {"nothing set still has its own box", with([](WorldCollisionNodeRecord&) {}), 0x400, 0},
      {"the seventh int alone", with([](WorldCollisionNodeRecord& r) { r.ownBox = 1; }), 0x400, 0},
      {"every flag", with([](WorldCollisionNodeRecord& r) {
         r.dynamic = r.automaticBounds = r.noSelfPairs = r.noSiblingsOrList = r.noSiblings = r.notInList = 1;
         r.ownBox = 5;
         r.division = 4;
       }),
       0x7C5, 4},
      {"dynamic and automatic bounds", with([](WorldCollisionNodeRecord& r) { r.dynamic = r.automaticBounds = 2; }),
       0x441, 0},
      {"a division past a byte wraps", with([](WorldCollisionNodeRecord& r) { r.division = 258; }), 0x400, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldNode physics = simulationNode("Physics");
    physics.children.push_back(treeNode("Tree", c.record));
    physics.children.push_back(simulationNode("After"));  // the record is read to its end
    ASSERT_TRUE(load({{physics}}));
    auto* tree = static_cast<CFWorldNodeCollisionNode*>(node("Tree"));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->type, FNODETYPE_COLLISIONNODE);
    ASSERT_NE(simulation("After"), nullptr);
    ASSERT_NE(tree->collisionNode, nullptr);
    // Looks at the low eleven bits and leaves out two that the table does not describe.
    EXPECT_EQ(tree->collisionNode->flags & 0x7FFu & ~BCNODE_NOCALLBACK & ~BCNODE_AUTOGROUPS, c.flags);
    EXPECT_EQ(tree->division, c.division);
    // The grouping node points back to its world node.
    EXPECT_EQ(tree->collisionNode->word, static_cast<void*>(tree));
    EXPECT_EQ(tree->collisionNode->space, simulation("Physics")->space);
    // Asked for in every case, including those with a division of 0.
    EXPECT_TRUE(tree->pollingFlags & FPOLL_SECTORLOADING);
  }
}

// A tree with no simulation above it still gets its grouping node, but there is no space to put it
// in. Loading the sector then makes no groups, in spite of the division of 3.
TEST_F(CollisionTreeTest, WithoutASimulationTheGroupingNodeIsInNoSpace) {
  ASSERT_TRUE(load({{treeNode("Tree", divided(3))}}));
  auto* tree = static_cast<CFWorldNodeCollisionNode*>(node("Tree"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->collisionNode->space, nullptr);
  worldSector()->Load(nullptr);
  EXPECT_EQ(tree->subTreeNodes, nullptr);
}

// Box0 lies in Inner, which lies in Outer; Box1 lies directly in Outer and Box2 beside it. Each
// body goes under its nearest tree ancestor.
TEST_F(CollisionTreeTest, BodiesAndTreesBelowAreNestedUnderTheGroupingNode) {
  WorldNode inner = treeNode("Inner", divided(0));
  inner.children.push_back(staticBox(0, 0.0f, 0.0f));
  WorldNode outer = treeNode("Outer", divided(0));
  outer.children = {inner, staticBox(1, 4.0f, 0.0f)};
  WorldNode physics = simulationNode("Physics");
  physics.children = {outer, staticBox(2, 8.0f, 0.0f)};
  ASSERT_TRUE(load({{physics}}));
  auto* o = static_cast<CFWorldNodeCollisionNode*>(node("Outer"));
  auto* i = static_cast<CFWorldNodeCollisionNode*>(node("Inner"));
  EXPECT_EQ(i->collisionNode->parent, o->collisionNode);
  EXPECT_EQ(object("Box0")->body->collisionNode->parent, i->collisionNode);
  EXPECT_EQ(object("Box1")->body->collisionNode->parent, o->collisionNode);
  EXPECT_NE(object("Box2")->body->collisionNode->parent, o->collisionNode);
  EXPECT_EQ(object("Box0")->collisionParent, i->collisionNode);
  // The count takes in the bodies of nested trees: Box0 through Inner and Box1 directly.
  EXPECT_EQ(o->collisionNode->bodyCount, 2);
  // The automatic bounds hold both boxes.
  EXPECT_FLOAT_EQ(o->collisionNode->box->min[0], -0.5f);
  // The unit box at x = 4 reaches to 4.5, and the one at 0 starts at -0.5.
  EXPECT_FLOAT_EQ(o->collisionNode->box->max[0], 4.5f);
}

// Late is a sibling of the tree in the world and gets under it through the name's checksum in its
// body class, not through its place.
TEST_F(CollisionTreeTest, ABodyClassNamingTheTreePlacesADeferredBodyUnderIt) {
  // Made when the sector loads, before the tree divides: five bodies under a division of 2.
  tools::WorldSimBodyClass named;
  named.dynamic = 0;
  named.flags = FSIMBODY_ONLYWHILESECTORLOADED;
  named.collisionParent = tools::worldNameCrc("Tree");
  WorldNode tree = treeNode("Tree", divided(2));
  for (int i = 0; i < 4; ++i) tree.children.push_back(staticBox(i, 2.0f * float(i), 0.0f));
  WorldNode physics = simulationNode("Physics");
  physics.children = {tree, bodyNode("Late", named, 8.0f, 0.0f, 0.0f)};
  ASSERT_TRUE(load({{physics}}));
  auto* t = static_cast<CFWorldNodeCollisionNode*>(node("Tree"));
  EXPECT_EQ(object("Late")->body, nullptr);
  worldSector()->Load(nullptr);
  ASSERT_NE(object("Late")->body, nullptr);
  EXPECT_EQ(object("Late")->collisionParent, t->collisionNode);
  // Late's body was counted before the division, so it is sorted into a group together with the
  // four boxes. Five exceeds both the division of 2 and the three that are never divided.
  EXPECT_EQ(t->collisionNode->bodyCount, 5);
  std::vector<_TBCollisionNode*> bodies;
  bodiesUnder(t->collisionNode, &bodies);
  EXPECT_EQ(bodies.size(), 5u);
  EXPECT_GT(t->subTreeCount, 0);
  worldSector()->Unload();
  EXPECT_EQ(object("Late")->body, nullptr);
  // Unloading deletes the deferred body, and the tree's count has to follow.
  EXPECT_EQ(t->collisionNode->bodyCount, 4);
}

// A node is divided when it has more children than both the division count and three. It gets as
// many groups as the division says, but no more than half its children, so that none holds fewer
// than two. The last group takes the remainder, and each group is then divided by the same rule.
TEST_F(CollisionTreeTest, TheDivisionSplitsTheChildrenIntoBalancedGroups) {
  struct Case {
    const char* name;
    int count;
    int division;
    int groups;                 // grouping nodes made in all
    std::vector<int> topSizes;  // bodies under each top group, in order
  };
  // Ten at division 3 split into 3, 3 and 4, and the 4 again into 2 and 2: 3 + 2 = 5 groups.
  // Twenty at division 2 give 2 tens, 4 fives and 8 groups of two or three, 14 in all. A hundred
  // at division 4 give 4 groups of 25, each split into 6, 6, 6 and 7, and each of those into
  // three: 4 + 4 * (4 + 12) = 68.
  const Case cases[] = {
      {"10 at division 3", 10, 3, 5, {3, 3, 4}},
      {"20 at division 2", 20, 2, 14, {10, 10}},
      {"100 at division 4", 100, 4, 4 + 4 * (4 + 4 * 3), {25, 25, 25, 25}},
      {"4 at division 3", 4, 3, 2, {2, 2}},
      {"5 at division 4", 5, 4, 2, {2, 3}},
      {"3 at division 2 stay whole", 3, 2, 0, {}},
      {"10 at division 1 stay whole", 10, 1, 0, {}},
      {"10 at division 0 stay whole", 10, 0, 0, {}},
      {"10 at division 10 stay whole", 10, 10, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFWorldNodeCollisionNode* tree = build(divided(c.division), c.count);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(int(childrenOf(tree->collisionNode).size()), c.count);
    worldSector()->Load(nullptr);
    EXPECT_EQ(tree->subTreeCount, c.groups);
    EXPECT_EQ(tree->collisionNode->bodyCount, c.count);
    const std::vector<_TBCollisionNode*> top = childrenOf(tree->collisionNode);
    if (c.groups == 0) {
      EXPECT_EQ(int(top.size()), c.count);
      continue;
    }
    ASSERT_EQ(top.size(), c.topSizes.size());
    float lastMax = -1e30f;
    for (size_t g = 0; g < top.size(); ++g) {
      EXPECT_EQ(top[g]->flags, FCOLLTREE_GROUPFLAGS | BCNODE_NOCALLBACK);
      EXPECT_EQ(top[g]->bodyCount, c.topSizes[g]);
      // Ascending along x, no group overlapping the one before.
      EXPECT_GT(top[g]->box->min[0], lastMax);
      lastMax = top[g]->box->max[0];
    }
    // No grouping node keeps more than the division count (or three, which are never divided), nor fewer than two.
    for (int k = 0; k < tree->subTreeCount; ++k) {
      const size_t n = childrenOf(tree->subTreeNodes[k]).size();
      EXPECT_GE(n, 2u);
      EXPECT_LE(n, size_t(std::max(c.division, 3)));
    }
    std::vector<_TBCollisionNode*> bodies;
    bodiesUnder(tree->collisionNode, &bodies);
    EXPECT_EQ(int(bodies.size()), c.count);
    // Being sorted into a group leaves a mark on the body's own collision node.
    for (_TBCollisionNode* b : bodies) EXPECT_TRUE(b->flags & FCOLLTREE_DIVIDED);
  }
}

// The boxes spread over 18 units in z and less than 1 in x, so the sort has to choose z. The
// nearest three lie at z = 0, 2 and 4 and the next at 6, which is why 5 separates them below.
TEST_F(CollisionTreeTest, ANodeWiderAlongZSortsItsChildrenByZ) {
  CFWorldNodeCollisionNode* tree = build(divided(3), 10, true);
  ASSERT_NE(tree, nullptr);
  worldSector()->Load(nullptr);
  const std::vector<_TBCollisionNode*> top = childrenOf(tree->collisionNode);
  ASSERT_EQ(top.size(), 3u);
  for (size_t g = 1; g < top.size(); ++g) EXPECT_GT(top[g]->box->min[2], top[g - 1]->box->max[2]);
  // The first group holds the three nearest z = 0, whatever their x.
  std::vector<_TBCollisionNode*> first;
  bodiesUnder(top[0], &first);
  ASSERT_EQ(first.size(), 3u);
  for (_TBCollisionNode* b : first) EXPECT_LT(b->centre[2], 5.0f);
}

TEST_F(CollisionTreeTest, LoadingUnloadingAndLoadingDividesAnew) {
  CFWorldNodeCollisionNode* tree = build(divided(3), 10);
  ASSERT_NE(tree, nullptr);
  std::vector<_TBCollisionNode*> before;
  bodiesUnder(tree->collisionNode, &before);
  worldSector()->Load(nullptr);
  ASSERT_EQ(tree->subTreeCount, 5);
  worldSector()->Unload();
  EXPECT_EQ(tree->subTreeNodes, nullptr);
  EXPECT_EQ(tree->subTreeCount, 0);
  std::vector<_TBCollisionNode*> between = childrenOf(tree->collisionNode);
  EXPECT_EQ(between.size(), 10u);
  // The very same body nodes come back directly under the tree; unloading removes the groups
  // between and does not rebuild the bodies.
  for (_TBCollisionNode* b : before) EXPECT_EQ(b->parent, tree->collisionNode);
  EXPECT_EQ(tree->collisionNode->bodyCount, 10);
  worldSector()->Load(nullptr);
  EXPECT_EQ(tree->subTreeCount, 5);
  EXPECT_EQ(childrenOf(tree->collisionNode).size(), 3u);
  // A second load without an unload keeps the tree it has.
  _TBCollisionNode** made = tree->subTreeNodes;
  // Calls the node directly, without going through the sector. The array must be the same one, as
  // a new division would lose the groups already made.
  tree->SectorLoaded();
  EXPECT_EQ(tree->subTreeNodes, made);
  EXPECT_EQ(tree->subTreeCount, 5);
}

// Division puts groups between the tree and its boxes, and pairs must still be found through them.
// The ball comes to rest with its centre at 1, half a unit above the boxes' top at 0.5.
TEST_F(CollisionTreeTest, BodiesInADividedTreeStillCollide) {
  // A ball dropped onto a row of static boxes under a divided tree lands on them.
  WorldNode tree = treeNode("Tree", divided(2));
  for (int i = 0; i < 8; ++i) tree.children.push_back(staticBox(i, float(i), 0.0f));
  tools::WorldSimBodyClass ball;
  ball.name = "SimBodySphere";
  WorldNode physics = simulationNode("Physics");
  physics.children = {tree, bodyNode("Ball", ball, 3.0f, 3.0f, 0.0f)};
  ASSERT_TRUE(load({{physics}}));
  worldSector()->Load(nullptr);
  // Makes sure that the tree really was divided; otherwise the drop would prove nothing.
  ASSERT_GT(static_cast<CFWorldNodeCollisionNode*>(node("Tree"))->subTreeCount, 0);
  CFWorldNodeSimulation* s = simulation("Physics");
  for (int i = 0; i < 180; ++i) bcSimulationStep(s, 1.0f / 60, int(BSIMRUN_KEEPFLAGS), int(s->solverOptions), 0);
  float p[4];
  bcBodyGetPosition(object("Ball")->body, p, BBODYPOS_ORIGIN);
  EXPECT_NEAR(p[1], 1.0f, 0.1f);
}

// The copy takes over the bounds but not the division, which is 0 instead of 3, and its grouping
// node points back to the copy and not to the source.
TEST_F(CollisionTreeTest, AReplicaHasItsOwnGroupingNodeInNoSpace) {
  CFWorldNodeCollisionNode* tree = build(divided(3), 4);
  ASSERT_NE(tree, nullptr);
  char suffix[] = "_copy";
  CFWorldNode* c = tree->ReplicateNode(tree, tree->sector, FWORLDNODEATTACH_SIBLING, suffix, 0, 0);
  ASSERT_NE(c, nullptr);
  auto* copy = static_cast<CFWorldNodeCollisionNode*>(c);
  ASSERT_NE(copy->collisionNode, nullptr);
  EXPECT_NE(copy->collisionNode, tree->collisionNode);
  EXPECT_EQ(copy->collisionNode->space, nullptr);
  EXPECT_EQ(copy->collisionNode->word, static_cast<void*>(copy));
  EXPECT_EQ(copy->division, 0);
  EXPECT_EQ(copy->collisionNode->flags & 0x440u, 0x440u);
  EXPECT_EQ(copy->collisionNode->box->min[0], tree->collisionNode->box->min[0]);
  EXPECT_EQ(copy->collisionNode->box->max[0], tree->collisionNode->box->max[0]);
}

TEST_F(CollisionTreeTest, AStructureGivesTheGroupingNodesFlags) {
  CFWorldNodeCollisionNode* tree = build(divided(0), 0);
  ASSERT_NE(tree, nullptr);
  uint32_t flags = BCNODE_DYNAMIC | BCNODE_AUTOBOUNDS;
  // The structure is a single word of flags, and they arrive unchanged. A null structure leaves
  // the existing grouping node in place, as the last two lines check.
  tree->InitialiseFromStructure(&flags);
  ASSERT_NE(tree->collisionNode, nullptr);
  EXPECT_EQ(tree->collisionNode->flags & 0x7FFu & ~BCNODE_NOCALLBACK & ~BCNODE_AUTOGROUPS, flags);
  EXPECT_EQ(tree->collisionNode->space, nullptr);
  _TBCollisionNode* kept = tree->collisionNode;
  tree->InitialiseFromStructure(nullptr);
  EXPECT_EQ(tree->collisionNode, kept);
}

}  // namespace
}  // namespace simnode

/*
 * Checks the world's search tree of nodes keyed by nameCrc: how BalanceBinarySearchTree shapes it,
 * what FindNodeByCrc returns, and how the tree holds together when nodes are detached or added.
 * The fixture attaches nodes to one sector under keys chosen by the test; they enter the tree when
 * the test balances the world or adds them by hand. Equal keys are allowed, so several tests ask
 * which of the equal nodes is found.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/world/world_fixture.h"

namespace {

struct NameTreeTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("Hall");
  }
  CFWorldNode* node(uint32_t crc) {
    auto* n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    n->nameCrc = crc;
    sector->AttachSiblingNode(n, nullptr);
    return n;
  }
  static int depth(const CFWorldNode* n) {
    int d = 0;
    for (; n->treeParent; n = n->treeParent) ++d;
    return d;
  }
  CFWorldSector* sector = nullptr;
};

TEST_F(NameTreeTest, SevenNodesBalance) {
  for (uint32_t crc : {5u, 1u, 7u, 2u, 6u, 3u, 4u}) node(crc);
  world->BalanceBinarySearchTree();
  CFWorldNode* root = world->treeRoot;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->nameCrc, 4u);
  EXPECT_EQ(root->treeLeft->nameCrc, 2u);
  EXPECT_EQ(root->treeRight->nameCrc, 6u);
  EXPECT_EQ(root->treeLeft->treeLeft->nameCrc, 1u);
  EXPECT_EQ(root->treeLeft->treeRight->nameCrc, 3u);
  EXPECT_EQ(root->treeRight->treeLeft->nameCrc, 5u);
  EXPECT_EQ(root->treeRight->treeRight->nameCrc, 7u);
  for (uint32_t crc = 1; crc <= 7; ++crc) {
    CFWorldSector* found = nullptr;
    ASSERT_NE(world->FindNodeByCrc(crc, &found, 0), nullptr);
    EXPECT_EQ(world->FindNodeByCrc(crc, nullptr, 0)->nameCrc, crc);
    EXPECT_EQ(found, sector);
  }
  EXPECT_EQ(world->FindNodeByCrc(8, nullptr, 0), nullptr);
}

TEST_F(NameTreeTest, AnyNumberOfNodesBalances) {
  // More than a locked cache's 4096 pointers.
  for (uint32_t crc = 1; crc <= 5000; ++crc) node(crc * 2654435761u);
  world->BalanceBinarySearchTree();
  int deepest = 0;
  for (uint32_t crc = 1; crc <= 5000; ++crc) {
    CFWorldNode* n = world->FindNodeByCrc(crc * 2654435761u, nullptr, 1);
    ASSERT_NE(n, nullptr);
    deepest = std::max(deepest, depth(n));
  }
  // Twelve levels hold at most 4095 nodes and thirteen hold 8191. With the root at depth 0, the
  // thirteenth level is depth 12.
  EXPECT_EQ(deepest, 12);  // 5000 nodes fill 13 levels at the least
}

TEST_F(NameTreeTest, EqualNamesFindTheOneNearerTheRoot) {
  CFWorldNode* a = node(5);
  node(3);
  CFWorldNode* b = node(5);
  node(8);
  world->BalanceBinarySearchTree();
  CFWorldNode* found = world->FindNodeByCrc(5, nullptr, 1);
  ASSERT_TRUE(found == a || found == b);
  EXPECT_LT(depth(found), depth(found == a ? b : a));
}

// Sorted 1, 2, 2, 3 (and longer runs): the root is a 2 and the other 2 heads its right-hand range.
struct EqualNamesAcrossTheMiddle : NameTreeTest, ::testing::WithParamInterface<std::vector<uint32_t>> {};

TEST_P(EqualNamesAcrossTheMiddle, EveryNodeIsStillFound) {
  for (uint32_t crc : GetParam()) node(crc);
  world->BalanceBinarySearchTree();
  for (uint32_t crc : GetParam()) {
    CFWorldNode* n = world->FindNodeByCrc(crc, nullptr, 1);
    ASSERT_NE(n, nullptr) << crc;
    EXPECT_EQ(n->nameCrc, crc);
  }
}

// {1, 7, 7, 8, 9} has the second 7 in the middle and its twin on the left; {5, 5, 5, 5, 9} has
// equals on both sides of the middle.
INSTANTIATE_TEST_SUITE_P(Runs, EqualNamesAcrossTheMiddle,
                         ::testing::Values(std::vector<uint32_t>{1, 2, 2, 3}, std::vector<uint32_t>{1, 2, 2, 2, 3, 4},
                                           std::vector<uint32_t>{5, 5, 5, 5, 9},
                                           std::vector<uint32_t>{1, 7, 7, 8, 9}));

// The index beside the tree answers as a walk of the tree would, through nodes entered and removed among
// many equal names, and through more misses than it has room for.
TEST_F(NameTreeTest, LookupsAnswerAsTheTreeWalkDoes) {
  // Stops at the first match from the root down. The lookups are compared with it by pointer, so
  // returning a different node of the same name fails too.
  auto walk = [&](uint32_t crc) {
    CFWorldNode* n = world->treeRoot;
    while (n && n->nameCrc != crc) n = crc > n->nameCrc ? n->treeRight : n->treeLeft;
    return n;
  };
  std::mt19937 random(3);
  std::vector<CFWorldNode*> nodes;
  for (int i = 0; i < 40; ++i) nodes.push_back(node(1 + random() % 12));
  world->BalanceBinarySearchTree();
  std::vector<CFWorldNode*> inTree = nodes;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    for (uint32_t crc = 0; crc <= 13; ++crc) ASSERT_EQ(world->FindNodeByCrc(crc, nullptr, 1), walk(crc)) << crc;
    const unsigned op = random() % 3;
    if (op == 0 && !inTree.empty()) {
      const size_t k = random() % inTree.size();
      inTree[k]->fDetachFromBSTree();
      inTree.erase(inTree.begin() + static_cast<std::ptrdiff_t>(k));
    } else if (op == 1) {
      // An empty tree has no root to add through, so the node then becomes the root directly.
      CFWorldNode* n = node(1 + random() % 12);
      if (world->treeRoot) world->treeRoot->fAddBSTreeNode(n);
      else world->treeRoot = n;
      inTree.push_back(n);
    } else {
      for (int i = 0; i < 50; ++i) {
        const uint32_t absent = 1000 + random();
        ASSERT_EQ(world->FindNodeByCrc(absent, nullptr, 1), nullptr);
      }
    }
  }
}

TEST_F(NameTreeTest, SectorNamesAndTheFallback) {
  // The tree must hold something, since a search of an empty one ends before the sector names are
  // tried.
  node(1);
  world->BalanceBinarySearchTree();
  const uint32_t hall = bkStringLwrCRC("hall", 0);
  CFWorldSector* found = nullptr;
  EXPECT_EQ(world->FindNodeByCrc(hall, &found, 0), nullptr);
  EXPECT_EQ(found, sector);
  EXPECT_EQ(world->FindSectorByCrc(hall), sector);
  // With 1 as the last argument the sector names are not tried, and the miss sets found to null.
  EXPECT_EQ(world->FindNode("HALL", &found, 1), nullptr);
  EXPECT_EQ(found, nullptr);
}

TEST_F(NameTreeTest, AnEmptyWorldFindsNothing) {
  // A mark that is compared and never followed: it shows whether the lookup wrote to found.
  CFWorldSector* found = reinterpret_cast<CFWorldSector*>(this);
  world->BalanceBinarySearchTree();
  EXPECT_EQ(world->treeRoot, nullptr);
  EXPECT_EQ(world->FindNodeByCrc(bkStringLwrCRC("hall", 0), &found, 0), nullptr);
  EXPECT_EQ(found, reinterpret_cast<CFWorldSector*>(this));  // no sector search either
}

TEST_F(NameTreeTest, RemovingTheRoot) {
  struct Case {
    std::vector<uint32_t> crcs;
    uint32_t newRoot;
  };
  // The left child moves up if there is one, otherwise the right; 0 stands for a tree left empty.
  const Case cases[] = {{{2, 1, 3}, 1}, {{2, 3}, 3}, {{2}, 0}};
  for (const Case& c : cases) {
    std::vector<CFWorldNode*> nodes;
    for (uint32_t crc : c.crcs) nodes.push_back(node(crc));
    world->BalanceBinarySearchTree();
    ASSERT_EQ(world->treeRoot->nameCrc, 2u);
    CFWorldNode* root = world->treeRoot;
    root->fDetachFromBSTree();
    EXPECT_EQ(world->treeRoot ? world->treeRoot->nameCrc : 0u, c.newRoot);
    if (world->treeRoot) {
      EXPECT_EQ(world->treeRoot->treeParent, nullptr);
    }
    for (CFWorldNode* n : nodes) {
      if (n != root) {
        EXPECT_EQ(world->FindNodeByCrc(n->nameCrc, nullptr, 1), n);
      }
    }
    EXPECT_EQ(root->treeLeft, nullptr);
    EXPECT_EQ(root->treeRight, nullptr);
    // Deletes the detached root along with the rest, so the next case starts from an empty tree.
    for (CFWorldNode* n : nodes) n->Delete();
    EXPECT_EQ(world->treeRoot, nullptr);
  }
}

TEST_F(NameTreeTest, InnerRemovalsAlternateTheirOrder) {
  // 50 at the root; 30 (20, 40) on the left, 70 (60, 80) on the right.
  CFWorldNode* n[7];
  const uint32_t crcs[] = {50, 30, 20, 40, 70, 60, 80};
  for (int i = 0; i < 7; ++i) n[i] = node(crcs[i]);
  world->BalanceBinarySearchTree();
  ASSERT_EQ(world->treeRoot, n[0]);
  n[1]->fDetachFromBSTree();
  // Removing 30 moves up 40 or 20, and removing 70 must then take the other side: 40 first means
  // 60 next. Which side comes first is left open.
  const bool firstRightFirst = n[0]->treeLeft == n[3];
  EXPECT_TRUE(n[0]->treeLeft == n[3] || n[0]->treeLeft == n[2]);
  n[4]->fDetachFromBSTree();
  const bool secondRightFirst = n[0]->treeRight == n[6];
  EXPECT_TRUE(n[0]->treeRight == n[6] || n[0]->treeRight == n[5]);
  EXPECT_NE(firstRightFirst, secondRightFirst);
  for (int i : {0, 2, 3, 5, 6}) EXPECT_EQ(world->FindNodeByCrc(crcs[i], nullptr, 1), n[i]);
  EXPECT_EQ(world->FindNodeByCrc(30, nullptr, 1), nullptr);
}

}  // namespace

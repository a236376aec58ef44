// Blocks: the copies of each template in template order, never templates
// themselves; an eleventh template and copies past the 80th; the search
// for a free copy among those made; an owned block's hits passed to its
// owner with the identity direction; and the three pools of one level
// allocating nothing over 600 frames.
#include <gtest/gtest.h>

#include "game/core/CGameManagers.h"
#include "game/props/CPickupManager.h"
#include "game/props/CPropBlock.h"
#include "kernel/heap.h"
#include "tests/props/projectile_fixture.h"
#include "tests/props/reactive_fixture.h"

namespace reactive {
namespace {

// The body is made non-dynamic so a template stays where x puts it; the tests space several
// templates along x. The copy count goes into the class record, which every copy shares in
// content, so a copy can later be matched to its template by that number.
tools::WorldNode blockNode(const std::string& name, int32_t copies, float x = 0.0f) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = simnode::bodyNode(name, fixed, x, 0, 0);
  n.className = "CPropBlock";
  n.entityClass = platforms::classRecord<TECBlockObjectParameters>(
      fBlockObjectDescriptor, [&](TECBlockObjectParameters& b) { b.copyCount = copies; });
  return n;
}

/// A prop that keeps the last hit it was given.
struct HitSpy : CPropBase {
  // The four floats are copied out because the caller may pass a local array, while the point is
  // kept as a bare pointer so that a test can check the very same pointer came through. The answer
  // 7 differs from the 0 of a refused hit, which shows that the owner's result is handed back.
  int Hit(EQMVHitType kind, CPropBase* source, float* vector, float* point, float amount) override {
    got = {int(kind), source, {vector[0], vector[1], vector[2], vector[3]}, point, amount};
    return 7;
  }
  struct {
    int kind;
    CPropBase* source;
    float vector[4];
    float* point;
    float amount;
  } got{};
};

struct BlockTest : ReactiveTest {
  CBlockManager* blocks() { return g_globalData.m_pxBlockManager; }
  // Loading only registers the templates; the copies are made by PostScriptParse, which the level
  // start would call, so it is called here by hand. Without it the clone array stays empty.
  void loadBlocks(std::vector<tools::WorldNode> nodes, bool errorsAllowed = false) {
    load(std::move(nodes), {}, errorsAllowed);
    ASSERT_NE(blocks(), nullptr);
    LogOf([&] { blocks()->PostScriptParse(); });
  }
};

TEST_F(BlockTest, TemplatesGetTheirCopiesInOrderAndCopiesAreNoTemplates) {
  loadBlocks({blockNode("Ice", 3), blockNode("Rock", 2, 300.0f)});
  CBlockManager* m = blocks();
  ASSERT_EQ(m->m_nTemplateCount, 2);
  EXPECT_EQ(m->m_apTemplates[0], static_cast<CPropBlock*>(object("Ice")));
  // First slots are a running sum of the copy counts: Ice takes slots 0 to 2, so Rock starts at 3
  // and ends at 4, giving 5 copies in all.
  EXPECT_EQ(m->m_anFirstClone[0], 0);
  EXPECT_EQ(m->m_anFirstClone[1], 3);
  EXPECT_EQ(m->m_nCloneCount, 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    CFWorldNode* copy = m->m_apClones[i];
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(fBlockObjectSettings(copy->entityClass)->copyCount, i < 3 ? 3 : 2);
    // Copies start hidden and disabled, and disabled is what marks a copy as free for
    // FindFreeCopy.
    EXPECT_FALSE(copy->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED));
    EXPECT_TRUE(static_cast<CPropBlock*>(copy)->simFlags & FSIMOBJ_EXCLUDED);
    // A copy's own fix-up registers nothing.
    static_cast<CPropBlock*>(copy)->PostLoadFixup(world, fFirstFixupPassNumber);
  }
  // Still 2 after five copies went through the first fix-up pass, the pass in which a template
  // would be counted.
  EXPECT_EQ(m->m_nTemplateCount, 2);
  EXPECT_FALSE(object("Ice")->simFlags & FSIMOBJ_EXCLUDED) << "a template stays in the simulation";
}

TEST_F(BlockTest, AnEleventhTemplateIsIgnoredAndCopiesStopAtTheEightieth) {
  std::vector<tools::WorldNode> nodes;
  // The first two templates ask for 50 copies and the other nine for 1. With room for 80, B0 gets
  // 50, B1 the remaining 30, and B2 onwards none.
  for (int i = 0; i < 11; ++i) nodes.push_back(blockNode("B" + std::to_string(i), i < 2 ? 50 : 1, 100.0f * float(i)));
  loadBlocks(nodes, true);
  CBlockManager* m = blocks();
  EXPECT_EQ(m->m_nTemplateCount, 10);
  for (CPropBlock* t : m->m_apTemplates) EXPECT_NE(t, static_cast<CPropBlock*>(object("B10")));
  EXPECT_EQ(m->m_nCloneCount, 80);
  EXPECT_EQ(m->m_anMade[0], 50);
  EXPECT_EQ(m->m_anMade[1], 30);
  EXPECT_EQ(m->m_anMade[2], 0);
  // The number asked for stays 50 beside the 30 made. A search that ran to this number would read
  // slots 80 to 99, past the end of the pool.
  EXPECT_EQ(m->m_anCopies[1], 50);
  // The search keeps to the copies made: the second template's 31st does not exist.
  for (int j = 0; j < 30; ++j) static_cast<CPropBlock*>(m->m_apClones[50 + j])->EnableNode(1);
  EXPECT_EQ(m->FindFreeCopy(object("B1")), nullptr);
  EXPECT_EQ(m->FindFreeCopy(object("B2")), nullptr);
}

TEST_F(BlockTest, TheSearchAnswersTheFirstDisabledCopyOrNone) {
  loadBlocks({blockNode("Ice", 3), blockNode("Rock", 2, 300.0f)});
  CBlockManager* m = blocks();
  CPropBlock* ice = static_cast<CPropBlock*>(object("Ice"));
  EXPECT_EQ(m->FindFreeCopy(ice), m->m_apClones[0]);
  // Enabling a copy is all it takes to claim it; there is no separate in-use list to keep in step.
  m->m_apClones[0]->EnableNode(1);
  EXPECT_EQ(m->FindFreeCopy(ice), m->m_apClones[1]);
  m->m_apClones[1]->EnableNode(1);
  m->m_apClones[2]->EnableNode(1);
  EXPECT_EQ(m->FindFreeCopy(ice), nullptr);
  m->m_apClones[1]->EnableNode(0);
  EXPECT_EQ(m->FindFreeCopy(ice), m->m_apClones[1]) << "disabled again: free";
  // Each template searches its own range, so Rock answers slot 3 although Ice's range has just
  // been used up and freed.
  EXPECT_EQ(m->FindFreeCopy(object("Rock")), m->m_apClones[3]);
  EXPECT_EQ(m->FindFreeCopy(m->m_apClones[3]), nullptr) << "a copy is no template";
  EXPECT_EQ(m->FindFreeCopy(nullptr), nullptr);
}

TEST_F(BlockTest, AnOwnedBlockPassesItsHitsOnWithTheIdentityDirection) {
  loadBlocks({blockNode("Ice", 1)});
  auto* block = static_cast<CPropBlock*>(blocks()->m_apClones[0]);
  float direction[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  float point[4] = {5.0f, 6.0f, 7.0f, 1.0f};
  EXPECT_EQ(block->Hit(EQMVHitType(3), nullptr, direction, point, 2.5f), 0) << "no owner: refused";
  auto* spy = GAME_NEW HitSpy();
  HitSpy& owner = *spy;
  block->m_pOwner = spy;
  // Kind, source, point and amount arrive unchanged; only the direction (1, 2, 3, 0) is replaced,
  // by (0, 0, 0, 1).
  EXPECT_EQ(block->Hit(EQMVHitType(3), block, direction, point, 2.5f), 7);
  EXPECT_EQ(owner.got.kind, 3);
  EXPECT_EQ(owner.got.source, block);
  const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(owner.got.vector[k], identity[k]) << k;
  EXPECT_EQ(owner.got.point, point);
  EXPECT_EQ(owner.got.amount, 2.5f);
  // The link is cut before the spy is deleted, so the block never holds a pointer to a dead owner
  // during teardown.
  block->m_pOwner = nullptr;
  spy->Delete();
}

/// The kernel heap's live allocations: its allocated blocks and the pools' bump allocations.
int heapAllocationCount() {
  int n = 0;
  // The list is a ring closed by its head, so the walk stops on coming back to it; the null check
  // covers a list that was never linked.
  for (_TBHeapBlock* b = bHeap.allocList.next; b && b != &bHeap.allocList; b = b->next) ++n;
  for (const _TBHeapPool& pool : bHeap.pools)
    if (pool.base) n += pool.liveAllocs;
  return n;
}

TEST_F(BlockTest, ProjectilesPickupsAndBlocksOfOneLevelAllocateNothingOverSixHundredFrames) {
  load({blockNode("Ice", 4), projectiles::projectileNode("Ball", 1, 4, {}, 600.0f),
        reactiveNode<>("Crate", stages({1000}), fReactiveObjectDescriptor, "CPropReactiveObject", 900.0f)});
  // The level start's order: projectiles, pickups, blocks.
  LogOf([&] {
    g_projectileManagerHooks.postScriptParse(game->m_pxProjectileManager);
    g_pickupManagerHooks.postScriptParse(game->m_pxPickupManager);
    g_blockManagerHooks.postScriptParse(game->m_pxBlockManager);
  });
  CProjectileManager* shots = game->m_pxProjectileManager;
  CBlockManager* m = blocks();
  ASSERT_EQ(m->m_nCloneCount, 4);
  CPropReactiveObject* crate = reactiveObject("Crate");
  ASSERT_NE(crate, nullptr);
  // An unused heap would report equal counts before and after whatever happened, so the test first
  // makes sure the heap is live.
  ASSERT_GT(bHeap.size, 0u);
  const int count = heapAllocationCount();
  const uint32_t used = bHeap.used;
  LogOf([&] {
    for (int n = 0; n < 600; ++n) {
      // Twenty rounds in 600 frames. The first four enable the four copies; at n = 120 none is
      // free, so copy 120 % 4 = 0 is disabled and the next round claims it again. Unless something
      // else frees a copy, this alternates to the end, covering both a successful and a failed
      // search.
      if (n % 30 == 0) {
        const float at[4] = {0.0f, 100.0f, 0.0f, 1.0f};
        float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        shots->Create(EQMVProjectileType(1), nullptr, at, q, 1, 0, PROJECTILE_TARGET_NONE, nullptr);
        if (CPropBlock* b = m->FindFreeCopy(object("Ice"))) {
          b->EnableNode(1);
          b->m_pOwner = crate;
        } else {
          m->m_apClones[n % 4]->EnableNode(0);
        }
        hit(crate, 1.0f);
      }
      frame();
      shots->Update();
    }
  });
  EXPECT_EQ(heapAllocationCount(), count);
  // The byte total is compared as well as the count, since freeing one block and allocating
  // another of a different size would leave the count equal.
  EXPECT_EQ(bHeap.used, used);
}

}  // namespace
}  // namespace reactive

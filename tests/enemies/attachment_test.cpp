// The enemy attachment: it rides until knocked off, then hides once its fall has ended.
#include <gtest/gtest.h>

#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/enemies/CPropEnemyAttachment.h"
#include "game/enemies/gInitEnemies.h"
#include "tests/simulation/simnode_fixture.h"

namespace {

// Swaps the base fixture's world for a running CGameMode_World, then drives a hand-made attachment
// through Update to see when it hides. The global world pointer is set last in SetUp and cleared
// in TearDown before the base fixture tears down. A second, fixture-free test checks the factory
// lookup.
struct AttachmentTest : simnode::SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    ASSERT_TRUE(load({{}}));
    world->state = FWORLDSTATE_RUNNING;
    g_globalData.m_pxCurrentWorld = game;
  }
  void TearDown() override {
    // Goes before the base teardown, while the world still exists; a null pointer is fine here if
    // the test stopped early.
    delete attachment;
    g_globalData.m_pxCurrentWorld = nullptr;
    SimNodeTest::TearDown();
  }
  CGameMode_World* game = nullptr;
  CPropEnemyAttachment* attachment = nullptr;
};

// Without an animating actor its fall has ended at once.
TEST_F(AttachmentTest, AKnockedOffAttachmentHidesWhenItsFallHasEnded) {
  attachment = GAME_NEW CPropEnemyAttachment();
  attachment->CFWorldNode::entityClass = EntityClassFactory_GameObject();
  fGameObjectSettings(attachment->CFWorldNode::entityClass)->shadowKind = 0;
  const float at[3] = {0.0f, 100.0f, 0.0f};
  attachment->currentTransform = bkNew(0x100D) CFTransform(at, 0);
  attachment->currentTransform->AddRef(FREF_STRONG);
  // The node was not loaded with the world, so the first and last fixup passes are run by hand.
  attachment->PostLoadFixup(world, fFirstFixupPassNumber);
  attachment->PostLoadFixup(world, fLastFixupPassNumber);
  attachment->ShowNode(1);
  attachment->Update();
  EXPECT_NE(attachment->nodeFlags & FNODE_SHOWN, 0u);  // riding: shown
  attachment->falling = 1;
  attachment->Update();
  EXPECT_EQ(attachment->falling, 0);
  EXPECT_EQ(attachment->nodeFlags & FNODE_SHOWN, 0u);
}

TEST(EnemyFactories, TheAttachmentsRowIsBuilt) {
  gInitEnemies();
  EXPECT_EQ(gBuiltNodeFactory("CPropEnemyAttachment"), NodeFactory_CPropEnemyAttachment);
  // The hooks are global, so they return to their defaults for the tests that run later in this
  // process.
  g_enemyRegistryHooks = TEnemyRegistryHooks{};
}

}  // namespace

// The red outline of a class that flashes that way: set up at fix-up after the
// actor's own passes, in the actor's place while the player flashes, pulsing
// and thinning with the time left, and the actor's own passes back after.
#include <cmath>

#include "framework/CFActorResource.h"
#include "framework/CFRenderParms.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
struct RedOutlineTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld("frame 0\nport 0 type nunchuk\n");
    start();
    ASSERT_EQ(snivvet->actorResource, nullptr);
    actor = new CFActorResource(0, "hero", 8, 0);
    snivvet->actorResource = actor;
    own = new CFRenderParms();
    own->SetRenderMode_Normal(0);
    own->SetRenderMode_Shell(1, 2.0f, 1, 2, 3, 4);
    actor->SetRenderParms(own);
    snivvet->MainCharacterSettings()->damageFlashMode = 1;
    snivvet->CreateOutlineParms();
    snivvet->SetUpOutlineParms();
  }
  void TearDown() override {
    snivvet->RestoreRenderParms();
    snivvet->actorResource = nullptr;
    delete actor;
    own->Release();
    PlayerWorldTest::TearDown();
  }
  CFActorResource* actor = nullptr;
  CFRenderParms* own = nullptr;
};

TEST_F(RedOutlineTest, TheOutlineFollowsTheActorsOwnPassesInRed) {
  CFRenderParms* o = snivvet->outlineParms;
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->renderMode[0], FRENDERMODE_NORMAL);
  EXPECT_EQ(o->renderMode[1], FRENDERMODE_SHELL);
  EXPECT_EQ(snivvet->outlinePass, 2);
  EXPECT_EQ(o->renderMode[2], FRENDERMODE_OUTLINED);
  EXPECT_EQ(o->parms[2][0].f, 5.0f);
  EXPECT_EQ(o->parms[2][1].i, 255);
  EXPECT_EQ(o->parms[2][2].i, 32);
  EXPECT_EQ(o->parms[2][3].i, 32);
  EXPECT_EQ(o->parms[2][4].i, 127);
}

// Twice a second between 25 and 100, scaled by the share of the 2 s left.
TEST_F(RedOutlineTest, TheOutlinePulsesTwiceASecondAndThinsWithTheTimeLeft) {
  struct Row {
    float flashTime, thickness;
  };
  for (const Row& r : {Row{2.0f, 25.0f}, Row{1.875f, 0.9375f * 62.5f}, Row{1.75f, 87.5f}, Row{0.5f, 6.25f}}) {
    SCOPED_TRACE(r.flashTime);
    snivvet->flashMode = 1;
    snivvet->flashTime = r.flashTime;
    snivvet->UpdateFlashState();
    EXPECT_EQ(actor->renderParms, snivvet->outlineParms);
    EXPECT_NEAR(snivvet->outlineParms->parms[2][0].f, r.thickness, 1e-3f);
  }
  snivvet->flashMode = 0;
  snivvet->UpdateFlashState();
  EXPECT_EQ(snivvet->outlineParms->renderMode[2], FRENDERMODE_NONE);
}

// No outline for a hold's indefinite flash, none while the player is held, and the actor's own passes back once
// the flashing is over.
TEST_F(RedOutlineTest, HoldsShowNoOutlineAndTheActorsPassesComeBackAfter) {
  snivvet->flashMode = 1;
  snivvet->flashTime = 31536000.0f;
  snivvet->UpdateFlashState();
  EXPECT_EQ(actor->renderParms, own);
  snivvet->flashTime = 1.0f;
  const uint32_t mask = gameWorld->m_unActiveMask;
  gameWorld->m_unActiveMask &= ~MAINCHARACTER_HOLD_BIT;
  snivvet->UpdateFlashState();
  EXPECT_EQ(actor->renderParms, own);
  gameWorld->m_unActiveMask = mask | MAINCHARACTER_HOLD_BIT;
  snivvet->UpdateFlashState();
  EXPECT_EQ(actor->renderParms, snivvet->outlineParms);
  snivvet->flashTime = 0.0f;
  snivvet->UpdateInvulnerable();
  EXPECT_EQ(actor->renderParms, own);
  EXPECT_EQ(snivvet->savedRenderParms, nullptr);
}

// An actor drawn without parameters of its own (the plain figure of the demo's levels) gets the outline while
// the player flashes and goes back to none after: the outline does not stay on once the flashing is over.
TEST_F(RedOutlineTest, AnActorOfNoParametersOfItsOwnLosesTheOutlineAfterTheFlashing) {
  snivvet->RestoreRenderParms();
  actor->SetRenderParms(nullptr);
  snivvet->flashMode = 1;
  snivvet->flashTime = 0.05f;
  snivvet->UpdateInvulnerable();
  EXPECT_EQ(actor->renderParms, snivvet->outlineParms);
  EXPECT_EQ(snivvet->savedRenderParms, nullptr);
  for (int frame = 0; frame < 10 && snivvet->flashTime > 0.0f; ++frame) snivvet->UpdateInvulnerable();
  snivvet->UpdateInvulnerable();
  EXPECT_EQ(actor->renderParms, nullptr);
}
}  // namespace
}  // namespace player_world

// The menu bubble's drawing and its attached set: binding a template binds
// the picture that replaces it (or the template itself without one), a locked
// bubble shows its lock texture inside while locked, and the attached set
// stands where the bubble is, is never tested against the view and fades
// with the bubble's brightness.
#include "display/renderstate.h"
#include "display/texture.h"
#include "framework/CFTextureResource.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/hud/frontend/CPropFrontEndMenuBubble.h"
#include "kernel/resource.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "tests/game/hud/world_overlay_fixture.h"
#include "tests/support/registered_texture.h"

namespace {
// A loaded texture client of `texture`, as a texture value's registration leaves it.
CFTextureResource* loadedClient(_TBTexture* texture) {
  auto* client = GAME_NEW CFTextureResource(0u, "picture");
  client->texture = texture;
  client->flags |= FRESCLIENT_LOADED;
  return client;
}
}  // namespace

struct FrontEndBubbleTest : WorldOverlayTest {
  void SetUp() override {
    WorldOverlayTest::SetUp();
    bInitResourceTree();
    bSetInitialRenderStates(1);  // stage 0 on, as the display opens it
  }
  void TearDown() override {
    for (CFTextureResource* c : clients) delete c;
    clients.clear();
    bDeleteAllResources(nullptr);
    WorldOverlayTest::TearDown();
  }
  TFTextureClientValue value(_TBTexture* texture) {
    clients.push_back(loadedClient(texture));
    return {texture ? texture->info.crc : 0u, clients.back()};
  }
  std::vector<CFTextureResource*> clients;
};

TEST_F(FrontEndBubbleTest, BindingATemplateBindsItsReplacementInsteadOrItselfWithoutOne) {
  _TBTexture* slot = AddRegisteredTexture("bubble_inside");
  _TBTexture* picture = AddRegisteredTexture("fe_level");
  ASSERT_TRUE(slot && picture);
  const struct {
    TBTextureCallback callback;
    _TBTexture* replacement;
    _TBTexture* bound;
  } cases[] = {
      {CPropFrontEndMenuBubble::InsideTextureCallback, picture, picture},
      {CPropFrontEndMenuBubble::InsideTextureCallback, nullptr, slot},
      {CPropFrontEndMenuBubble::OutsideTextureCallback, picture, picture},
      {CPropFrontEndMenuBubble::OutsideTextureCallback, nullptr, slot},
  };
  for (const auto& c : cases) {
    bdSetTexture(0, nullptr);
    EXPECT_EQ(c.callback(slot, 0, c.replacement), c.replacement ? 0 : 1);
    bdSetTextureCallback(slot, BTEXCALLBACK_BIND, c.callback, c.replacement);
    bdSetTexture(0, slot);
    EXPECT_EQ(bRenderState.stageTexture[0], c.bound);
    // Bound a second time, as the next primitive of the same actor binds it.
    bdSetTexture(0, slot);
    EXPECT_EQ(bRenderState.stageTexture[0], c.bound);
    bdSetTextureCallback(slot, BTEXCALLBACK_BIND, nullptr, nullptr);
  }
  bdSetTexture(0, nullptr);
}

TEST_F(FrontEndBubbleTest, ALockedBubbleShowsItsLockInsideWhileLocked) {
  _TBTexture* picture = AddRegisteredTexture("fe_level");
  _TBTexture* lock = AddRegisteredTexture("fe_lock");
  ASSERT_TRUE(picture && lock);
  auto* bubble = node<CPropLockedFrontEndMenuBubble>();
  bubble->entityClass = classOf<TECPropLockedFrontendMenuBubbleParameters>(
      fPropLockedFrontendMenuBubbleDescriptor, [&](TECPropLockedFrontendMenuBubbleParameters& p) {
        p.bubble.m_uInsidePicture = value(picture);
        p.m_uLockedPicture = value(lock);
        p.m_bStartsLocked = 1;
      });
  LogOf([&] { fixup(bubble); });
  EXPECT_TRUE(bubble->Locked());
  EXPECT_EQ(bubble->InsidePicture(), lock);
  EXPECT_FLOAT_EQ(bubble->BrightnessLimit(), 0.5f);
  bubble->SetLocked(0);
  EXPECT_EQ(bubble->InsidePicture(), picture);
  EXPECT_FLOAT_EQ(bubble->BrightnessLimit(), 0.99f);
}

TEST_F(FrontEndBubbleTest, TheAttachedSetStandsAtTheBubbleAndFadesWithIt) {
  auto* set = node<CFWorldNodeOverlaySet>(0.0f, 0.0f, 0.0f, 0x3001u);
  set->mode = 2;
  set->PostLoadFixup(world, 0);
  set->pollingFlags |= FPOLL_TESTVISIBILITY;
  set->pollingFlags &= ~FPOLL_VISIBLE;
  auto* bubble = node<CPropFrontEndMenuBubble>(12.0f, -30.0f, 260.0f);
  bubble->entityClass = classOf<TECPropFrontEndMenuBubbleParameters>(
      fPropFrontEndMenuBubbleDescriptor, [&](TECPropFrontEndMenuBubbleParameters& p) {
        p.m_pLabelNode.crc = set->nameCrc;
        // No wobble: the bubble stays where it is.
        p.m_fDriftRadius = p.m_fDriftRadiusRange = 0.0f;
      });
  LogOf([&] { fixup(bubble); });
  ASSERT_EQ(bubble->m_pxAttachedSet, set);
  EXPECT_FALSE(set->nodeFlags & FNODE_SHOWN) << "hidden with the hidden bubble";
  bubble->m_fBrightness = 0.5f;
  bubble->Update();
  for (const CFTransform* t : {set->currentTransform, set->nextTransform}) {
    if (!t) continue;
    EXPECT_FLOAT_EQ(t->position[0], 12.0f);
    EXPECT_FLOAT_EQ(t->position[1], -30.0f);
    EXPECT_FLOAT_EQ(t->position[2], 260.0f);
  }
  EXPECT_FALSE(set->pollingFlags & FPOLL_TESTVISIBILITY);
  EXPECT_TRUE(set->pollingFlags & FPOLL_VISIBLE);
  set->Update();
  EXPECT_NEAR(set->root.properties[FOVERLAY_ALPHA].value * 127.0f, 63.0f, 0.5f) << "127 x the brightness";
}

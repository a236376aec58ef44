// The shop outside a world: the prize machine's payment and draw, leaving
// with and without a save, and the gallery's cursor, ring and locks. The
// mode's nodes are absent, so only its own state is watched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/view.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CStringCRC.h"
#include "game/core/GameNew.h"
#include "game/hud/frontend/CGameMode_Shop.h"
#include "game/hud/overlays/COverlayManager.h"
#include "kernel/crc.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/CFWorldNodeProp.h"
#include "world/CFWorldSector.h"
#include "tests/game/hud/hud_fixture.h"
#include "tests/support/log_capture.h"

namespace {
struct ShopTest : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    progress->InitGameProgress();
    for (_TBIInputChannel& c : channels) c = _TBIInputChannel{};
    for (int i = 0; i < 6; ++i) pointers[i] = &channels[i];
    controller.channels = pointers;
    controller.channelCount = 6;
    shop = GAME_NEW CGameMode_Shop();
    shop->m_pxController = &controller;
  }
  void TearDown() override {
    controller.channels = nullptr;
    controller.channelCount = 0;
    shop->Release();
    g_globalData.m_unGameFlags = 0;
    g_globalData.m_pxLoadSaveManager = nullptr;
    HudTest::TearDown();
  }
  // One frame of input with the channel pressed at `value`.
  void press(int channel, int32_t value = 1) {
    for (_TBIInputChannel& c : channels) c.edge = 0, c.value = 0;
    channels[channel].edge = 2;
    channels[channel].value = value;
    shop->Input(0);
    channels[channel].edge = 0;
  }
  void own(int bit) { progress->m_xBonusBits.Set(unsigned(bit)); }
  // The browsing state at gallery g (0-based), its bit bases set.
  void browse(int g) {
    shop->m_nState = SHOPSTATE_BROWSING;
    shop->m_nCurrentGallery = g;
    shop->m_nPreviousGallery = (g + 16) % 17;
    shop->m_nNextGallery = (g + 1) % 17;
    shop->m_nRow = 0;
    shop->m_nPicture = 0;
  }

  // A prop without a class, as the demo's shop has them: its animation player keeps what it is asked to play
  // while its clips are absent.
  static CFWorldNodeProp* plainProp() {
    auto* prop = bkNew(0x100D) CFWorldNodeProp(FNODETYPE_PROP);
    prop->animationSlots = 1;
    prop->actorResource = bkNew(0x100D) CFAnimatingActorResource(0, "shopfigure", 1, FACTOR_PENDING_PLAYS);
    return prop;
  }
  static const TFPendingAnim* lastPlay(CFWorldNodeProp* prop) {
    const auto* actor = static_cast<CFAnimatingActorResource*>(prop->actorResource);
    return actor->pendingCount > 0 ? &actor->pending[actor->pendingCount - 1] : nullptr;
  }

  _TBIInputChannel channels[6];
  _TBIInputChannel* pointers[6];
  CFController controller;
  CGameMode_Shop* shop = nullptr;
};

// Exactly 100 Zs pay down to 0 two a frame: 50 frames, then the draw waits on the (absent) win effect no longer.
// Fewer than 100 buy nothing.
TEST_F(ShopTest, AHundredZsPayDownTwoAFrameAndFewerBuyNothing) {
  progress->m_nTokens = 99;
  shop->m_nTargetZCount = 99;
  shop->m_nState = SHOPSTATE_MACHINE;
  press(2);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_MACHINE);
  EXPECT_EQ(progress->m_nTokens, 99);

  progress->m_nTokens = progress->m_nSavedTokens = 100;
  shop->m_nTargetZCount = 100;
  press(2);
  ASSERT_EQ(shop->m_nState, SHOPSTATE_PAYING);
  EXPECT_EQ(shop->m_nTargetZCount, 0);
  for (int frame = 1; frame < 50; ++frame) shop->UpdateState();
  EXPECT_EQ(progress->m_nTokens, 2);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_PAYING);
  shop->UpdateState();
  EXPECT_EQ(progress->m_nTokens, 0);
  EXPECT_EQ(progress->m_nSavedTokens, 0);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_WINEFFECT);
}

// The draw gives an unowned bit of 17-137, uniform over the 121 prizes: never bit 138 (a rounded index of 121),
// and the two ends come up as often as the middle. The won bit is set, counted, and the message waits for a
// pause menu that is not there.
TEST_F(ShopTest, TheDrawIsUniformOverTheUnownedPrizes) {
  bHoldRand = 1;
  std::vector<int> counts(184, 0);
  const int draws = 121 * 400;
  for (int i = 0; i < draws; ++i) ++counts[shop->DrawPrize()];
  for (int bit = 0; bit < 184; ++bit) {
    if (bit < 17 || bit > 137) {
      EXPECT_EQ(counts[bit], 0) << bit;
      continue;
    }
    EXPECT_GT(counts[bit], 280) << bit;
    EXPECT_LT(counts[bit], 520) << bit;
  }

  for (int bit = 17; bit <= 137; ++bit)
    if (bit != 60) own(bit);
  const unsigned before = progress->m_xBonusBits.m_unSetCount;
  shop->m_nState = SHOPSTATE_WINEFFECT;
  const std::string log = LogOf([&] { shop->UpdateState(); });
  EXPECT_NE(log.find("CGameMode_Shop: prize bit 60\n"), std::string::npos) << log;
  EXPECT_TRUE(progress->m_xBonusBits.Test(60));
  EXPECT_EQ(progress->m_xBonusBits.m_unSetCount, before + 1);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_MESSAGE);
  EXPECT_EQ(shop->m_boPrizeWon, 1);
  EXPECT_EQ(shop->m_boMessagePending, 1);
  EXPECT_TRUE(CGameMode_Shop::AllPrizesOwned());
}

// With every prize owned the machine takes nothing.
TEST_F(ShopTest, AllPrizesOwnedTakesNoZs) {
  for (int bit = 17; bit <= 137; ++bit) own(bit);
  progress->m_nTokens = 250;
  shop->m_nTargetZCount = 250;
  shop->m_nState = SHOPSTATE_MACHINE;
  press(2);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_MACHINE);
  EXPECT_EQ(shop->m_nTargetZCount, 250);
}

// Leaving without a win fades straight out; after a win with saving on it saves in the shop's mode first and
// leaves once the buffer is given back.
TEST_F(ShopTest, LeavingSavesOnlyAfterAWinWithSavingOn) {
  CLoadSaveManager saves;
  g_globalData.m_pxLoadSaveManager = &saves;
  struct Case {
    int won;
    uint32_t flags;
    int state;
  };
  for (const Case c : {Case{0, GAMEFLAG_SAVESLOTINUSE, SHOPSTATE_LEAVING}, Case{1, 0u, SHOPSTATE_LEAVING},
                       Case{1, GAMEFLAG_SAVESLOTINUSE, SHOPSTATE_SAVING}}) {
    SCOPED_TRACE(c.won * 10 + (c.flags != 0));
    g_globalData.m_unGameFlags = c.flags;
    saves.ReturnToIdle();
    shop->m_boPrizeWon = c.won;
    shop->m_nState = SHOPSTATE_MACHINE;
    press(3);
    EXPECT_EQ(shop->m_nState, c.state);
    if (c.state == SHOPSTATE_SAVING) {
      EXPECT_EQ(saves.m_eLoadSaveMode, LOADSAVEMODE_SHOP);
    }
  }
  saves.m_nBufferState = LOADSAVEBUFFER_HELD;
  shop->UpdateState();
  EXPECT_EQ(shop->m_nState, SHOPSTATE_SAVING);
  saves.m_nBufferState = LOADSAVEBUFFER_NONE;
  shop->UpdateState();
  EXPECT_EQ(shop->m_nState, SHOPSTATE_LEAVING);
  shop->UpdateState();
  EXPECT_EQ(shop->m_nState, SHOPSTATE_NONE);
  g_globalData.m_pxLoadSaveManager = nullptr;
}

// Right on picture 4 of an extra gallery does nothing; of a level gallery it enters the tracks; left on the
// first track returns to picture 4; right on the last track stays.
TEST_F(ShopTest, TheCursorCrossesToTheTracksOnlyInLevelGalleries) {
  browse(9);
  shop->m_nPicture = 4;
  press(0, 1);
  EXPECT_EQ(shop->m_nRow, 0);
  EXPECT_EQ(shop->m_nPicture, 4);

  browse(2);
  for (int i = 0; i < 5; ++i) press(0, 1);
  EXPECT_EQ(shop->m_nRow, 1);
  EXPECT_EQ(shop->m_nTrack, 0);
  press(0, 1);
  press(0, 1);
  EXPECT_EQ(shop->m_nTrack, 1);
  press(0, -1);
  press(0, -1);
  EXPECT_EQ(shop->m_nRow, 0);
  EXPECT_EQ(shop->m_nPicture, 4);
  for (int i = 0; i < 6; ++i) press(0, -1);
  EXPECT_EQ(shop->m_nPicture, 0);
}

// The seventeen galleries are a ring: up from gallery 1 gives 17, down from 17 gives 1; the bit bases follow;
// while a gallery loads no input is taken.
TEST_F(ShopTest, TheGalleriesAreARingOfSeventeen) {
  browse(0);
  press(1, 1);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_PREVIOUSGALLERY);
  press(1, -1);  // no input while switching
  EXPECT_EQ(shop->m_nState, SHOPSTATE_PREVIOUSGALLERY);
  shop->UpdateState();
  EXPECT_EQ(shop->m_nCurrentGallery, 16);
  EXPECT_EQ(shop->m_nPreviousGallery, 15);
  EXPECT_EQ(shop->m_nNextGallery, 0);
  EXPECT_EQ(shop->m_nPictureBitBase, 53 + 5 * 16);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_GALLERYLOADING);
  shop->UpdateState();
  EXPECT_EQ(shop->m_nState, SHOPSTATE_GALLERYSHOWN);

  browse(16);
  press(1, -1);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_NEXTGALLERY);
  shop->UpdateState();
  EXPECT_EQ(shop->m_nCurrentGallery, 0);
  EXPECT_EQ(shop->m_nNextGallery, 1);
  EXPECT_EQ(shop->m_nTrackBitBase, 21);
}

// Ownership comes from bits 53 + 5g + i and 21 + 2g + t; extra galleries have no tracks.
TEST_F(ShopTest, OwnershipBits) {
  own(53 + 5 * 3 + 2);
  own(21 + 2 * 4 + 1);
  EXPECT_TRUE(CGameMode_Shop::PictureOwned(3, 2));
  EXPECT_FALSE(CGameMode_Shop::PictureOwned(3, 1));
  EXPECT_TRUE(CGameMode_Shop::TrackOwned(4, 1));
  EXPECT_FALSE(CGameMode_Shop::TrackOwned(4, 0));
  own(21 + 2 * 9);  // gallery 9 is the first extra one, whose track bits are other prizes
  EXPECT_FALSE(CGameMode_Shop::TrackOwned(9, 0));
  EXPECT_FALSE(CGameMode_Shop::BonusBitSet(184));
}

// An owned track whose package is not there leaves the shop browsing, logged; a locked one does nothing.
TEST_F(ShopTest, ATrackWithoutItsPackageLeavesTheShopBrowsing) {
  browse(1);
  shop->m_nRow = 1;
  shop->m_nTrack = 0;
  press(2);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_BROWSING);
  own(21 + 2 * 1);
  const std::string log = LogOf([&] { press(2); });
  EXPECT_NE(log.find("CGameMode_Shop: the track's package \"m_l2\" is not there\n"), std::string::npos) << log;
  EXPECT_EQ(shop->m_nState, SHOPSTATE_BROWSING);
}

// A second visit starts at gallery 1 again.
TEST_F(ShopTest, EnteringTheGalleryAgainStartsAtGalleryOne) {
  browse(7);
  shop->m_nState = SHOPSTATE_STARTGALLERY;
  shop->m_fTimer = 0.6f;
  shop->UpdateState();
  EXPECT_EQ(shop->m_nCurrentGallery, 0);
  EXPECT_EQ(shop->m_nPreviousGallery, 16);
  EXPECT_EQ(shop->m_nNextGallery, 1);
  EXPECT_EQ(shop->m_nState, SHOPSTATE_GALLERYLOADING);
}
// Buying plays "jumblesuck" once on the machine and on its operator, props without a class; an owned picture
// has the viewer character react as the table says for its gallery, and an owned track has it dance.
TEST_F(ShopTest, TheMachineAndTheViewerPlayTheirClipsOnPropsWithoutAClass) {
  CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
  shop->SetupMolletAnims();
  CFWorldNodeProp* machine = plainProp();
  CFWorldNodeProp* worker = plainProp();
  CFWorldNodeProp* viewer = plainProp();
  shop->m_pxMachine = machine;
  shop->m_pxMachineOperator = worker;
  shop->m_pxViewerCharacter = viewer;

  progress->m_nTokens = progress->m_nSavedTokens = 100;
  shop->m_nTargetZCount = 100;
  shop->m_nState = SHOPSTATE_MACHINE;
  press(2);
  ASSERT_EQ(shop->m_nState, SHOPSTATE_PAYING);
  for (CFWorldNodeProp* prop : {machine, worker}) {
    const TFPendingAnim* play = lastPlay(prop);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->animCrc, bkStringCRC("jumblesuck", 0));
    EXPECT_EQ(play->loop, FANIMLOOP_ONCE);
    EXPECT_EQ(play->speed, 1.0f);
  }
  EXPECT_EQ(lastPlay(viewer), nullptr);

  // Gallery 4 (index 3) reacts S K H H K; gallery 10 (index 9) H S S H S.
  struct Case {
    int gallery, picture;
    const char* reaction;
  };
  const Case cases[] = {{3, 0, "scared"}, {3, 1, "shock"}, {3, 3, "happy"}, {9, 0, "happy"}, {9, 2, "scared"}};
  // A gallery without its sector shows nothing, so the character does not react.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gallery * 10 + c.picture);
    own(53 + 5 * c.gallery + c.picture);
    browse(c.gallery);
    shop->m_nPicture = c.picture;
    shop->SetCurrentTexture();
    EXPECT_EQ(lastPlay(viewer), nullptr);
  }
  CFWorldSector* gallery = bkNew(0x100D) CFWorldSector("Gallery", nullptr, shop);
  CFWorldSector* sectors[17] = {};
  for (CFWorldSector*& sector : sectors) sector = gallery;
  shop->m_ppxGallerySectors = sectors;
  shop->m_nGallerySectors = 17;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gallery * 10 + c.picture);
    browse(c.gallery);
    shop->m_nPicture = c.picture;
    shop->SetCurrentTexture();
    const TFPendingAnim* play = lastPlay(viewer);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->animCrc, bkStringCRC(c.reaction, 0));
    EXPECT_EQ(play->loop, FANIMLOOP_ONCE);
  }
  own(21 + 2 * 3 + 1);
  browse(3);
  shop->m_nRow = 1;
  shop->m_nTrack = 1;
  shop->SetCurrentTexture();
  EXPECT_EQ(lastPlay(viewer)->animCrc, bkStringCRC("dance", 0));
  EXPECT_EQ(lastPlay(viewer)->loop, FANIMLOOP_LOOP_RANDOM);
  shop->m_ppxGallerySectors = nullptr;
  shop->m_nGallerySectors = 0;
  gallery->Release();

  shop->m_pxMachine = shop->m_pxMachineOperator = shop->m_pxViewerCharacter = nullptr;
  for (CFWorldNodeProp* prop : {machine, worker, viewer}) prop->Delete();
}

// The shop draws in 16:9 on a wide display, its HUD sets 0.875 as wide and 1.125 as tall; on a 4:3 display, or
// when the mode may not widen, in 4:3 with the HUD as laid out.
TEST_F(ShopTest, TheShopWidensOnAWideDisplay) {
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("World", nullptr, shop);
  shop->sectorTable = &sector;
  shop->sectorCount = 1;
  CFWorldNodeOverlaySet* set = bkNew(0x100D) CFWorldNodeOverlaySet();
  sector->AttachSiblingNode(set, nullptr);
  CFModeStack* stack = new CFModeStack();
  feModeStack = stack;
  stack->modes[0] = shop;
  stack->count = 1;
  fInstallOverlayManagerHooks();
  manager = new COverlayManager();
  g_globalData.m_pxOverlayManager = manager;
  shop->worldFlags |= FWORLD_NOTRENDERED;  // the aspect is chosen; there is no world to draw
  struct Case {
    int wideDisplay, allowed;
    float aspect, x, y;
  };
  for (const Case c : {Case{1, 1, 16.0f / 9.0f, 0.875f, 1.125f}, Case{0, 1, 4.0f / 3.0f, 1.0f, 1.0f},
                       Case{1, 0, 4.0f / 3.0f, 1.0f, 1.0f}, Case{1, 1, 16.0f / 9.0f, 0.875f, 1.125f}}) {
    SCOPED_TRACE(c.wideDisplay * 10 + c.allowed);
    g_globalData.m_boWideScreen = c.wideDisplay;
    shop->m_boWideScreenAllowed = c.allowed;
    shop->Render();
    shop->RenderNodes();
    EXPECT_FLOAT_EQ(bViewInfo.aspect, c.aspect);
    EXPECT_FLOAT_EQ(set->root.properties[FOVERLAY_XSCALE].value, c.x);
    EXPECT_FLOAT_EQ(set->root.properties[FOVERLAY_YSCALE].value, c.y);
  }
  g_globalData.m_boWideScreen = 0;
  bdSetAspectRatio(4, 3);
  g_globalData.m_pxOverlayManager = nullptr;
  stack->count = 0;
  feModeStack = nullptr;
  delete stack;
  while (sector->topLevelRing) sector->topLevelRing->Delete();
  shop->sectorTable = nullptr;
  shop->sectorCount = 0;
  sector->Release();
}
}  // namespace

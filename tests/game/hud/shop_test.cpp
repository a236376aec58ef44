// The shop outside a world: the prize machine's payment and draw, leaving
// with and without a save, and the gallery's cursor, ring and locks. The
// mode's nodes are absent, so only its own state is watched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFController.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/GameNew.h"
#include "game/hud/frontend/CGameMode_Shop.h"
#include "kernel/random.h"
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
}  // namespace

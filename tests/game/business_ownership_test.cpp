// The business-ownership game played by its node: the character taken to its
// standing point and its ownership state, the removed prop out of play and
// projectiles blocked while it runs; shakes (first presses of jump) filling
// the tug to a win, too few letting the owner win it back or the clock run
// out; the win's sign animation and effect at the effect point's height;
// the result text held before the game reports finished; everything given
// back on deactivation; and a set-up missing a part, logged once, skipped.
#include <gtest/gtest.h>

#include <string>

#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/minigames/CMiniGame_BusinessOwnership.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CProjectileManager.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/game/minigame_game_test.h"

namespace {
constexpr int kSecond = 60;

struct BusinessOwnershipGame : MiniGameTest {
  void SetUp() override {
    MiniGameTest::SetUp();
    shaker = attach(static_cast<CPropMainCharacter*>(NodeFactory_CPropMainCharacter()), "Shaker");
    shaker->currentTransform = bkNew(0x100D) CFTransform(0u);
    stand = plain("Stand");
    const float at[4] = {100.0f, 0.0f, 50.0f, 1.0f};
    stand->currentTransform = bkNew(0x100D) CFTransform(at, 0);
    sign = attach(static_cast<CPropBase*>(NodeFactory_CPropBase()), "Sign");
    removed = plain("Removed");
    removed->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    game = attach(static_cast<CMiniGame_BusinessOwnership*>(NodeFactory_CMiniGame_BusinessOwnership()), "Game");
    s = fMiniGameBusinessOwnershipSettings(classFor(game, FENTCLASS_MINIGAMEBUSINESSOWNERSHIP));
    link(s->character, shaker);
    link(s->standPoint, stand);
    link(s->sign, sign);
    link(s->removedProp, removed);
    link(s->winEffect, nullptr);
    g_globalData.m_pxProjectileManager = &projectiles;
  }
  void TearDown() override {
    g_globalData.m_pxProjectileManager = nullptr;
    MiniGameTest::TearDown();
  }
  static void link(TFNodeValue& value, CFWorldNode* node) {
    value.crc = node ? node->nameCrc : 0;
    value.node = node;
  }
  std::string start(int difficulty = 0) {
    return LogOf([&] {
      game->PreActivate();
      game->Activate(nullptr, difficulty);
    });
  }
  /// Frames of play; `shakeEvery` > 0 presses jump on every that-many-th frame.
  std::string play(int frames, int shakeEvery = 0) {
    return LogOf([&] {
      for (int i = 0; i < frames && !game->m_boFinished; ++i) {
        shaker->inputWord = shakeEvery > 0 && i % shakeEvery == 0 ? INPUT_JUMP_PRESSED : 0;
        game->Update();
      }
    });
  }

  /// Shakes on every that-many-th frame until the game is won or lost (a minute at most).
  std::string shakeUntilDecided(int shakeEvery) {
    return LogOf([&] {
      for (int i = 0; i < 60 * kSecond && game->m_ePhase == BUSINESSOWNERSHIP_SHAKING; ++i) {
        shaker->inputWord = i % shakeEvery == 0 ? INPUT_JUMP_PRESSED : 0;
        game->Update();
      }
    });
  }

  CProjectileManager projectiles;
  CPropMainCharacter* shaker = nullptr;
  CFWorldNode* stand = nullptr;
  CPropBase* sign = nullptr;
  CFWorldNode* removed = nullptr;
  CMiniGame_BusinessOwnership* game = nullptr;
  TECMiniGameBusinessOwnershipParameters* s = nullptr;
};
}  // namespace

TEST_F(BusinessOwnershipGame, TheGameTakesTheCharacterThePropAndTheProjectiles) {
  const std::string log = start(1);
  EXPECT_NE(log.find("BusinessOwnership: the game begins at difficulty 1"), std::string::npos) << log;
  EXPECT_EQ(shaker->stateSystem.pendingState, &shaker->states.MiniGame_Ownership);
  ASSERT_NE(shaker->currentTransform, nullptr);
  EXPECT_FLOAT_EQ(shaker->currentTransform->position[0], 100.0f);
  EXPECT_FLOAT_EQ(shaker->currentTransform->position[2], 50.0f);
  EXPECT_EQ(removed->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), 0u);
  EXPECT_EQ(projectiles.m_nCreationBlocked, 1);
  EXPECT_EQ(CMiniGame_BusinessOwnership::ms_unInfoStringCRC, bkStringCRC(BUSINESSOWNERSHIP_TEXT_SHAKE, 0));
  EXPECT_FLOAT_EQ(CMiniGame_BusinessOwnership::ms_afMeter[0], BUSINESSOWNERSHIP_TUG_START);
  EXPECT_FLOAT_EQ(CMiniGame_BusinessOwnership::ms_afMeter[1], BUSINESSOWNERSHIP_SECONDS);
  // The owner's pull at difficulty 1: 15 a second.
  play(kSecond);
  EXPECT_NEAR(CMiniGame_BusinessOwnership::ms_afMeter[0], BUSINESSOWNERSHIP_TUG_START - 15.0f, 1e-3f);
  EXPECT_NEAR(CMiniGame_BusinessOwnership::ms_afMeter[1], BUSINESSOWNERSHIP_SECONDS - 1.0f, 1e-3f);

  LogOf([&] { game->Deactivate(); });
  EXPECT_EQ(shaker->stateSystem.pendingState, &shaker->states.GiantSnivvet);
  EXPECT_EQ(removed->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), FNODE_SHOWN | FNODE_ENABLED);
  EXPECT_EQ(projectiles.m_nCreationBlocked, 0);
  EXPECT_EQ(CMiniGame_BusinessOwnership::ms_unInfoStringCRC, 0u);
}

// Four shakes a second beat the pull of 10 (a win); one a second lose to it; two a second hold the tug up
// until the clock runs out. The result text holds 2.0 s before the game reports finished.
TEST_F(BusinessOwnershipGame, ShakesWinTooFewLose) {
  struct Case {
    int shakeEvery;
    bool won;
    float tug;
    float secondsLeft;
  };
  for (const Case c : {Case{15, true, 100.0f, -1.0f}, Case{60, false, 0.0f, -1.0f},
                       Case{30, false, -1.0f, 0.0f}}) {
    SCOPED_TRACE(c.shakeEvery);
    start();
    const std::string log = shakeUntilDecided(c.shakeEvery);
    EXPECT_EQ(game->m_ePhase, BUSINESSOWNERSHIP_RESULT) << log;
    EXPECT_EQ(game->m_boWon, c.won ? 1 : 0) << log;
    EXPECT_EQ(game->m_boFinished, 0);
    if (c.tug >= 0.0f) {
      EXPECT_FLOAT_EQ(CMiniGame_BusinessOwnership::ms_afMeter[0], c.tug);
    }
    if (c.secondsLeft >= 0.0f) {
      EXPECT_FLOAT_EQ(CMiniGame_BusinessOwnership::ms_afMeter[1], c.secondsLeft);
    }
    EXPECT_NE(log.find(c.won ? "BusinessOwnership: the game is won" : "BusinessOwnership: the game is lost"),
              std::string::npos)
        << log;
    EXPECT_EQ(CMiniGame_BusinessOwnership::ms_unInfoStringCRC,
              bkStringCRC(c.won ? BUSINESSOWNERSHIP_TEXT_WON : BUSINESSOWNERSHIP_TEXT_LOST, 0));
    play(2 * kSecond - 2);
    EXPECT_EQ(game->m_boFinished, 0);
    play(3);
    EXPECT_EQ(game->m_boFinished, 1);
    LogOf([&] { game->Deactivate(); });
  }
}

// The win effect goes on above the sign (its actor has no effect point here) by the class's height.
TEST_F(BusinessOwnershipGame, TheWinSwitchesTheEffectOnAboveTheSign) {
  CFWorldNodeEffect* effect = attach(bkNew(0x100D) CFWorldNodeEffect(), "Effect");
  effect->currentTransform = bkNew(0x100D) CFTransform(0u);
  link(s->winEffect, effect);
  const float at[4] = {10.0f, 20.0f, 30.0f, 1.0f};
  sign->currentTransform = bkNew(0x100D) CFTransform(at, 0);
  start();
  CMiniGame_BusinessOwnership::ms_afMeter[0] = BUSINESSOWNERSHIP_TUG_FULL - 1.0f;
  const std::string log = play(1, 1);
  EXPECT_EQ(game->m_boWon, 1) << log;
  ASSERT_NE(effect->currentTransform, nullptr);
  EXPECT_FLOAT_EQ(effect->currentTransform->position[0], 10.0f);
  EXPECT_FLOAT_EQ(effect->currentTransform->position[1], 20.0f + s->effectHeight);
  EXPECT_FLOAT_EQ(effect->currentTransform->position[2], 30.0f);
  LogOf([&] { game->Deactivate(); });
}

// A missing part: logged once with the node's name, the game over and lost at once, nothing taken.
TEST_F(BusinessOwnershipGame, ASetUpMissingAPartIsSkipped) {
  struct Case {
    const char* what;
    TFNodeValue TECMiniGameBusinessOwnershipParameters::*field;
  };
  for (const Case c : {Case{"no main character", &TECMiniGameBusinessOwnershipParameters::character},
                       Case{"no standing point", &TECMiniGameBusinessOwnershipParameters::standPoint},
                       Case{"no sign", &TECMiniGameBusinessOwnershipParameters::sign}}) {
    SCOPED_TRACE(c.what);
    CFWorldNode* kept = (s->*c.field).node;
    link(s->*c.field, nullptr);
    const std::string log = start();
    EXPECT_NE(log.find(std::string(c.what) + ": the game is skipped"), std::string::npos) << log;
    EXPECT_EQ(log.find("the game begins"), std::string::npos) << log;
    EXPECT_EQ(game->m_boFinished, 1);
    EXPECT_EQ(game->m_boWon, 0);
    EXPECT_EQ(play(10).find("BusinessOwnership"), std::string::npos);
    EXPECT_EQ(shaker->stateSystem.pendingState, nullptr);
    EXPECT_EQ(projectiles.m_nCreationBlocked, 0);
    EXPECT_EQ(removed->nodeFlags & FNODE_SHOWN, FNODE_SHOWN);
    LogOf([&] { game->Deactivate(); });
    link(s->*c.field, kept);
  }
}

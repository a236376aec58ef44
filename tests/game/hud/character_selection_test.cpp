// Choosing the character before a level: availability by seeds, the steps
// left and right over the available ones (never wrapping), the locked middle
// character selected first, the points texts, and confirming once into the
// prepared transition world with the character's level.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/CFController.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/entityclasses/frontend/CECShopCreditsClasses.h"
#include "game/hud/frontend/CCharacterSelectionController.h"
#include "game/hud/frontend/CPropSelectableCharacter.h"
#include "game/props/CFadePropMesh.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/game/hud/hud_fixture.h"

namespace {
// Lines up three characters, left to right of kinds 7, 9 and 8, with a controller whose channels
// the tests write directly. Seed count A governs kind 7 and count B kind 8, while kind 9 is free.
// The order of calls matters: a test sets the seed counts, then calls fixup(), which reads them to
// mark who is available, and only then steps, presses or updates.
struct CharacterSelection : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    progress->InitGameProgress();
    // The controller reads its channels through an array of pointers. Both arrays belong to the
    // fixture, so TearDown takes them away from the controller before it is destroyed.
    for (int i = 0; i < 5; ++i) pointers[i] = &channels[i];
    controller.channels = pointers;
    controller.channelCount = 5;
    selector = GAME_NEW CCharacterSelectionController();
    selector->entityClass = fCreateEntityClass(&fCharacterSelectionControllerDescriptor);
    highlight = bkNew(0x100D) CFWorldNodeEffect();
    const int32_t kinds[3] = {7, 9, 8};
    const char* levels[3] = {"levela", "levelmiddle", "levelb"};
    for (int i = 0; i < 3; ++i) {
      CPropSelectableCharacter* c = GAME_NEW CPropSelectableCharacter();
      c->classNameCrc = bkStringCRC("CPropSelectableCharacter", 0);  // as the world's parse names it
      c->m_pxEntityClass = fCreateEntityClass(&fSelectableCharacterDescriptor);
      auto* s = static_cast<TECSelectableCharacterParameters*>(
          fFrontEndClassSettings(c->m_pxEntityClass, FENTCLASS_SELECTABLECHARACTER));
      s->m_iUnlockPickupType = kinds[i];
      // The copy is bounded by the field, so a longer name would be cut and still be terminated.
      std::snprintf(s->m_szDestinationWorld, sizeof s->m_szDestinationWorld, "%s", levels[i]);
      c->currentTransform = bkNew(0x100D) CFTransform(0u);
      // The pointer is assigned directly, so the reference it stands for is counted by hand.
      c->currentTransform->AddRef(FREF_STRONG);
      characters[i] = c;
    }
    for (CFWorldNodeStringOverlay*& t : texts) {
      t = bkNew(0x100D) CFWorldNodeStringOverlay();
      t->InitialiseProperties();
    }
  }
  void TearDown() override {
    controller.channels = nullptr;
    controller.channelCount = 0;
    for (CPropSelectableCharacter* c : characters) {
      // Each character was given a class of its own, so each one is destroyed separately.
      fDestroyEntityClass(c->m_pxEntityClass);
      c->Delete();
    }
    for (CFWorldNodeStringOverlay* t : texts) t->Delete();
    highlight->Delete();
    fDestroyEntityClass(selector->entityClass);
    selector->entityClass = nullptr;
    selector->Delete();
    // Only the confirm test makes a transition world; in the others this is null. The global is
    // cleared before the base teardown runs.
    if (transition) transition->Release();
    g_globalData.m_pxTransitionWorld = nullptr;
    HudTest::TearDown();
  }
  // Both fix-up passes, the class's nodes given between them as the world's would be.
  void fixup() {
    selector->PostLoadFixup(nullptr, fFirstFixupPassNumber);
    auto* p = static_cast<TECCharacterSelectionControllerParameters*>(
        fShopCreditsClassSettings(selector->entityClass, FENTCLASS_CHARACTERSELECTIONCONTROLLER));
    // The nodes are filled in before the last pass because that pass works on them: it marks the
    // characters, starts their fades and switches the highlight on.
    for (int i = 0; i < 3; ++i) p->characters[i].node = characters[i];
    p->completionText.node = texts[0];
    p->pointsTextKind7.node = texts[1];
    p->spareText.node = texts[2];
    p->pointsTextKind8.node = texts[3];
    selector->m_pxController = &controller;
    selector->m_pxHighlight = highlight;
    selector->PostLoadFixup(nullptr, fLastFixupPassNumber);
  }
  // One frame with the channel's edge and value.
  void press(int channel, int32_t edge, int32_t value = 1) {
    // The channels are all cleared first, so nothing is left from an earlier press, and a single
    // Update then makes one frame. Channel 0 moves by the sign of its value and channel 4
    // confirms. An edge of 2 marks the first frame of a press, and 1 a repeat.
    for (_TBIInputChannel& c : channels) c.edge = 0, c.value = 0;
    channels[channel].edge = edge;
    channels[channel].value = value;
    selector->Update();
  }

  _TBIInputChannel channels[5]{};
  _TBIInputChannel* pointers[5]{};
  CFController controller;
  CCharacterSelectionController* selector = nullptr;
  CFWorldNodeEffect* highlight = nullptr;
  CPropSelectableCharacter* characters[3] = {};
  CFWorldNodeStringOverlay* texts[4] = {};  // completion, kind 7, spare, kind 8
  CGameMode_TransitionWorld* transition = nullptr;
};
}  // namespace

TEST_F(CharacterSelection, SeedsOfAKindUnlockItsCharacterAndOtherKindsAreFree) {
  struct TCase {
    int32_t kind, seedsA, seedsB;
    bool available;
  } cases[] = {
      {7, 24, 27, false}, {7, 25, 0, true}, {8, 27, 24, false}, {8, 0, 25, true}, {9, 0, 0, true}, {3, 0, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.seedsA << " and " << c.seedsB);
    progress->m_nSeedCountA = c.seedsA;
    progress->m_nSeedCountB = c.seedsB;
    EXPECT_EQ(CCharacterSelectionController::KindAvailable(c.kind, progress), c.available);
  }
  // Without progress to read, even a kind that needs seeds counts as available.
  EXPECT_TRUE(CCharacterSelectionController::KindAvailable(7, nullptr));
}

TEST_F(CharacterSelection, TheFixupMarksEachCharacterFadesItsMeshAndHighlightsTheMiddle) {
  progress->m_nSeedCountA = 25;
  progress->m_nSeedCountB = 24;
  // The middle character is free, so its target is 1.0. Starting it there lets the test check that
  // no fade begins.
  characters[1]->fade->actorAlpha = 1.0f;
  fixup();
  EXPECT_EQ(selector->m_nSelection, 1);
  EXPECT_EQ(characters[0]->m_bAvailable, 1);
  EXPECT_EQ(characters[1]->m_bAvailable, 1);
  EXPECT_EQ(characters[2]->m_bAvailable, 0);
  // One locked character, here the right one with 24 seeds, is enough to clear this flag.
  EXPECT_EQ(selector->m_bAllAvailable, 0);
  // The fix-up only marks the texts as pending; the first Update writes them.
  EXPECT_EQ(selector->m_bTextsPending, 1);
  // A mesh already at its target is left alone; the others fade to 1.0 or 0.2.
  EXPECT_EQ(characters[1]->fade->actorFadeState, 0);
  for (int i : {0, 2}) {
    EXPECT_EQ(characters[i]->fade->actorFadeState, 1) << i;
    // Start plus delta is where the fade ends, so this checks the target without running any
    // frames.
    EXPECT_FLOAT_EQ(characters[i]->fade->actorFadeStart + characters[i]->fade->actorFadeDelta, i == 0 ? 1.0f : 0.2f);
  }
  EXPECT_FALSE(highlight->effectFlags & FEFFECT_FINISHED);  // switched on
}

TEST_F(CharacterSelection, StepsSkipLockedCharactersAndNeverWrap) {
  struct TCase {
    const char* name;
    int seedsA, seedsB;  // kind 7 left, kind 9 middle, kind 8 right
    int start, right;
    int expected;
  } cases[] = {
      {"all free, right", 25, 25, 1, 1, 2},    {"all free, left", 25, 25, 1, 0, 0},
      {"at the right end", 25, 25, 2, 1, 2},   {"at the left end", 25, 25, 0, 0, 0},
      {"right locked", 25, 0, 1, 1, 1},        {"both locked, left", 0, 0, 1, 0, 1},
      {"both locked, right", 0, 0, 1, 1, 1},   {"from the left past a free middle", 25, 0, 0, 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    progress->m_nSeedCountA = c.seedsA;
    progress->m_nSeedCountB = c.seedsB;
    fixup();
    // Set after fixup(), which puts the selection back on the middle character.
    selector->m_nSelection = c.start;
    // When no available character lies in the asked direction, the result is the current index.
    EXPECT_EQ(selector->DetermineNextSelection(c.right), c.expected);
  }
  // A locked middle character still starts selected; once left it is skipped.
  progress->m_nSeedCountA = progress->m_nSeedCountB = 25;
  fixup();
  // Kind 9 is free whatever the seeds, so the flag is cleared by hand to get a locked middle. The
  // step right from 0 then passes over 1 and lands on 2.
  characters[1]->m_bAvailable = 0;
  EXPECT_EQ(selector->m_nSelection, 1);
  selector->m_nSelection = 0;
  EXPECT_EQ(selector->DetermineNextSelection(1), 2);
}

TEST_F(CharacterSelection, OnlyTheFirstFrameOfAPressMoves) {
  progress->m_nSeedCountA = progress->m_nSeedCountB = 25;
  fixup();
  press(0, 1, 1);  // an auto-repeat
  EXPECT_EQ(selector->m_nSelection, 1);
  press(0, 2, 1);
  EXPECT_EQ(selector->m_nSelection, 2);
  // A negative value steps left, from 2 back to the middle.
  press(0, 2, -1);
  EXPECT_EQ(selector->m_nSelection, 1);
}

TEST_F(CharacterSelection, PointsTextsShowWhatIsMissingAndHideOnceUnlocked) {
  progress->m_nSeedCountA = 24;
  progress->m_nSeedCountB = 25;
  fixup();
  selector->Update();
  EXPECT_EQ(selector->m_bTextsPending, 0);
  // The text counts towards 27, although 25 seeds already unlock the character.
  EXPECT_EQ(narrow(texts[1]->textBuffer), "24/27");
  EXPECT_TRUE(texts[1]->nodeFlags & FNODE_SHOWN);
  // Count B is 25, so kind 8 is unlocked and its text is hidden.
  EXPECT_FALSE(texts[3]->nodeFlags & FNODE_SHOWN);
  // The spare text is still written, with zeros, but stays hidden.
  EXPECT_EQ(narrow(texts[2]->textBuffer), "0/0");
  EXPECT_FALSE(texts[2]->nodeFlags & FNODE_SHOWN);
}

TEST_F(CharacterSelection, ConfirmSendsTheChosenLevelThroughTheTransitionWorldOnce) {
  transition = bkNew(0x100D) CGameMode_TransitionWorld("Trans", "somewhere", QMVTRANSITION_GENERIC, 0);
  g_globalData.m_pxTransitionWorld = transition;
  progress->m_nSeedCountA = progress->m_nSeedCountB = 25;
  fixup();
  // One step right from the middle reaches index 2, whose level is "levelb".
  press(0, 2, 1);
  // An edge of 1, which does not move the selection, is enough to confirm.
  press(4, 1);  // any press pulse confirms
  EXPECT_STREQ(transition->m_szNextLevel, "levelb");
  EXPECT_TRUE(transition->m_unTransitionFlags & TRANSITION_ACTIVATED);
  EXPECT_EQ(selector->m_bActive, 0);
  // The flags are emptied by hand so that a second activation would show. The next press has a
  // full edge, so only the confirm already made can hold it back.
  transition->m_unTransitionFlags = 0;
  press(4, 2);
  EXPECT_EQ(transition->m_unTransitionFlags, 0u);
}

TEST_F(CharacterSelection, NothingMovesOrConfirmsWhileTheScreenFades) {
  auto* fade = bkNew(0x100D) CGameMode_ScreenFade();
  fade->m_eFadeType = FADETYPE_FROMBLACK;
  // A level of 0.5 puts the fade halfway. Both presses below have the edge of 2 that would
  // otherwise move and confirm.
  fade->m_fLevel = 0.5f;
  g_globalData.m_pxScreenFade = fade;
  progress->m_nSeedCountA = progress->m_nSeedCountB = 25;
  fixup();
  press(0, 2, 1);
  press(4, 2);
  EXPECT_EQ(selector->m_nSelection, 1);
  EXPECT_EQ(selector->m_bConfirmed, 0);
  // The global is cleared before the fade is released, so nothing reaches it through there
  // afterwards.
  g_globalData.m_pxScreenFade = nullptr;
  fade->Release();
}

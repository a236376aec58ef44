// The reactive object: the kinds it accepts; stages cleared by hits that
// carry over and destruction at once; hits refused once destroyed; the
// later of two hits in a frame; percentage and count texts from the
// message manager's overlays in turn, the replaced one fading; strings that
// are no safe format; regeneration winning a stage back; the damage
// texture's steps; the wobble's first swing; the save record.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "framework/CFActorResource.h"
#include "framework/CFRenderParms.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "kernel/heap.h"
#include "tests/props/reactive_fixture.h"

namespace reactive {
namespace {

TEST_F(ReactiveTest, AKindOutsideTheMaskIsRefusedAndChangesNothing) {
  load({reactiveNode<>("Crate", stages({3, 2, 2}))});
  CPropReactiveObject* r = reactiveObject("Crate");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetType(), 14);
  step(r);  // no actor: running at once
  ASSERT_EQ(r->m_nRunState, REACTIVE_RUN_RUNNING);
  const uint32_t flags = r->m_uReactiveFlags;
  EXPECT_EQ(hit(r, 1.0f, 13), 0);
  EXPECT_EQ(hit(r, 1.0f, 40), 0);
  EXPECT_EQ(r->m_uReactiveFlags, flags);
  step(r);
  EXPECT_EQ(r->m_fStageHealth, 3.0f);
  EXPECT_EQ(r->m_fTotalRemaining, 7.0f);
}

// The node is a client of its own package under its name, so that the package's arrival loads it (without
// that it would wait for ever); deploy 0 and 4 take the first package. Unregistering lets it go.
TEST_F(ReactiveTest, TheNodeRegistersItselfUnderItsNameWithItsPackage) {
  CFResourceHandler* saved = feResourceHandler;
  feResourceHandler = bkNew(0x100D) CFResourceHandler();
  load({reactiveNode<>("Crate", stages({3}))});
  CPropReactiveObject* r = reactiveObject("Crate");
  ASSERT_NE(r, nullptr);
  constexpr unsigned kFirst = 0x111u, kSecond = 0x222u;
  for (const auto& [deploy, package] : {std::pair{0, kFirst}, std::pair{4, kFirst}, std::pair{2, kSecond}}) {
    SCOPED_TRACE(deploy);
    r->UnregisterResourceClients();
    ASSERT_FALSE(r->CFResourceClient::IsRegistered());
    r->deployLocation = deploy;
    r->RegisterResourceClients(world, kFirst, kSecond);
    EXPECT_TRUE(r->CFResourceClient::IsRegistered());
    EXPECT_EQ(r->nameCRC, r->nameCrc);
    EXPECT_EQ(r->packageCRC, package);
  }
  r->UnregisterResourceClients();
  EXPECT_FALSE(r->CFResourceClient::IsRegistered());
  delete feResourceHandler;
  feResourceHandler = saved;
}

TEST_F(ReactiveTest, StagesClearWithTheOvershootCarriedAndABigHitDestroysAtOnce) {
  load({reactiveNode<>("A", stages({3, 2, 2})), reactiveNode<>("B", stages({3, 2, 2}), fReactiveObjectDescriptor,
                                                                   "CPropReactiveObject", 500.0f)});
  CPropReactiveObject* a = reactiveObject("A");
  CPropReactiveObject* b = reactiveObject("B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  step(a), step(b);
  EXPECT_EQ(a->m_fTotalHealth, 7.0f);
  EXPECT_EQ(hit(a, 4.0f), 1);
  step(a);
  EXPECT_EQ(a->m_nStage, 1);
  EXPECT_EQ(a->m_nStagesCleared, 1);
  EXPECT_EQ(a->m_fStageHealth, 1.0f);
  EXPECT_FALSE(a->IsDestroyed());

  std::string log = LogOf([&] {
    EXPECT_EQ(hit(b, 10.0f), 1);
    step(b);
  });
  EXPECT_NE(log.find("destroyed after 3 stages"), std::string::npos) << log;
  EXPECT_TRUE(b->IsDestroyed());
  EXPECT_EQ(b->m_nStage, REACTIVE_STAGE_DESTROYED);
  EXPECT_TRUE(b->simFlags & FSIMOBJ_EXCLUDED);
  EXPECT_EQ(b->m_fTotalRemaining, 0.0f);
  // Until the next update's step clears the live flag a hit would clear the stages again: it is refused.
  EXPECT_EQ(hit(b, 5.0f), 0);
  step(b);
  EXPECT_EQ(b->m_nStage, REACTIVE_STAGE_AFTER_DESTROY);
  EXPECT_EQ(b->m_nStagesCleared, 3);
  EXPECT_FALSE(b->m_uReactiveFlags & REACTIVE_LIVE);
  EXPECT_EQ(hit(b, 5.0f), 0);
}

TEST_F(ReactiveTest, OfTwoHitsInAFrameTheLaterCounts) {
  load({reactiveNode<>("Crate", stages({5}))});
  CPropReactiveObject* r = reactiveObject("Crate");
  step(r);
  hit(r, 1.0f);
  hit(r, 2.0f);
  step(r);
  EXPECT_EQ(r->m_fStageHealth, 3.0f);
}

TEST_F(ReactiveTest, PercentTextsShowWhatIsLeftOfTheTotalAndTheLastFades) {
  load({reactiveNode<>("Crate", [](TECReactiveObjectParameters& s) {
    stages({4, 3, 3})(s);
    s.showHitText = 1;
    s.hitTextPercent = 1;
    s.hitTextOffset[1] = 80.0f;
  })});
  floatingTexts(4);
  CPropReactiveObject* r = reactiveObject("Crate");
  step(r);
  const char* expected[3] = {"75%", "50%", "25%"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    hit(r, 2.5f);
    step(r);
    EXPECT_EQ(shown(text(i)), expected[i]);
    EXPECT_EQ(text(i)->m_unValue, r->nameCrc);
    EXPECT_EQ(text(i)->m_fTimeLeft, 2.0f);  // the class's display time
    EXPECT_EQ(text(i)->m_afWorldPosition[1], r->nextTransform->position[1] + 80.0f);
    EXPECT_EQ(r->m_pHitText, text(i));
    // The one before it, replaced, fades out within half a second.
    if (i > 0) {
      EXPECT_EQ(text(i - 1)->m_fTimeLeft, REACTIVE_TEXT_FADE_TIME);
    }
  }
  hit(r, 2.5f);
  step(r);
  EXPECT_TRUE(r->IsDestroyed());
  EXPECT_EQ(text(2)->m_fTimeLeft, REACTIVE_TEXT_FADE_TIME);
  EXPECT_EQ(r->m_pHitText, nullptr);
  EXPECT_EQ(game->m_pxMessageManager->m_pNextString, text(3)) << "no new text";
}

TEST_F(ReactiveTest, WithNoTotalHealthThePercentTextIsNothingLeft) {
  // No stages: the first stage's health stands, but the total is 0.
  load({reactiveNode<>("Crate", [](TECReactiveObjectParameters& s) {
    s.stageHealth1 = 5.0f;
    s.showHitText = 1;
    s.hitTextPercent = 1;
  })});
  floatingTexts(2);
  CPropReactiveObject* r = reactiveObject("Crate");
  step(r);
  EXPECT_EQ(r->m_bNoStages, 1);
  hit(r, 1.0f);
  step(r);
  EXPECT_EQ(r->m_fStageHealth, 4.0f);
  EXPECT_EQ(r->m_pHitText, nullptr);
  EXPECT_EQ(game->m_pxMessageManager->m_pNextString, text(0));
  hit(r, 4.0f);
  step(r);
  EXPECT_TRUE(r->IsDestroyed());
}

TEST_F(ReactiveTest, CountTextsGiveTheWholeHitsLeftThenTheSingularAndRunOutOfOverlays) {
  load({reactiveNode<>("Crate", [](TECReactiveObjectParameters& s) {
    stages({3.5f})(s);
    s.showHitText = 1;
  })});
  floatingTexts(2);
  CPropReactiveObject* r = reactiveObject("Crate");
  step(r);
  hit(r, 1.0f);
  step(r);
  EXPECT_EQ(shown(text(0)), "2 hits");
  hit(r, 1.5f);
  step(r);
  EXPECT_EQ(shown(text(1)), "last hit");
  hit(r, 0.5f);
  step(r);
  EXPECT_EQ(r->m_pHitText, nullptr) << "every overlay of the level is taken";
  EXPECT_EQ(text(1)->m_fTimeLeft, REACTIVE_TEXT_FADE_TIME);
}

TEST_F(ReactiveTest, AStringThatIsNoSafeFormatIsShownAsItIsAndLoggedOnce) {
  strings.texts[1].assign({'%', 's', '%', 'd', 0});
  strings.entries[1].text = strings.texts[1].data();
  load({reactiveNode<>("Crate", [](TECReactiveObjectParameters& s) {
    stages({9})(s);
    s.showHitText = 1;
  })});
  floatingTexts(3);
  CPropReactiveObject* r = reactiveObject("Crate");
  step(r);
  const std::string log = LogOf([&] {
    for (int i = 0; i < 2; ++i) {
      hit(r, 1.0f);
      step(r);
    }
  });
  EXPECT_EQ(shown(text(0)), "%s%d");
  EXPECT_EQ(shown(text(1)), "%s%d");
  const std::string line = "FLOATING_HIT_REMAINING_PLURAL takes other than 1 integer";
  const size_t first = log.find(line);
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_F(ReactiveTest, ARegeneratingObjectWinsBackAStageThenAPointPerDelay) {
  load({reactiveNode<>("Crate", [](TECReactiveObjectParameters& s) {
    stages({2, 3})(s);
    s.regenerates = 1;
    s.regenDelay = 0.5f;
  })});
  CPropReactiveObject* r = reactiveObject("Crate");
  step(r);
  hit(r, 2.0f);
  step(r);
  ASSERT_EQ(r->m_nStage, 1);
  EXPECT_EQ(r->m_fStageHealth, 3.0f);  // back at full
  step(r, 29);
  EXPECT_EQ(r->m_nStage, 1);
  step(r, 2);
  EXPECT_EQ(r->m_nStage, 0);
  EXPECT_EQ(r->m_nStagesCleared, 0);
  EXPECT_EQ(r->m_fStageHealth, 0.0f);
  step(r, 35);
  EXPECT_EQ(r->m_fStageHealth, 1.0f);
  step(r, 30);
  EXPECT_EQ(r->m_fStageHealth, 2.0f);
  step(r, 60);
  EXPECT_EQ(r->m_fStageHealth, 2.0f) << "full, no stage to win back: it stops";
  EXPECT_EQ(r->m_fTotalRemaining, 3.0f) << "regeneration does not raise the total left";
}

TEST_F(ReactiveTest, TheDamageTextureStepsOncePerFramesWorthAndAtMostOncePerHit) {
  load({reactiveNode<>("Crate", stages({8}))});
  CPropReactiveObject* r = reactiveObject("Crate");
  step(r);
  // Four frames over a stage of 8, as the stage's start gives them.
  r->m_uReactiveFlags |= REACTIVE_DAMAGE_TEXTURE;
  r->m_nFrameCount = 4;
  r->m_fHealthPerFrame = 2.0f;
  r->m_nFramesRemaining = 3;
  r->m_nFrameIndex = 0;
  r->m_fNextFrameThreshold = 8.0f;
  struct Step {
    float amount;
    int frame;
  };
  for (const Step& s : {Step{1, 0}, Step{1, 1}, Step{5, 2}, Step{0.5f, 3}}) {
    hit(r, s.amount);
    step(r);
    EXPECT_EQ(r->m_nFrameIndex, s.frame) << r->m_fStageHealth;
  }
  EXPECT_EQ(r->m_nFramesRemaining, 0);
}

TEST_F(ReactiveTest, AHitInsideTheFirstSwingDoesNotRestartTheWobble) {
  load({reactiveNode<>("Crate", [](TECReactiveObjectParameters& s) {
    stages({9})(s);
    s.wobbleOnHit = 1;
    s.wobbleAmplitude = 0.2f;
    s.hitEffectDamage = 0;  // no full damage: the lean's ratio stays 0
  })});
  CPropReactiveObject* r = reactiveObject("Crate");
  step(r);
  float from[4] = {3.0f, 7.0f, 4.0f, 1.0f};
  hit(r, 1.0f, kKind, from);
  step(r);
  EXPECT_TRUE(r->m_uReactiveFlags & REACTIVE_WOBBLING);
  EXPECT_FLOAT_EQ(r->m_vHitDirection[0], 0.6f);
  EXPECT_EQ(r->m_vHitDirection[1], 0.0f);
  EXPECT_FLOAT_EQ(r->m_vHitDirection[2], 0.8f);
  EXPECT_EQ(r->m_fWobbleTimer, 0.25f);
  EXPECT_EQ(r->m_fRecentDamageRatio, 0.0f);
  r->m_fWobbleTimer = 0.1f;
  hit(r, 1.0f);
  step(r);
  EXPECT_EQ(r->m_fWobbleTimer, 0.1f);
  // A shorter swing after the first: the next hit starts again at full amplitude.
  r->m_fWobblePeriod = r->m_fWobbleTimer = 0.05f;
  r->m_fWobbleAmplitude = 0.04f;
  hit(r, 1.0f);
  step(r);
  EXPECT_EQ(r->m_fWobbleTimer, 0.25f);
  EXPECT_EQ(r->m_fWobbleAmplitude, 0.2f);
}

TEST_F(ReactiveTest, ASaveAfterDestructionRestoresTheFlagAndTheExclusion) {
  load({reactiveNode<>("Old", stages({2})), reactiveNode<>("Fresh", stages({2}), fReactiveObjectDescriptor,
                                                               "CPropReactiveObject", 400.0f)});
  CPropReactiveObject* old = reactiveObject("Old");
  CPropReactiveObject* fresh = reactiveObject("Fresh");
  step(old), step(fresh);
  hit(old, 3.0f);
  step(old);
  ASSERT_TRUE(old->IsDestroyed());
  const std::vector<uint8_t> record = save(old);
  restore(fresh, record);
  EXPECT_TRUE(fresh->IsDestroyed());
  EXPECT_EQ(fresh->m_nStage, REACTIVE_STAGE_DESTROYED);
  EXPECT_EQ(fresh->m_fTotalRemaining, 0.0f);
  EXPECT_TRUE(fresh->simFlags & FSIMOBJ_EXCLUDED);
  EXPECT_EQ(hit(fresh, 1.0f), 0);

  // A record whose stage indexes nothing is refused whole.
  std::vector<uint8_t> bad = save(fresh);
  CPropReactiveObject* other = reactiveObject("Old");
  const size_t stageAt = bad.size() - 4 * 14;  // the third of the sixteen words
  bad[stageAt] = 0x40;
  const std::string log = LogOf([&] { restore(other, bad); });
  EXPECT_NE(log.find("out of range"), std::string::npos) << log;
}

// Each accepted hit on a boss flasher shows its boss red for 0.3 s from that hit; the boss's own look comes
// back when the time runs out. A refused hit does nothing; a plain reactive object never flashes it.
TEST_F(ReactiveTest, ABossFlasherShowsItsBossRedUntilThreeTenthsAfterTheLastHit) {
  const uint32_t bossClass = bkStringCRC("CPropGiantSnivvetBoss", 0);
  for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
    if (fRegisteredNodeFactories[i].classNameCrc == bossClass)
      fRegisteredNodeFactories[i].factory = NodeFactory_CPropGiantSnivvetBoss;
  if (fFindRegisteredNodeFactory(bossClass) != NodeFactory_CPropGiantSnivvetBoss)
    frRegisterNodeFactory("CPropGiantSnivvetBoss", NodeFactory_CPropGiantSnivvetBoss);
  load({reactiveNode<TECReactiveObjectBossFlasherParameters>(
            "Eye", [](TECReactiveObjectBossFlasherParameters& f) { stages({20})(f.reactive); },
            fReactiveObjectBossFlasherDescriptor),
        reactiveNode<>("Plain", stages({20}), fReactiveObjectDescriptor, "CPropReactiveObject", 400.0f)});
  auto* boss = static_cast<CPropGiantSnivvetBoss*>(NodeFactory_CPropGiantSnivvetBoss());
  boss->classNameCrc = bossClass;
  boss->actorResource = bkNew(0x100D) CFActorResource(0u, "boss", 0, 0);
  CFRenderParms* own = GAME_NEW CFRenderParms();
  boss->actorResource->SetRenderParms(own);
  own->Release();  // the actor's reference is the one left
  CPropReactiveObject* eye = reactiveObject("Eye");
  CPropReactiveObject* plain = reactiveObject("Plain");
  ASSERT_NE(eye, nullptr);
  fReactiveObjectBossFlasherSettings(eye->CFWorldNode::entityClass)->boss.node = boss;
  step(eye), step(plain);

  EXPECT_EQ(hit(eye, 1.0f, 13), 0);
  EXPECT_EQ(boss->actorResource->renderParms, own) << "a refused hit";
  EXPECT_EQ(hit(plain, 1.0f), 1);
  EXPECT_EQ(boss->actorResource->renderParms, own) << "not a flasher";
  EXPECT_EQ(hit(eye, 1.0f), 1);
  CFRenderParms* red = boss->actorResource->renderParms;
  ASSERT_NE(red, own);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->renderMode[1], FRENDERMODE_OUTLINED);
  EXPECT_EQ(boss->savedRenderParms, own);
  EXPECT_FLOAT_EQ(boss->redFlashTimer, GIANT_SNIVVET_BOSS_FLASH_RED_TIME);
  CFSystem::deltaTSeconds = 0.1f;
  boss->Update(), boss->Update();
  EXPECT_EQ(hit(eye, 1.0f), 1);  // 0.2 s in: the time starts again, the own look is kept once
  EXPECT_EQ(boss->savedRenderParms, own);
  EXPECT_EQ(boss->actorResource->renderParms, red);
  boss->Update(), boss->Update();
  EXPECT_EQ(boss->actorResource->renderParms, red) << "0.2 s after the second hit";
  boss->Update(), boss->Update();
  EXPECT_EQ(boss->actorResource->renderParms, own);
  EXPECT_EQ(boss->savedRenderParms, nullptr);
  EXPECT_EQ(own->refCount, 1);
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  boss->actorResource->SetRenderParms(nullptr);
  delete boss->actorResource;
  boss->actorResource = nullptr;
  delete boss;
}

TEST_F(ReactiveTest, TheMessageManagerFindsTheStringsNodeAndHandsOutItsChildrenOnce) {
  tools::WorldNode strings;
  strings.name = "Floating Hit Strings";
  for (const char* name : {"T1", "T2"}) {
    tools::WorldNode t;
    t.name = name;
    strings.children.push_back(t);
  }
  load({reactiveNode<>("Crate", stages({1}))}, {strings});
  CMessageManager* m = game->m_pxMessageManager;
  ASSERT_NE(m, nullptr);
  LogOf([&] { m->WorldFixedUp(game); });
  EXPECT_EQ(m->m_pStringsNode, node("Floating Hit Strings"));
  EXPECT_EQ(m->m_pFirstString, node("T1"));
  // Plain nodes are no floating texts: each is passed over once, then none is left.
  EXPECT_EQ(m->TakeNextString(), nullptr);
  EXPECT_EQ(m->m_pNextString, node("T2"));
  EXPECT_EQ(m->TakeNextString(), nullptr);
  EXPECT_EQ(m->m_pNextString, nullptr);
}

}  // namespace
}  // namespace reactive

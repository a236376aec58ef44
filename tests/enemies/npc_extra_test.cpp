// The extras: the class's defaults, the behaviours that stand, the greeting at
// 250 once per approach, its turn that ends within 0.01 radians and starts the
// line, a turn towards a point straight above that ends at once, the patroller
// kept idle by a player who stays near, and the paired animation that turns to
// its partner first and is not cut short by a greeting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/CConversationManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"
#include "tests/enemies/npc_fixture.h"
#include "tests/support/log_capture.h"

namespace {
using npcs::NPCWorldTest;

struct NPCExtraTest : NPCWorldTest {
  void TearDown() override {
    if (resident) {
      g_globalData.m_pxResidentData = nullptr;
      resident->Release();
    }
    NPCWorldTest::TearDown();
  }
  CConversationManager* conversations() {
    if (!resident) {
      resident = bkNew(0x100D) CGameMode_ResidentData();
      g_globalData.m_pxResidentData = resident;
      resident->m_pxConversationManager->Init();
    }
    return resident->m_pxConversationManager;
  }
  CGameMode_ResidentData* resident = nullptr;
};

TEST_F(NPCExtraTest, TheClassDefaultsAndItsStatesInOrder) {
  CFEntityClass* c = fCreateEntityClass(&fNPCExtraDescriptor);
  const TECNPCExtraParameters* p = fNPCExtraSettings(c);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->behaviour, 1);
  EXPECT_FLOAT_EQ(p->patrolSpeed, 6.0f);
  EXPECT_EQ(p->speakerType, 0);
  EXPECT_EQ(p->subtitleColour[0], 100);
  EXPECT_EQ(p->subtitleColour[3], 127);
  EXPECT_EQ(p->greetConversation, 0u);
  EXPECT_EQ(fDumrelSplineNPCSettings(c), nullptr);
  fDestroyEntityClass(c);

  CPropNPCExtra* e = extra();
  const char* names[] = {"Idle", "Greet", "Interact", "SplinePatrol"};
  int i = 0;
  for (Util_CListEntry* s = e->stateSystem.First(); s != e->stateSystem.End(); s = s->next, ++i)
    EXPECT_STREQ(static_cast<Util_CState*>(s)->name, names[i]);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(e->GetType(), QMVPROPTYPE_NPC);
  EXPECT_EQ(e->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 1.0f), 0);
  EXPECT_EQ(gNPCExtraOf(e), e);
}

// 0, 2, any other value and 1 without a spline manager all stand for good.
TEST_F(NPCExtraTest, EveryBehaviourButOneOnASplineStands) {
  struct Case {
    int32_t behaviour;
    bool spline;
  };
  for (const Case c : {Case{0, true}, Case{2, true}, Case{7, true}, Case{-3, true}, Case{1, false}}) {
    SCOPED_TRACE(c.behaviour);
    CPropNPCExtra* e = extra(0.0f, 0.0f, [&](TECNPCExtraParameters& p) {
      p.behaviour = c.behaviour;
      if (c.spline) p.patrolSpline.node = line, p.patrolSpline.crc = line->nameCrc;
    });
    EXPECT_EQ(e->behaviour, NPCEXTRA_STAND);
    EXPECT_EQ(e->splineManager, nullptr);
    EXPECT_EQ(e->stateSystem.currentState, &e->Idle);
    frames(e, 60 * 30);  // half a minute of idle timers
    EXPECT_EQ(e->stateSystem.currentState, &e->Idle);
  }
}

// The player at exactly 250 is greeted; the next greeting waits until the player has been beyond 250.
TEST_F(NPCExtraTest, TheGreetingComesAt250AndOncePerApproach) {
  CPropNPCExtra* e = extra();
  placeAt(player, 250.0f, 0.0f, 0.0f);
  std::string log = LogOf([&] { frames(e, 60); });
  EXPECT_EQ(e->greeted, 1);
  EXPECT_NE(log.find("Idle -> Greet"), std::string::npos) << log;
  EXPECT_NE(log.find("Greet -> Idle"), std::string::npos) << log;
  log = LogOf([&] { frames(e, 60); });
  EXPECT_EQ(log.find("-> Greet"), std::string::npos) << "still near: no second greeting";
  placeAt(player, 250.5f, 0.0f, 0.0f);
  frame(e);
  EXPECT_EQ(e->greeted, 0);
  placeAt(player, 0.0f, 249.0f, 0.0f);  // the distance is 3D
  log = LogOf([&] { frame(e); });
  EXPECT_NE(log.find("Idle -> Greet"), std::string::npos) << log;
}

// The turn takes 0.1 radians a 60th and ends once what was left is within 0.01; then the line starts with
// the speaker, chance 100 and speech group 19.
TEST_F(NPCExtraTest, TheGreetingTurnEndsWithinAHundredthAndStartsTheLine) {
  CConversationManager* talk = conversations();
  CPropNPCExtra* e = extra(0.0f, 0.0f, [](TECNPCExtraParameters& p) {
    p.behaviour = 0;
    p.greetConversation = 0x600D0A11u;
  });
  placeAt(player, 200.0f, 0.0f, 0.0f);  // a quarter turn from facing -z
  frame(e);
  ASSERT_EQ(e->stateSystem.currentState, &e->Greet);
  ASSERT_EQ(e->Greet.turning, 1);
  int turnFrames = 0;
  while (e->Greet.turning && turnFrames < 100) {
    frame(e);
    ++turnFrames;
  }
  EXPECT_EQ(turnFrames, 17) << "pi/2 at 0.1 a frame: on target after 16 steps, seen there on the 17th";
  float facing[4];
  const float toPlayer[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  bmVanillaDirectionToQuat(facing, toPlayer, static_cast<const float*>(nullptr));
  float rest[4];
  const float left = bmVanillaQuatSlerpAtFixedSpeed(rest, e->currentTransform->rotation, facing, 0.0f);
  EXPECT_LE(left, NPCEXTRA_TURN_DONE);
  EXPECT_EQ(talk->m_boPlaying, 1);
  EXPECT_EQ(talk->m_unCurrentLineCrc, 0x600D0A11u);
  EXPECT_EQ(talk->m_pxSpeaker, e);
  EXPECT_EQ(talk->m_eSpeechGroup, 19);
}

// A player straight above gives the turn no direction: it ends at once and the line starts.
TEST_F(NPCExtraTest, AGreetingTurnTowardsAPointOverheadEndsAtOnce) {
  CConversationManager* talk = conversations();
  CPropNPCExtra* e = extra(0.0f, 0.0f, [](TECNPCExtraParameters& p) {
    p.behaviour = 0;
    p.greetConversation = 0x0B0Eu;
  });
  const float before[4] = {e->currentTransform->rotation[0], e->currentTransform->rotation[1],
                           e->currentTransform->rotation[2], e->currentTransform->rotation[3]};
  placeAt(player, 0.0f, 200.0f, 0.0f);
  frames(e, 2);
  EXPECT_EQ(e->Greet.turning, 0);
  EXPECT_EQ(talk->m_unCurrentLineCrc, 0x0B0Eu);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(e->currentTransform->rotation[k], before[k]);
}

// A patroller starts on its manager's spline, walking; each time it stops while the player stays near, it
// idles again.
TEST_F(NPCExtraTest, APlayerWhoStaysNearKeepsThePatrollerIdle) {
  CPropNPCExtra* e = extra(500.0f, 500.0f, [&](TECNPCExtraParameters& p) {
    p.behaviour = 1;
    p.patrolSpline.node = line;
    p.patrolSpline.crc = line->nameCrc;
    p.patrolSpeed = 2.0f;
  });
  EXPECT_EQ(e->behaviour, NPCEXTRA_SPLINE_PATROL);
  EXPECT_EQ(e->stateSystem.currentState, &e->SplinePatrol);
  EXPECT_FLOAT_EQ(e->currentTransform->position[0], 0.0f) << "placed at the spline's start";
  EXPECT_FLOAT_EQ(line->speed, 120.0f);
  EXPECT_TRUE(line->nodeFlags & FNODE_ENABLED) << "the patrol runs the manager";

  placeAt(player, 100.0f, 0.0f, 0.0f);
  const std::string log = LogOf([&] {
    for (int i = 0; i < 60 * 60; ++i) {
      line->Update();
      frame(e);
    }
  });
  EXPECT_NE(log.find("SplinePatrol -> Greet"), std::string::npos) << log;
  EXPECT_EQ(log.find("Idle -> SplinePatrol"), std::string::npos) << log;
  EXPECT_EQ(e->stateSystem.currentState, &e->Idle);
  EXPECT_FALSE(line->nodeFlags & FNODE_ENABLED) << "an idle extra's manager stands";

  placeAt(player, 0.0f, 0.0f, 5000.0f);  // gone: the patrol comes back
  const std::string later = LogOf([&] { frames(e, 60 * 60); });
  EXPECT_NE(later.find("Idle -> SplinePatrol"), std::string::npos) << later;
}

// With a partner the extra turns first and only then plays; a player coming near meanwhile is not greeted.
// Without a partner it plays at once.
TEST_F(NPCExtraTest, AnInteractionTurnsToItsPartnerFirstAndIsNotInterrupted) {
  CPropNPCExtra* e = extra();
  CPropNPCExtra* partner = extra(300.0f, 0.0f);
  e->RequestInteraction(bkStringCRC("wave", 0), partner, bkStringCRC("nod", 0));
  e->PostUpdate();
  ASSERT_EQ(e->stateSystem.currentState, &e->Interact);
  EXPECT_EQ(e->Interact.turning, 1);
  placeAt(player, 10.0f, 0.0f, 0.0f);
  for (int i = 0; i < 10; ++i) {
    frame(e);
    EXPECT_EQ(e->stateSystem.currentState, &e->Interact);
  }
  EXPECT_EQ(e->greeted, 0) << "the trigger waits while it interacts";
  frames(e, 10);
  EXPECT_EQ(e->Interact.turning, 0);

  CPropNPCExtra* alone = extra(0.0f, 1000.0f);
  alone->RequestInteraction(bkStringCRC("wave", 0), nullptr, 0);
  alone->PostUpdate();
  EXPECT_EQ(alone->Interact.turning, 0);
  EXPECT_EQ(alone->Interact.partner, nullptr);
}

}  // namespace

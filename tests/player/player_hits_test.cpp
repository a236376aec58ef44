// The player's hits by kind, its health and the blinking of its flash.
#include <cmath>
#include <limits>

#include "game/core/CGameManagers.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "tools/world_writer_simulation.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

TEST_F(PlayerWorldTest, HitsByKindHealthAndFlash) {
  loadWorld(kRemote);
  start();
  struct Row {
    const char* what;
    EQMVHitType kind;
    float health, flash, damage;
    float healthAfter;
    const char* pending;  // the state requested, "" none
    bool recoil;
    float flashAfter;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {"damage", QMVHIT_DAMAGE, 5.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f},
      {"sprint impact damages", QMVHIT_SPRINT, 5.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f},
      {"none while flashing", QMVHIT_DAMAGE, 5.0f, 0.5f, 1.0f, 5.0f, "", false, 0.5f},
      {"health above the maximum lowered first", QMVHIT_DAMAGE, 7.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f},
      {"kind 19 recoils without loss", EQMVHitType(19), 5.0f, 0.0f, 0.0f, 5.0f, "Hit", true, 0.0f},
      {"a kill requests Death and no Hit", QMVHIT_DAMAGE, 1.0f, 0.0f, 1.0f, 0.0f, "Death", false, 0.0f},
      {"no damage, no reaction", QMVHIT_DAMAGE, 5.0f, 0.0f, 0.0f, 5.0f, "", false, 2.0f},
      {"other kinds do nothing", QMVHIT_CONTACT, 5.0f, 0.0f, 1.0f, 5.0f, "", false, 0.0f},
      {"non-finite damage is ignored", QMVHIT_DAMAGE, 5.0f, 0.0f, nan, 5.0f, "", false, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    snivvet->health = r.health;
    snivvet->flashTime = r.flash;
    snivvet->recoilActive = 0;
    snivvet->stateSystem.pendingState = nullptr;
    EXPECT_EQ(snivvet->Hit(r.kind, nullptr, nullptr, nullptr, r.damage), 0);
    EXPECT_EQ(snivvet->health, r.healthAfter);
    const Util_CState* pending = snivvet->stateSystem.pendingState;
    EXPECT_STREQ(pending ? pending->name : "", r.pending);
    EXPECT_EQ(snivvet->recoilActive, r.recoil ? 1 : 0);
    EXPECT_EQ(snivvet->flashTime, r.flashAfter);
  }
}

TEST_F(PlayerWorldTest, BlinkingHidesAtTwentySevenHundredthsAndAHideRequestHoldsUntilShown) {
  loadWorld(kRemote);
  auto shown = [&] { return (snivvet->nodeFlags & FNODE_SHOWN) != 0; };
  snivvet->flashMode = 1;
  for (float time : {0.27f, 0.32f, 0.0f}) {
    SCOPED_TRACE(time);
    snivvet->flashTime = time;
    snivvet->UpdateFlashState();
    EXPECT_EQ(shown(), time != 0.27f);
  }
  snivvet->hideRequest = 1;
  for (int f = 0; f < 3; ++f) {
    snivvet->UpdateFlashState();
    EXPECT_FALSE(shown());
  }
  snivvet->hideRequest = -1;
  snivvet->UpdateFlashState();
  EXPECT_TRUE(shown());
  EXPECT_EQ(snivvet->hideRequest, 0);
}
// Landing at 300 on a prop with the bounce flag: at least 300 plus its boost, capped by its maximum, and the
// sound only above 450; the next input frame serves it as the body's upward speed and forgets it.
TEST_F(PlayerWorldTest, ABounceOffABouncyPropGrowsByItsBoostCappedAndSoundsOnlyAbove450) {
  loadWorld(kRemote);
  start();
  CSFXManager sfx(gameWorld);
  gameWorld->m_pxSFXManager = &sfx;
  CFEntityClass* cls = EntityClassFactory_PropBase();
  TECPropBaseParameters* s = fPropBaseSettings(cls);
  s->bounceSound = 0xB0B0u;
  CPropBase prop;
  prop.CFWorldNode::entityClass = cls;
  EXPECT_EQ(snivvet->ApplyBounce(&prop), 0);  // no bounce flag
  EXPECT_EQ(snivvet->bounceSpeed, 0.0f);
  s->bouncy = 1;
  struct Row {
    float boost, maximum, speed;
    int sounds;
  };
  for (const Row& r : {Row{50.0f, 1000.0f, 350.0f, 0}, Row{200.0f, 1000.0f, 500.0f, 1}, Row{200.0f, 320.0f, 320.0f, 0}}) {
    SCOPED_TRACE(r.boost);
    s->bounceBoost = r.boost;
    s->maxBounceSpeed = r.maximum;
    float down[4] = {0.0f, -300.0f, 0.0f, 1.0f};
    bcBodySetVelocity(snivvet->body, down, BBODYAXES_WORLD);
    sfx.m_nPositionalSounds = 0;
    EXPECT_EQ(snivvet->ApplyBounce(&prop), 1);
    EXPECT_EQ(snivvet->bounceSpeed, r.speed);
    EXPECT_EQ(sfx.m_nPositionalSounds, r.sounds);
    EXPECT_EQ(snivvet->states.Jump.bounced, 1);
    EXPECT_EQ(snivvet->bouncePending, 1);
    snivvet->PlayerUpdate();
    EXPECT_EQ(snivvet->bouncePending, 0);
    EXPECT_EQ(snivvet->body->velocity[1], r.speed);
    EXPECT_EQ(snivvet->bounceSpeed, 0.0f);  // served: the next row's landing starts afresh
  }
  prop.CFWorldNode::entityClass = nullptr;
  fDestroyEntityClass(cls);
  gameWorld->m_pxSFXManager = nullptr;
}

// The body's callback on foot: landing on a bouncing prop (the player either body of the record) requests a
// bounce; a touch from the side or below does not; a pair without the player, or the player on no prop, is
// left alone; every call keeps the contact.
TEST_F(PlayerWorldTest, TheCollisionCallbackBouncesOffABouncingPropLandedOnOnly) {
  CFEntityClass* defaults = EntityClassFactory_PropBase();
  const tools::WorldClassRecord cls = tools::worldClassRecordOf(
      fPropBaseDescriptor, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
  fDestroyEntityClass(defaults);
  tools::WorldSimBodyClass box;
  box.dynamic = 0;
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {players::playerNode("Spring", "CPropBase", cls, box, 0, -2, 0)});
  start();
  CPropBase* spring = gPropBaseOf(node("Spring"));
  ASSERT_NE(spring, nullptr);
  ASSERT_NE(spring->body, nullptr);
  TECPropBaseParameters* s = fPropBaseSettings(spring->CFWorldNode::entityClass);
  s->bouncy = 1;
  s->bounceBoost = 100.0f;
  s->maxBounceSpeed = 1000.0f;
  EXPECT_EQ(snivvet->body->collisionCallback, &CPropMainCharacter::CommonCollisionCallback);
  struct Row {
    const char* what;
    bool playerFirst;  // the player is the record's A
    float normalY;     // from B towards A
    bool otherIsProp;
    int bounced;
  };
  for (const Row& r : {Row{"landed on, the player A", true, 1.0f, true, 1}, Row{"landed on, the player B", false, -1.0f, true, 1},
                       Row{"from the side", true, 0.5f, true, 0}, Row{"from below", false, 1.0f, true, 0},
                       Row{"on no prop", true, 1.0f, false, 0}}) {
    SCOPED_TRACE(r.what);
    snivvet->bouncePending = 0;
    _TBBody* other = r.otherIsProp ? spring->body : nullptr;
    _TBSimulationCollision contact{};
    contact.bodyA = r.playerFirst ? snivvet->body : other;
    contact.bodyB = r.playerFirst ? other : snivvet->body;
    contact.collision.normal[1] = r.normalY;
    contact.collision.normal[3] = 1.0f;
    EXPECT_EQ(CPropMainCharacter::CommonCollisionCallback(nullptr, contact.bodyA, contact.bodyB, &contact, 1), 1);
    EXPECT_EQ(snivvet->bouncePending, r.bounced);
  }
  // Neither body the player's.
  _TBSimulationCollision contact{};
  contact.collision.normal[1] = 1.0f;
  EXPECT_EQ(CPropMainCharacter::CommonCollisionCallback(nullptr, spring->body, nullptr, &contact, 1), 1);
}

}  // namespace
}  // namespace player_world

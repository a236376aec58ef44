// The player's hits by kind, its health and the blinking of its flash.
#include <cmath>
#include <limits>

#include "game/core/CGameManagers.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CPropPickup.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "tools/world_writer_simulation.h"
#include "tests/support/fake_game_state.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

TEST_F(PlayerWorldTest, HitsByKindHealthAndFlash) {
  loadWorld(kRemote);
  start();
  FakeGameState game;
  CConversationManager* talk = game.resident->m_pxConversationManager;
  ASSERT_NE(talk, nullptr);
  TECMainCharacterParameters* m = fMainCharacterSettings(snivvet->CFWorldNode::entityClass);
  m->hitRemark = 0x0C0C0C0Cu;
  m->hitRemarkChance = 100;
  m->hitRemarkSpeaker = 3;
  struct Row {
    const char* what;
    EQMVHitType kind;
    float health, flash, damage;
    float healthAfter;
    const char* pending;  // the state requested, "" none
    bool recoil;
    float flashAfter;
    bool remarked;  // the hit speech started
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {"damage", QMVHIT_DAMAGE, 5.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f, true},
      {"sprint impact damages", QMVHIT_SPRINT, 5.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f, true},
      {"none while flashing", QMVHIT_DAMAGE, 5.0f, 0.5f, 1.0f, 5.0f, "", false, 0.5f, true},
      {"health above the maximum lowered first", QMVHIT_DAMAGE, 7.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f, true},
      {"kind 19 recoils without loss", EQMVHitType(19), 5.0f, 0.0f, 0.0f, 5.0f, "Hit", true, 0.0f, true},
      {"a kill requests Death and no Hit", QMVHIT_DAMAGE, 1.0f, 0.0f, 1.0f, 0.0f, "Death", false, 0.0f, true},
      {"no damage, no reaction", QMVHIT_DAMAGE, 5.0f, 0.0f, 0.0f, 5.0f, "", false, 2.0f, true},
      {"other kinds do nothing", QMVHIT_CONTACT, 5.0f, 0.0f, 1.0f, 5.0f, "", false, 0.0f, true},
      {"non-finite damage is ignored", QMVHIT_DAMAGE, 5.0f, 0.0f, nan, 5.0f, "", false, 0.0f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    snivvet->health = r.health;
    snivvet->flashTime = r.flash;
    snivvet->recoilActive = 0;
    snivvet->stateSystem.pendingState = nullptr;
    talk->EndConversation(1);
    EXPECT_EQ(snivvet->Hit(r.kind, nullptr, nullptr, nullptr, r.damage), 0);
    EXPECT_EQ(snivvet->health, r.healthAfter);
    const Util_CState* pending = snivvet->stateSystem.pendingState;
    EXPECT_STREQ(pending ? pending->name : "", r.pending);
    EXPECT_EQ(snivvet->recoilActive, r.recoil ? 1 : 0);
    EXPECT_EQ(snivvet->flashTime, r.flashAfter);
    EXPECT_EQ(talk->m_boPlaying, r.remarked ? 1 : 0);
    if (r.remarked) {
      EXPECT_EQ(talk->m_unCurrentLineCrc, m->hitRemark);
      EXPECT_EQ(talk->m_pxSpeaker, snivvet);
      EXPECT_EQ(talk->m_eSpeakerType, 3);
      EXPECT_EQ(talk->m_eSpeechGroup, SPEECHGROUP_NONE);
    }
  }
  // A state that refuses the hit: no speech. Without a hit speech: none.
  talk->EndConversation(1);
  enter(&snivvet->states.Stall);
  snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f);
  EXPECT_EQ(talk->m_boPlaying, 0);
  enter(&snivvet->states.Move);
  m->hitRemark = 0;
  snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f);
  EXPECT_EQ(talk->m_boPlaying, 0);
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

/// The world with a fixed plain prop of the name just under the player, the player started.
struct PlayerPropTest : PlayerWorldTest {
  CPropBase* propUnderThePlayer(const char* name) {
    CFEntityClass* defaults = EntityClassFactory_PropBase();
    const tools::WorldClassRecord cls = tools::worldClassRecordOf(
        fPropBaseDescriptor, 1, static_cast<CECDescribedEntityClass*>(defaults)->Parameters());
    fDestroyEntityClass(defaults);
    tools::WorldSimBodyClass box;
    box.dynamic = 0;
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {players::playerNode(name, "CPropBase", cls, box, 0, -2, 0)});
    start();
    return gPropBaseOf(node(name));
  }
};

// The body's callback on foot: landing on a bouncing prop (the player either body of the record) requests a
// bounce; a touch from the side or below does not; a pair without the player, or the player on no prop, is
// left alone; every call keeps the contact.
TEST_F(PlayerPropTest, TheCollisionCallbackBouncesOffABouncingPropLandedOnOnly) {
  CPropBase* spring = propUnderThePlayer("Spring");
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

// Touching a plain prop while swinging on the stretch arms (approach or swing) sends each extending or holding
// arm back and lands the player, or lets it fall; other modes and other states keep the arms.
TEST_F(PlayerPropTest, TheCollisionCallbackEndsASwingOnTheArmsAgainstAPlainProp) {
  CPropBase* crate = propUnderThePlayer("Crate");
  ASSERT_NE(crate, nullptr);
  ASSERT_EQ(crate->GetType(), QMVPROPTYPE_PROPBASE);
  EXPECT_EQ(snivvet->arms[0].side, 0);
  EXPECT_EQ(snivvet->arms[1].side, 1);
  struct Row {
    const char* what;
    bool inState;  // in StretchArms, else Move
    int32_t mode;
    bool onGround;
    int32_t before[2], after[2];  // the arms' phases
    const char* pending;
  };
  const Row rows[] = {
      {"approach in the air falls", true, STRETCHARMS_APPROACH, false, {1, 3}, {5, 5}, "Jump"},
      {"swing on the ground lands", true, STRETCHARMS_SWING, true, {3, 0}, {5, 0}, "Move"},
      {"a retracting arm stays", true, STRETCHARMS_SWING, false, {5, 1}, {5, 5}, "Jump"},
      {"reaching keeps the arms", true, STRETCHARMS_REACH, false, {1, 1}, {1, 1}, ""},
      {"fetching keeps the arms", true, STRETCHARMS_FETCH, true, {3, 3}, {3, 3}, ""},
      {"another state keeps the arms", false, STRETCHARMS_SWING, false, {1, 3}, {1, 3}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    enter(r.inState ? static_cast<CMainCharacterState*>(&snivvet->states.StretchArms) : &snivvet->states.Move);
    snivvet->states.StretchArms.mode = r.mode;
    ground(r.onGround);
    for (int i = 0; i < 2; ++i) {
      snivvet->arms[i].phase = r.before[i];
      snivvet->arms[i].time = 0.3f;
    }
    snivvet->stateSystem.changeParameter = 0;
    _TBSimulationCollision contact{};
    contact.bodyA = snivvet->body;
    contact.bodyB = crate->body;
    contact.collision.normal[0] = 1.0f;
    contact.collision.normal[3] = 1.0f;
    EXPECT_EQ(CPropMainCharacter::CommonCollisionCallback(nullptr, contact.bodyA, contact.bodyB, &contact, 1), 1);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(snivvet->arms[i].phase, r.after[i]) << i;
      EXPECT_EQ(snivvet->arms[i].time, r.after[i] != r.before[i] ? 0.0f : 0.3f) << i;
    }
    const Util_CState* pending = snivvet->stateSystem.pendingState;
    EXPECT_STREQ(pending ? pending->name : "", r.pending);
    EXPECT_EQ(snivvet->stateSystem.changeParameter, std::string(r.pending) == "Jump" ? MAINCHARACTER_CHANGE_FALL : 0u);
    snivvet->stateSystem.pendingState = nullptr;
  }
}

// A blow landing sounds at most once in 0.3 s, however many props it meets, and not on a pickup; the cool-down
// runs in the player's frames.
TEST_F(PlayerWorldTest, ABlowSoundsOnceInItsCoolDownAndNotOnAPickup) {
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true);  // a live body: the cool-down runs
  start();
  CSFXManager sfx(gameWorld);
  gameWorld->m_pxSFXManager = &sfx;
  CPropBase prop;
  CPropPickup pickup;
  const float at[4] = {0.0f, 50.0f, 0.0f, 1.0f};
  snivvet->StartHitFX(&pickup, at);
  EXPECT_EQ(sfx.m_nPositionalSounds, 0);
  snivvet->StartHitFX(&prop, at);
  EXPECT_EQ(sfx.m_nPositionalSounds, 1);
  snivvet->StartHitFX(&prop, at);  // a second prop in the same blow
  EXPECT_EQ(sfx.m_nPositionalSounds, 1);
  CFSystem::deltaTSeconds = 0.09f;
  for (int i = 0; i < 3; ++i) playerFrame();
  snivvet->StartHitFX(&prop, at);
  EXPECT_EQ(sfx.m_nPositionalSounds, 1) << "0.27 s is not past it";
  playerFrame();
  EXPECT_EQ(snivvet->hitFxCooling, 0);
  snivvet->StartHitFX(nullptr, at);
  EXPECT_EQ(sfx.m_nPositionalSounds, 2);
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  gameWorld->m_pxSFXManager = nullptr;
}

}  // namespace
}  // namespace player_world

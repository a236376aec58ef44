// The butt bounce: hang, dive and landing, the contacts that land or bounce,
// the rumble of a landing, invulnerability throughout, and the callbacks it
// borrows from the body.
#include <cstring>

#include "framework/CFTransform.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CQLController.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "game/props/CPropGameObject.h"
#include "game/script/actions/fPresentationActionVerbs.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/simulation_contact.h"
#include "tests/support/player_props.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
// Drives the player's ButtBounce state by hand in a loaded world. The fixture enters the state;
// the tests then step the state system, set phase and time themselves, or call Land and the
// contact callback directly with a contact built on the stack. Results are read from the player's
// fields, the pending state and the prop's record of hits. A test with several cases ends each one
// with TearDown and SetUp, so the next starts afresh and the framework's own closing TearDown
// still finds a fixture that is set up.
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

// The tests tell these two apart by address alone. Their different return values also keep a
// linker that merges identical functions from giving both one address.
int someContact(_TBSimulation*, _TBBody*, _TBBody*, _TBSimulationContact*, int) { return 1; }
int laterContact(_TBSimulation*, _TBBody*, _TBBody*, _TBSimulationContact*, int) { return 0; }

struct ButtBounceTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    touched.SetUp();
  }
  void TearDown() override {
    // The reverse of SetUp's order, so the prop goes while what the base set up is still there.
    touched.TearDown();
    PlayerWorldTest::TearDown();
  }
  void startBounce() {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true);
    start();
    // Must be in place before the state is entered, because entering saves the current callback
    // and installs the bounce's own.
    snivvet->character->userContactCallback = someContact;
    ground(false);
    enter(&snivvet->states.ButtBounce);
  }
  /// One contact of the player's body with the prop, the normal's vertical part given (out of the prop).
  int touch(float normalY, bool playerFirst = true) {
    _TBSimulationContact c;
    std::memset(&c, 0, sizeof c);
    // Only the bodies change places; the normal is passed on as given. A caller who puts the
    // player second must turn the sign himself: 1 with the player first and -1 with the player
    // second are the same contact from above.
    c.bodyA = playerFirst ? snivvet->body : &propBody;
    c.bodyB = playerFirst ? &propBody : snivvet->body;
    c.collision.normal[1] = normalY;
    c.collision.normal[3] = 1.0f;
    c.collision.point[0] = 7.0f;
    return CMainCharacterStateButtBounce::ButtBounceContactCallback(nullptr, c.bodyA, c.bodyB, &c, 1);
  }
  CMainCharacterStateButtBounce& bounce() { return snivvet->states.ButtBounce; }

  TouchableProp touched;
  // Both references are bound once, at construction, and stay good through the TearDown and SetUp
  // pairs inside a test, since those do not replace the touched object.
  KindProp& prop = touched.prop;
  _TBBody& propBody = touched.body;
};

TEST_F(ButtBounceTest, InvulnerableForTheWholeBounceAndNormalAfterItHoweverItEnds) {
  for (const char* then : {"Move", "Jump", "Death"}) {
    SCOPED_TRACE(then);
    startBounce();
    // A time far longer than any bounce, so it is leaving the state that ends the invulnerability,
    // not the timer running out.
    EXPECT_EQ(snivvet->flashTime, 31536000.0f);
    EXPECT_EQ(snivvet->flashMode, 0);
    snivvet->health = 3.0f;
    snivvet->Hit(QMVHIT_DAMAGE, nullptr, nullptr, nullptr, 1.0f);
    EXPECT_EQ(snivvet->health, 3.0f);
    // The casts give the branches a common type; pointers to two different state classes do not
    // convert to each other.
    CMainCharacterState* next = std::strcmp(then, "Move") == 0   ? static_cast<CMainCharacterState*>(&snivvet->states.Move)
                                : std::strcmp(then, "Jump") == 0 ? static_cast<CMainCharacterState*>(&snivvet->states.Jump)
                                                                 : &snivvet->states.Death;
    enter(next);
    EXPECT_EQ(snivvet->flashTime, 0.0f);
    // One side is a std::string, so the text is compared; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(snivvet->flashMode, then == std::string("Death") ? 0 : 1);
    // The hang sets this flag, so leaving the state has to clear it even when the test steps no
    // dive in between.
    EXPECT_EQ(snivvet->body->flags & BBODYFLAG_NOGRAVITY, 0u);
    TearDown();
    SetUp();
  }
}

TEST_F(ButtBounceTest, TheHangLastsFifteenSixtiethsThenTheDiveAcceleratesToTwentyTimesTheScale) {
  startBounce();
  _TBSimulation* sim = snivvet->body->simulation;
  ASSERT_NE(sim, nullptr);
  // Gravity is given a known value other than zero, because the expected factor below divides by
  // it.
  sim->gravity[1] = -9.8f * sim->scale;
  // The limit of 30 only ends the loop should the phase never change.
  while (bounce().phase == CMainCharacterStateButtBounce::HANG && snivvet->stateSystem.timeInState < 30.0f) {
    EXPECT_NE(snivvet->body->flags & BBODYFLAG_NOGRAVITY, 0u);
    snivvet->stateSystem.Update();
  }
  // Update moves the time on after the state has run, so the frame that changed the phase saw one
  // less than the time read here.
  EXPECT_EQ(snivvet->stateSystem.timeInState - 1.0f, 16.0f);  // the first frame past the hang
  EXPECT_EQ(snivvet->body->flags & BBODYFLAG_NOGRAVITY, 0u);
  const float g = sim->gravity[1], s = sim->scale;
  float slow[4] = {0.0f, -10.0f * s, 0.0f, 1.0f};
  bcBodySetVelocity(snivvet->body, slow, BBODYAXES_WORLD);
  snivvet->stateSystem.Update();
  // The scale cancels out: (-9.8 - 50) / -9.8 is about 6.1 times normal gravity while the fall is
  // at half the largest speed.
  EXPECT_FLOAT_EQ(snivvet->body->gravityFactor, (g - 50.0f * s) / g);
  float fast[4] = {0.0f, -20.0f * s, 0.0f, 1.0f};
  bcBodySetVelocity(snivvet->body, fast, BBODYAXES_WORLD);
  snivvet->stateSystem.Update();
  EXPECT_EQ(snivvet->body->gravityFactor, 0.0f);  // at the largest speed: no more acceleration
}

TEST_F(ButtBounceTest, NoGroundInSixSecondsIsDeathByFalling) {
  startBounce();
  while (!snivvet->stateSystem.pendingState && snivvet->stateSystem.timeInState < 400.0f) snivvet->stateSystem.Update();
  // Six seconds are 360 sixtieths and the limit itself still passes, so the first frame to give up
  // is the one at 361.
  EXPECT_EQ(snivvet->stateSystem.timeInState - 1.0f, 361.0f);
  ASSERT_NE(snivvet->stateSystem.pendingState, nullptr);
  EXPECT_STREQ(snivvet->stateSystem.pendingState->name, "Death");
  EXPECT_EQ(snivvet->stateSystem.changeParameter, MAINCHARACTER_CHANGE_FALLING_DEATH);
}

TEST_F(ButtBounceTest, LandingWorksOnceAndTheShockwaveGrowsTo180InFifteenSixtieths) {
  startBounce();
  // Skips the hang; Land then stamps the state time, set by hand to 40, as the landing time.
  bounce().phase = CMainCharacterStateButtBounce::DIVE;
  snivvet->stateSystem.timeInState = 40.0f;
  bounce().Land();
  EXPECT_EQ(bounce().phase, CMainCharacterStateButtBounce::LANDED);
  EXPECT_EQ(bounce().landingTime, 40.0f);
  // A second contact after the landing: Land must not stamp 44 over the 40, yet it still has to
  // clear the contact bit.
  snivvet->gameObjectFlags |= BUTTBOUNCE_GROUND_CONTACT;
  snivvet->stateSystem.timeInState = 44.0f;
  bounce().Land();
  EXPECT_EQ(bounce().landingTime, 40.0f);
  EXPECT_EQ(snivvet->gameObjectFlags & BUTTBOUNCE_GROUND_CONTACT, 0u);
  // The argument is the fraction of the growth, not a time, and the radius follows it linearly.
  EXPECT_FLOAT_EQ(CMainCharacterStateButtBounce::ShockwaveRadius(1.0f), 180.0f);
  EXPECT_FLOAT_EQ(CMainCharacterStateButtBounce::ShockwaveRadius(0.5f), 90.0f);
  // Recovered 30 sixtieths after the landing.
  ground(true);
  // Exactly 30 after the landing at 40 is not yet enough. The first Update leaves no pending state
  // and moves the time to 71; the second sees 31 and asks for Move.
  snivvet->stateSystem.timeInState = 70.0f;
  snivvet->stateSystem.Update();
  EXPECT_EQ(snivvet->stateSystem.pendingState, nullptr);
  snivvet->stateSystem.Update();
  ASSERT_NE(snivvet->stateSystem.pendingState, nullptr);
  EXPECT_STREQ(snivvet->stateSystem.pendingState->name, "Move");
}

TEST_F(ButtBounceTest, TheContactCallbackSavedAtTheStartGoesBackExactlyOnce) {
  for (bool landed : {true, false}) {
    SCOPED_TRACE(landed);
    startBounce();
    EXPECT_EQ(snivvet->character->userContactCallback, &CMainCharacterStateButtBounce::ButtBounceContactCallback);
    if (landed) {
      bounce().Land();
      EXPECT_EQ(snivvet->character->userContactCallback, &someContact);
      snivvet->character->userContactCallback = laterContact;  // whatever the body has since is left alone
    }
    enter(&snivvet->states.Move);
    // After a landing the saved callback has already gone back, so leaving the state must not
    // write it again, or laterContact would be lost. Without a landing, leaving is what restores
    // it.
    EXPECT_EQ(snivvet->character->userContactCallback, landed ? &laterContact : &someContact);
    TearDown();
    SetUp();
  }
}

TEST_F(ButtBounceTest, ContactsLandOrBounceByThePropKind) {
  // What one contact should cause: lands is the LANDED phase, bounces a pending Jump, recoils the
  // player's recoil being active, and hits the number of hits the prop receives.
  struct Row {
    int kind;
    float normalY;
    bool playerFirst;
    bool lands, bounces, recoils;
    int hits;
  };
  const Row rows[] = {
      {QMVPROPTYPE_PLATFORMENEMY, 1.0f, true, true, true, true, 1},  // from above: lands and bounces at once
      {QMVPROPTYPE_PLATFORMENEMY, -1.0f, false, true, true, true, 1},  // the same, the player second
      {QMVPROPTYPE_RAMMINGENEMY, 1.0f, true, true, true, true, 1},
      {QMVPROPTYPE_PLATFORMENEMY, 0.0f, true, false, false, true, 0},  // from the side: only the recoil
      {QMVPROPTYPE_NPC, 1.0f, true, true, false, true, 1},
      {QMVPROPTYPE_NPC, 0.5f, true, false, false, false, 0},
      {QMVPROPTYPE_INTERACTIVEBUTTON, 0.0f, true, true, false, false, 0},  // always a landing
      {QMVPROPTYPE_INTERACTIVEBOUNCEPEG, 0.0f, true, true, false, false, 0},
      {QMVPROPTYPE_PROPBASE, 0.0f, true, false, false, false, 0},
      {QMVPROPTYPE_PROPBASE, 0.9f, true, true, false, false, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " normal " << r.normalY);
    startBounce();
    bounce().phase = CMainCharacterStateButtBounce::DIVE;
    prop.kind = r.kind;
    // The count is cleared for each row, so that it holds this contact's hits alone.
    prop.hits = 0;
    // The callback answers 0 only for the rows that bounce the player, and 1 for a plain landing
    // or a contact that does nothing.
    EXPECT_EQ(touch(r.normalY, r.playerFirst), r.bounces ? 0 : 1);
    EXPECT_EQ(bounce().phase == CMainCharacterStateButtBounce::LANDED, r.lands);
    EXPECT_EQ(snivvet->stateSystem.pendingState == &snivvet->states.Jump, r.bounces);
    EXPECT_EQ(snivvet->recoilActive != 0, r.recoils);
    EXPECT_EQ(prop.hits, r.hits);
    // The kind of hit is checked only when one arrived; otherwise lastHit says nothing about this
    // row.
    if (r.hits) {
      EXPECT_EQ(prop.lastHit, QMVHIT_BOUNCEHARD);
    }
    TearDown();
    SetUp();
  }
}
TEST_F(ButtBounceTest, AReactiveObjectIsGroundByItsHitMaskAndALandingOnTopRumbles) {
  struct Row {
    // The first mask is bit 29 alone and the others are its complement, so the rows differ in just
    // the bit that makes the object ground.
    uint32_t hitMask;
    float normalY;
    bool playerFirst;
    bool lands;
    int rumbles;
  };
  const Row rows[] = {
      {0x20000000u, 0.0f, true, true, 0},   // takes the bounce's hit: ground, from any side
      {0xDFFFFFFFu, 0.0f, true, false, 0},  // every kind but that one
      {0xDFFFFFFFu, 1.0f, true, true, 1},   // from above it lands as on anything, and the remote rumbles
      {0xDFFFFFFFu, -1.0f, false, true, 0},  // the same contact seen from the prop's body: no rumble
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "mask " << std::hex << r.hitMask << " normal " << r.normalY);
    startBounce();
    CFEntityClass* reactive = fCreateEntityClass(&fReactiveObjectDescriptor);
    fReactiveObjectSettings(reactive)->hitMask = r.hitMask;
    // The qualified name picks the base node's own member. Class, name CRC and kind are changed
    // together so that the prop passes for a reactive object in each respect.
    prop.CFWorldNode::entityClass = reactive;
    prop.classNameCrc = fReactiveObjectDescriptor.nodeClassCrc;
    prop.kind = QMVPROPTYPE_REACTIVEOBJECT;
    {  // the remote lets its rumbles go while the world that made them is still there
      CQLController remote;
      CFController* own = snivvet->controller;
      snivvet->controller = &remote;
      bounce().phase = CMainCharacterStateButtBounce::DIVE;
      // None of these rows bounces the player, so the answer is 1 even where nothing lands.
      EXPECT_EQ(touch(r.normalY, r.playerFirst), 1);
      EXPECT_EQ(bounce().phase == CMainCharacterStateButtBounce::LANDED, r.lands);
      EXPECT_EQ(remote.rumbles.count, r.rumbles);
      // A failed EXPECT does not stop the test, so the count is asked again before the first
      // rumble is used.
      if (r.rumbles && remote.rumbles.count) {
        auto* rumble = static_cast<CControllerRumble*>(remote.rumbles.First());
        EXPECT_EQ(rumble->amplitude, 1.0f);
        EXPECT_EQ(rumble->duration, 0.5f);
        EXPECT_EQ(rumble->release, 0.5f);
        EXPECT_EQ(rumble->state, 1);
      }
      // Put back before the block ends, or the player would keep a pointer to a destroyed
      // controller.
      snivvet->controller = own;
    }
    // The prop gets its own class back before the reactive one is destroyed, so TearDown does not
    // meet a dangling class pointer.
    prop.CFWorldNode::entityClass = touched.propClass;
    prop.classNameCrc = fPropBaseDescriptor.nodeClassCrc;
    fDestroyEntityClass(reactive);
    TearDown();
    SetUp();
  }
}
// The landing contact shares the game object's bit that refuses boings; the landing clears it in the same
// contact, so a player who has landed a butt bounce still takes a boing, and one holding the bit takes none.
TEST_F(ButtBounceTest, ALandingLeavesTheNoBoingBitClearSoThePlayerStillTakesBoings) {
  startBounce();
  bounce().phase = CMainCharacterStateButtBounce::DIVE;
  prop.kind = QMVPROPTYPE_PROPBASE;
  // The normal of 0.9 is the row above in which a plain prop is landed on without a bounce.
  touch(0.9f);
  ASSERT_EQ(bounce().phase, CMainCharacterStateButtBounce::LANDED);
  EXPECT_EQ(snivvet->gameObjectFlags & GAMEOBJECT_NOBOING, 0u);
  CFStartBoingEffect v;
  v.parameters.prop.node = snivvet;
  v.parameters.y = {1, 100.0f, 0.0f, 0.2f, 1.0f, 0.8f, 120.0f, 80.0f};
  snivvet->gameObjectFlags |= GAMEOBJECT_NOBOING;
  // A marker value: a refused boing leaves the 9 standing, while an accepted one overwrites it.
  snivvet->bounceYTolerance = 9.0f;
  StartBoingEffect(&v);
  EXPECT_EQ(snivvet->bounceYTolerance, 9.0f);
  EXPECT_EQ(snivvet->gameObjectFlags & GAMEOBJECT_SCALESPRING, 0u);

  snivvet->gameObjectFlags &= ~GAMEOBJECT_NOBOING;
  StartBoingEffect(&v);
  EXPECT_NE(snivvet->gameObjectFlags & GAMEOBJECT_SCALESPRING, 0u);
  // The tolerance follows the player's height scale; at a scale of 1 it would be 0.002, well away
  // from the marker.
  EXPECT_FLOAT_EQ(snivvet->bounceYTolerance, 0.002f * snivvet->currentTransform->scale[1]);
}
}  // namespace
}  // namespace player_world

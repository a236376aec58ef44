// Characters: the steering towards the target velocity, the decays, jumps,
// the ground's grace frames, forgetting the ground, the glue, and turning a
// character off.
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "display/gcDisplay.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "simnode_fixture.h"
#include "simulation/collision_geometry.h"

namespace simnode {
namespace {

// Each test starts from a freshly loaded world: one simulation node holding the capsule Hero at
// (0, 1, 0) and the plane Floor, with Hero already a character at the default rates. The y gravity
// is zeroed, so a vertical velocity seen in a test comes from the test's own calls. The tests
// drive the character's steps by hand instead of running the simulation.
struct CharacterTest : SimNodeTest {
  CFWorldNodeSimulationObject* hero = nullptr;
  void SetUp() override {
    SimNodeTest::SetUp();
    tools::WorldSimBodyClass capsule;
    capsule.name = "SimBodyCapsule";
    tools::WorldSimulationRecord still;
    still.gravity[1] = 0.0f;
    tools::WorldNode physics = simulationNode("Physics", still);
    tools::WorldSimBodyClass floor;
    floor.name = "SimBodyPlane";
    physics.children = {bodyNode("Hero", capsule, 0, 1, 0), bodyNode("Floor", floor)};
    ASSERT_TRUE(load({{physics}}));
    hero = object("Hero");
    ASSERT_NE(hero->body, nullptr);
    hero->SetCharacter(1, 1, 1, 0);
    ASSERT_NE(hero->character, nullptr);
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
    // deltaT60ths is static and some tests set it to 0.5 or 2. Without this reset a later test
    // would start with the wrong frame length.
    CFSystem::deltaT60ths = 1.0f;
    SimNodeTest::TearDown();
  }
  float velocityX() {
    float v[4];
    bcBodyGetVelocity(hero->body, v, BBODYAXES_WORLD);
    return v[0];
  }
};

TEST_F(CharacterTest, SetCharacterStartsEveryField) {
  TFSimObjectCharacter* c = hero->character;
  EXPECT_TRUE(hero->simFlags & FSIMOBJ_CHARACTER);
  // Every vector starts as (0, 0, 0, 1). That includes the ground normal, so a test that needs an
  // upward ground has to set its y itself, as the glue test does.
  for (const float* v : {c->inputVelocity, c->rawInputVelocity, c->groundPointVelocity, c->baseVelocity,
                         c->extraVelocity, c->platformOffset, c->platformRotation, c->groundNormal, c->groundPoint}) {
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_EQ(v[3], 1.0f);
  }
  EXPECT_EQ(c->groundMaterial, 0);
  // The twenty whole frames that the grace test counts down in groundTimer.
  EXPECT_EQ(c->groundGraceFrames, 20);
  EXPECT_FLOAT_EQ(c->lerpRate, 0.3f);
  EXPECT_EQ(c->characterFlags, FSIMCHAR_GLUE | FSIMCHAR_INHERITGROUND);
  EXPECT_EQ(hero->body->contactCallback, &CFWorldNodeSimulationObject::Character_ContactCallback);
  EXPECT_NE(c->removalRecord.next, nullptr);  // registered with the body's simulation
  EXPECT_EQ(c->ownerNode, hero);
}

// The steering is exponential: what is left of the difference is 0.7 to the power of the frames.
// From rest towards 10, one frame gives 10 * (1 - 0.7) = 3 and two give 10 * (1 - 0.49) = 5.1. A
// linear rate would give 6 for two, so the second pass tells the two apart.
TEST_F(CharacterTest, SteeringClosesThirtyPercentPerSixtieth) {
  for (float frames : {1.0f, 2.0f}) {
    SCOPED_TRACE(frames);
    // Back to rest on every pass; otherwise the two-frame case would start from the 3 units the
    // first one reached.
    float zero[4] = {0, 0, 0, 1};
    bcBodySetVelocity(hero->body, zero, BBODYAXES_WORLD);
    const float target[4] = {10, 0, 0, 1};
    hero->Character_SetInputVelocity(target, 0);
    CFSystem::deltaT60ths = frames;
    hero->Character_LerpToTargetVelocity(0);
    EXPECT_NEAR(velocityX(), frames == 1.0f ? 3.0f : 5.1f, 1e-4f);
  }
}

// The last argument is the share lost per frame: 10 * 0.99^60 is about 5.47 after sixty frames.
// With a ground body the decay is skipped altogether, which is why the second half compares for
// exact equality.
TEST_F(CharacterTest, TheBaseVelocityDecaysOnlyWithoutGround) {
  const float base[4] = {10, 0, 0, 1};
  hero->Character_SetBaseVelocity(base, 0, 0.01f);
  for (int i = 0; i < 60; ++i) hero->PostUpdate();
  EXPECT_NEAR(hero->character->baseVelocity[0], 5.47f, 0.01f);
  hero->Character_SetBaseVelocity(base, 0, 0.01f);
  // The loop calls PostUpdate and not PostSimulation, where the grace frames are counted, so this
  // ground stays for all sixty frames.
  hero->character->groundBody = hero->body;  // any body kept as ground
  for (int i = 0; i < 60; ++i) hero->PostUpdate();
  EXPECT_EQ(hero->character->baseVelocity[0], 10.0f);
}

// The limit is strict: an upward velocity of exactly 1 is no jump, 1.01 is. The 1.0 case has to
// come first, because the pending flag stays set until a landing clears it.
TEST_F(CharacterTest, AJumpIsPendingOnlyAboveOne) {
  const float one[4] = {0, 1.0f, 0, 1};
  hero->Character_SetVelocity(one, 0, 0);
  EXPECT_FALSE(hero->character->characterFlags & FSIMCHAR_JUMPPENDING);
  const float up[4] = {0, 1.01f, 0, 1};
  hero->Character_SetVelocity(up, 0, 0);
  EXPECT_TRUE(hero->character->characterFlags & FSIMCHAR_JUMPPENDING);
  float v[4];
  bcBodyGetVelocity(hero->body, v, BBODYAXES_WORLD);
  // The velocity is on the body as soon as the call returns, without waiting for an update.
  EXPECT_FLOAT_EQ(v[1], 1.01f);
}

// Ten half frames leave the timer at 20. Nineteen whole ones bring it to 1 with the ground still
// held, and the twentieth lets it go.
TEST_F(CharacterTest, TheGroundIsKeptForTwentyWholeFrames) {
  TFSimObjectCharacter* c = hero->character;
  c->groundBody = hero->body;
  c->groundTimer = 20;
  CFSystem::deltaT60ths = 0.5f;  // short frames do not count
  // No display loop runs here, so bFlipCount is advanced by hand to give every PostSimulation call
  // a flip count of its own.
  for (int i = 0; i < 10; ++i) hero->PostSimulation(), ++bFlipCount;
  EXPECT_EQ(c->groundTimer, 20);
  CFSystem::deltaT60ths = 1.0f;
  for (int i = 0; i < 19; ++i) hero->PostSimulation(), ++bFlipCount;
  EXPECT_EQ(c->groundBody, hero->body);
  hero->PostSimulation();
  EXPECT_EQ(c->groundBody, nullptr);
}

// The distance comes in squared, so 100.5 is just over 10 units. The teleport case moves just 1
// unit, so the transform's flag alone must make the character forget its ground.
TEST_F(CharacterTest, ALongMoveOrATeleportForgetsTheGround) {
  struct Case {
    const char* name;
    float squaredDistance;
    bool teleported;
  };
  for (const Case& c : {Case{"over 10 units", 100.5f, false}, Case{"teleported", 1.0f, true}}) {
    SCOPED_TRACE(c.name);
    // Hero's own body serves as a non-null value for both pointers; they are set again on each
    // pass because the case before has cleared them.
    hero->character->groundBody = hero->character->platformBody = hero->body;
    hero->character->characterFlags |= FSIMCHAR_RIDING;
    if (c.teleported) hero->currentTransform->flags |= FTRANSFORM_TELEPORTED;
    hero->UpdatePositionInSimulation(1, 0, c.squaredDistance);
    hero->currentTransform->flags &= ~FTRANSFORM_TELEPORTED;
    EXPECT_EQ(hero->character->groundBody, nullptr);
    EXPECT_EQ(hero->character->platformBody, nullptr);
    EXPECT_FALSE(hero->character->characterFlags & FSIMCHAR_RIDING);
  }
}

// With the normal pointing up, -2 moves into the ground and is kept, while 3 moves away from it
// and becomes 0. The 0.001 in the expected value is the speed below which motion along the normal
// is left alone.
TEST_F(CharacterTest, TheGlueRemovesOnlyMotionAwayFromTheGround) {
  hero->character->groundNormal[1] = 1.0f;
  for (float vy : {-2.0f, 3.0f}) {
    SCOPED_TRACE(vy);
    hero->body->velocity[0] = 0.0f;
    hero->body->velocity[1] = vy;
    // PostUpdate steers as well as glues. Steering y towards a target of 0 at the rate 0.3 would
    // turn -2 into -1.4 and hide what the glue did.
    hero->character->characterFlags |= FSIMCHAR_KEEPVERTICAL;  // the steering leaves y alone
    hero->PostUpdate();
    EXPECT_FLOAT_EQ(hero->body->velocity[1], vy > 0.001f ? 0.0f : vy);
  }
}

TEST_F(CharacterTest, TurningACharacterOffLetsGoOfItsRecord) {
  int called = 0;
  static int* counter = &called;
  auto own = [](_TBSimulation*, _TBBody*, _TBBody*, _TBSimulationContact*, int) {
    ++*counter;
    return 1;
  };
  // SetUp has already made a character. It is turned off first so that the own callback sits on
  // the plain body when the next SetCharacter takes it over.
  hero->SetCharacter(0, 0, 0, 0);
  hero->body->contactCallback = own;
  hero->SetCharacter(1, 1, 1, 1);
  // While the character is on, its own callback occupies the body's slot and the earlier one waits
  // in userContactCallback. Turning the character off puts it back.
  EXPECT_EQ(hero->character->userContactCallback, own);
  hero->SetCharacter(0, 0, 0, 0);
  EXPECT_EQ(hero->character, nullptr);
  EXPECT_FALSE(hero->simFlags & FSIMOBJ_CHARACTER);
  EXPECT_EQ(hero->body->contactCallback, own);
  _TBSimulation* s = hero->BodySimulation();
  // The head of an empty ring points to itself, so this shows that the record has unlinked itself
  // before being freed.
  EXPECT_EQ(s->removalCallbacks.next, &s->removalCallbacks);  // nothing left in the ring
  hero->DeleteBody();  // runs the removal callbacks: none may reach the freed record
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace simnode

namespace simnode {
namespace {

/// A ring of contacts between a and b with the given normal y components (seen from a when a is body A).
struct Ring {
  // The records link to each other by address inside this vector, so it is sized once in the
  // constructor and must not grow afterwards.
  std::vector<_TBSimulationContact> records;
  Ring(_TBBody* a, _TBBody* b, std::initializer_list<float> ys) : records(ys.size()) {
    size_t i = 0;
    for (float y : ys) {
      _TBSimulationContact& c = records[i];
      c = _TBSimulationContact{};
      c.bodyA = a;
      c.bodyB = b;
      c.collision.normal[1] = y;
      c.collision.normal[3] = 1.0f;
      c.collision.point[3] = 1.0f;
      // Every record carries the size of the whole ring, not just the first.
      c.count = int32_t(ys.size());
      ++i;
    }
    // Closes the ring in both directions: with two records each is the other's next and previous,
    // and a single one links to itself. Adding the size before subtracting 1 keeps the unsigned
    // index from wrapping at k = 0.
    for (size_t k = 0; k < records.size(); ++k) {
      records[k].next = &records[(k + 1) % records.size()];
      records[k].previous = &records[(k + records.size() - 1) % records.size()];
    }
  }
};

// Landing needs a normal whose y is strictly above 0.5, so 0.5 itself does not count. In the
// second case the wall comes first and the 0.6 slope second, which shows that the callback looks
// through the whole ring and does not stop at its first contact.
TEST_F(CharacterTest, AJumpLandsOnANormalAboveHalfUp) {
  _TBBody* ground = object("Floor")->body;
  struct Case {
    const char* name;
    std::initializer_list<float> ys;
    bool landed;
  };
  const Case cases[] = {
      {"a wall and a half-up slope", {0.0f, 0.5f}, false},
      {"a slope of 0.6 after a wall", {0.0f, 0.6f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float up[4] = {0, 2.0f, 0, 1};
    // A landing clears the pending flag, so each case has to jump anew.
    hero->Character_SetVelocity(up, 0, 0);
    ASSERT_TRUE(hero->character->characterFlags & FSIMCHAR_JUMPPENDING);
    Ring ring(hero->body, ground, c.ys);
    EXPECT_EQ(CFWorldNodeSimulationObject::Character_ContactCallback(hero->BodySimulation(), hero->body, ground,
                                                                     &ring.records[0], int(ring.records.size())),
              1);
    EXPECT_EQ((hero->character->characterFlags & FSIMCHAR_JUMPPENDING) == 0, c.landed);
  }
  // Seen from body B the normal is turned round.
  const float up[4] = {0, 2.0f, 0, 1};
  hero->Character_SetVelocity(up, 0, 0);
  // Here Hero is body B, so the stored -0.6 reads as +0.6 from its side and lands the jump.
  Ring turned(ground, hero->body, {-0.6f});
  CFWorldNodeSimulationObject::Character_ContactCallback(hero->BodySimulation(), hero->body, ground,
                                                         &turned.records[0], 1);
  EXPECT_FALSE(hero->character->characterFlags & FSIMCHAR_JUMPPENDING);
}

// The own callback's answer is passed on. With 1 the call goes on to the landing test, and the
// normal of 1.0 ends the jump; with 0 it returns at once and the jump stays pending.
TEST_F(CharacterTest, AnOwnCallbackRunsFirstAndCanDropTheContacts) {
  static int calls = 0;
  static int answer = 1;
  // The counter is static so that a lambda without captures can reach it, and it keeps its value
  // between runs, hence the reset.
  calls = 0;
  hero->SetContactCallback([](_TBSimulation*, _TBBody*, _TBBody*, _TBSimulationContact*, int) {
    ++calls;
    return answer;
  });
  // On a character SetContactCallback stores the callback behind the character's own, which stays
  // in the body's slot.
  EXPECT_EQ(hero->body->contactCallback, &CFWorldNodeSimulationObject::Character_ContactCallback);
  Ring ring(hero->body, hero->body, {1.0f});
  for (int a : {1, 0}) {
    answer = a;
    const float up[4] = {0, 2.0f, 0, 1};
    hero->Character_SetVelocity(up, 0, 0);
    EXPECT_EQ(CFWorldNodeSimulationObject::Character_ContactCallback(hero->BodySimulation(), hero->body, nullptr,
                                                                     &ring.records[0], 1),
              a);
    // A callback that drops the contacts ends before the landing test.
    EXPECT_EQ((hero->character->characterFlags & FSIMCHAR_JUMPPENDING) != 0, a == 0);
  }
  EXPECT_EQ(calls, 2);
}

// With no input and one touched body as ground, the character takes that body as its platform and
// is carried along by it. The contact, its slot and the platform's motion are all written by hand,
// so no simulation step is needed.
TEST_F(CharacterTest, StandingStillOnOneBodyRidesIt) {
  TFSimObjectCharacter* c = hero->character;
  _TBBody* lead = hero->body;
  // A platform body of its own, moved by hand.
  _TBCollisionSphere s{{0, 0, 0, 1}, 1.0f};
  _TBCollisionGeometry* g = bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERE, &s, 10.0f, nullptr, 0x5);
  const float at[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  _TBBody* platform = bcBodyCreate(nullptr, g, nullptr, at, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY, 0,
                                   nullptr);
  ASSERT_NE(platform, nullptr);
  // This record lives on the stack and the body points to it, so groundContact has to be cleared
  // before the test ends.
  _TBSimulationContact ground{};
  ground.bodyA = lead;
  ground.bodyB = platform;
  ground.collision.normal[1] = 1.0f;
  lead->groundContact = &ground;
  lead->contactSlots[0].other = platform;
  hero->PostSimulation();
  ++bFlipCount;
  EXPECT_EQ(c->groundBody, platform);
  EXPECT_EQ(c->platformBody, platform);
  EXPECT_TRUE(c->characterFlags & FSIMCHAR_RIDING);
  // A ground contact refills the grace timer, which keeps the platform as ground once the contact
  // is taken away below.
  EXPECT_EQ(c->groundTimer, 20);
  float origin[4];
  bcBodyGetPosition(lead, origin, BBODYPOS_ORIGIN);
  // The platform moves 2 along x: the rider's x follows, its y is its own.
  const float moved[4] = {2.0f, 0.0f, 0.0f, 1.0f};
  bBodySetPosition(platform, moved, BBODYPOS_ORIGIN, 0);
  lead->groundContact = nullptr;
  hero->PostUpdate();
  float after[4];
  bcBodyGetPosition(lead, after, BBODYPOS_ORIGIN);
  EXPECT_NEAR(after[0], origin[0] + 2.0f, 1e-4f);
  EXPECT_NEAR(after[1], origin[1], 1e-4f);
  // Moving input ends the ride at the next ground contact.
  const float walk[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  // The input alone does not end the ride; that happens in PostSimulation, and there must be a
  // ground contact for it to look at, hence the contact put back.
  hero->Character_SetInputVelocity(walk, 0);
  hero->PostUpdate();
  lead->groundContact = &ground;
  hero->PostSimulation();
  ++bFlipCount;
  EXPECT_FALSE(c->characterFlags & FSIMCHAR_RIDING);
  // Hero's body must stop pointing at the contact and the platform before the platform is deleted,
  // since the body itself lives on until TearDown.
  lead->groundContact = nullptr;
  lead->contactSlots[0].other = nullptr;
  bcBodyDelete(platform, 1);
}

}  // namespace
}  // namespace simnode

namespace simnode {
namespace {

// A pair is reported once, for Hero, and that one call has to serve both characters. Hero's
// callback runs first, then the other's, each with its own body as self. When both use the same
// function it runs just once, with Hero as self.
TEST_F(CharacterTest, TwoTouchingCharactersEachRunTheirOwnCallback) {
  CFWorldNodeSimulationObject* other = object("Floor");
  other->SetCharacter(1, 0, 0, 0);
  static std::vector<std::pair<char, _TBBody*>> calls;
  auto mine = [](_TBSimulation*, _TBBody* self, _TBBody*, _TBSimulationContact*, int) {
    calls.push_back({'h', self});
    return 1;
  };
  auto theirs = [](_TBSimulation*, _TBBody* self, _TBBody*, _TBSimulationContact*, int) {
    calls.push_back({'o', self});
    return 1;
  };
  // A wall normal, so that landing plays no part here.
  Ring ring(hero->body, other->body, {0.0f});
  struct Case {
    const char* name;
    TBBodyContactCallback hers;
    size_t expected;
  };
  for (const Case& c : {Case{"different callbacks", theirs, 2}, Case{"the same callback", mine, 1}}) {
    SCOPED_TRACE(c.name);
    calls.clear();
    hero->SetContactCallback(mine);
    other->SetContactCallback(c.hers);
    CFWorldNodeSimulationObject::Character_ContactCallback(hero->BodySimulation(), hero->body, other->body,
                                                           &ring.records[0], 1);
    ASSERT_EQ(calls.size(), c.expected);
    EXPECT_EQ(calls[0], (std::pair{'h', hero->body}));
    if (c.expected == 2) {
      EXPECT_EQ(calls[1], (std::pair{'o', other->body}));
    }
  }
}

}  // namespace
}  // namespace simnode

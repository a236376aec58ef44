// Characters: the steering towards the target velocity, the decays, jumps,
// the ground's grace frames, forgetting the ground, the glue, and turning a
// character off.
#include <cmath>

#include "display/gcDisplay.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "simnode_fixture.h"

namespace simnode {
namespace {

struct CharacterTest : SimNodeTest {
  CFWorldNodeSimulationObject* hero = nullptr;
  void SetUp() override {
    SimNodeTest::SetUp();
    tools::WorldSimBodyClass capsule;
    capsule.name = "SimBodyCapsule";
    tools::WorldSimulationRecord still;
    still.gravity[1] = 0.0f;
    tools::WorldNode physics = simulationNode("Physics", still);
    physics.children = {bodyNode("Hero", capsule, 0, 1, 0)};
    ASSERT_TRUE(load({{physics}}));
    hero = object("Hero");
    ASSERT_NE(hero->body, nullptr);
    hero->SetCharacter(1, 1, 1, 0);
    ASSERT_NE(hero->character, nullptr);
    CFSystem::deltaT60ths = 1.0f;
  }
  void TearDown() override {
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
  for (const float* v : {c->inputVelocity, c->rawInputVelocity, c->groundPointVelocity, c->baseVelocity,
                         c->extraVelocity, c->platformOffset, c->platformRotation, c->groundNormal, c->groundPoint}) {
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
    EXPECT_EQ(v[3], 1.0f);
  }
  EXPECT_EQ(c->groundMaterial, 0);
  EXPECT_EQ(c->groundGraceFrames, 20);
  EXPECT_FLOAT_EQ(c->lerpRate, 0.3f);
  EXPECT_EQ(c->characterFlags, FSIMCHAR_GLUE | FSIMCHAR_INHERITGROUND);
  EXPECT_EQ(hero->body->contactCallback, &CFWorldNodeSimulationObject::Character_ContactCallback);
  EXPECT_NE(c->removalRecord.next, nullptr);  // registered with the body's simulation
  EXPECT_EQ(c->ownerNode, hero);
}

TEST_F(CharacterTest, SteeringClosesThirtyPercentPerSixtieth) {
  for (float frames : {1.0f, 2.0f}) {
    SCOPED_TRACE(frames);
    float zero[4] = {0, 0, 0, 1};
    bcBodySetVelocity(hero->body, zero, BBODYAXES_WORLD);
    const float target[4] = {10, 0, 0, 1};
    hero->Character_SetInputVelocity(target, 0);
    CFSystem::deltaT60ths = frames;
    hero->Character_LerpToTargetVelocity(0);
    EXPECT_NEAR(velocityX(), frames == 1.0f ? 3.0f : 5.1f, 1e-4f);
  }
}

TEST_F(CharacterTest, TheBaseVelocityDecaysOnlyWithoutGround) {
  const float base[4] = {10, 0, 0, 1};
  hero->Character_SetBaseVelocity(base, 0, 0.01f);
  for (int i = 0; i < 60; ++i) hero->PostUpdate();
  EXPECT_NEAR(hero->character->baseVelocity[0], 5.47f, 0.01f);
  hero->Character_SetBaseVelocity(base, 0, 0.01f);
  hero->character->groundBody = hero->body;  // any body kept as ground
  for (int i = 0; i < 60; ++i) hero->PostUpdate();
  EXPECT_EQ(hero->character->baseVelocity[0], 10.0f);
}

TEST_F(CharacterTest, AJumpIsPendingOnlyAboveOne) {
  const float one[4] = {0, 1.0f, 0, 1};
  hero->Character_SetVelocity(one, 0, 0);
  EXPECT_FALSE(hero->character->characterFlags & FSIMCHAR_JUMPPENDING);
  const float up[4] = {0, 1.01f, 0, 1};
  hero->Character_SetVelocity(up, 0, 0);
  EXPECT_TRUE(hero->character->characterFlags & FSIMCHAR_JUMPPENDING);
  float v[4];
  bcBodyGetVelocity(hero->body, v, BBODYAXES_WORLD);
  EXPECT_FLOAT_EQ(v[1], 1.01f);
}

TEST_F(CharacterTest, TheGroundIsKeptForTwentyWholeFrames) {
  TFSimObjectCharacter* c = hero->character;
  c->groundBody = hero->body;
  c->groundTimer = 20;
  CFSystem::deltaT60ths = 0.5f;  // short frames do not count
  for (int i = 0; i < 10; ++i) hero->PostSimulation(), ++bFlipCount;
  EXPECT_EQ(c->groundTimer, 20);
  CFSystem::deltaT60ths = 1.0f;
  for (int i = 0; i < 19; ++i) hero->PostSimulation(), ++bFlipCount;
  EXPECT_EQ(c->groundBody, hero->body);
  hero->PostSimulation();
  EXPECT_EQ(c->groundBody, nullptr);
}

TEST_F(CharacterTest, ALongMoveOrATeleportForgetsTheGround) {
  struct Case {
    const char* name;
    float squaredDistance;
    bool teleported;
  };
  for (const Case& c : {Case{"over 10 units", 100.5f, false}, Case{"teleported", 1.0f, true}}) {
    SCOPED_TRACE(c.name);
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

TEST_F(CharacterTest, TheGlueRemovesOnlyMotionAwayFromTheGround) {
  hero->character->groundNormal[1] = 1.0f;
  for (float vy : {-2.0f, 3.0f}) {
    SCOPED_TRACE(vy);
    hero->body->velocity[0] = 0.0f;
    hero->body->velocity[1] = vy;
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
  hero->SetCharacter(0, 0, 0, 0);
  hero->body->contactCallback = own;
  hero->SetCharacter(1, 1, 1, 1);
  EXPECT_EQ(hero->character->userContactCallback, own);
  hero->SetCharacter(0, 0, 0, 0);
  EXPECT_EQ(hero->character, nullptr);
  EXPECT_FALSE(hero->simFlags & FSIMOBJ_CHARACTER);
  EXPECT_EQ(hero->body->contactCallback, own);
  _TBSimulation* s = hero->BodySimulation();
  EXPECT_EQ(s->removalCallbacks.next, &s->removalCallbacks);  // nothing left in the ring
  hero->DeleteBody();  // runs the removal callbacks: none may reach the freed record
  EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace simnode

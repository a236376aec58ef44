// The giant boss's animation follower: posed at the clip the boss plays, at
// the boss's progress; its own play of that clip is kept at the boss's frame;
// a boss that plays nothing leaves it alone.
#include <gtest/gtest.h>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFAnimationResource.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "tests/framework/actor_resource_fixture.h"
#include "world/fNodeFactories.h"

namespace {

using actres::actor;
using actres::clip;

unsigned int clipCrc(const char* name) { return bkStringCRC(name, 0); }

struct FollowerTest : ActorResourceTest {
  void SetUp() override {
    ActorResourceTest::SetUp();
    // The boss's class built, as the level's factories have it.
    gInitEnemies();
    const uint32_t crc = bkStringCRC("CPropGiantSnivvetBoss", 0);
    bool found = false;
    for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
      if (fRegisteredNodeFactories[i].classNameCrc == crc) {
        fRegisteredNodeFactories[i].factory = gBuiltNodeFactory("CPropGiantSnivvetBoss");
        found = true;
      }
    if (!found) frRegisterNodeFactory("CPropGiantSnivvetBoss", gBuiltNodeFactory("CPropGiantSnivvetBoss"));
    boss = made();
    // A prop of a built class, as the level's follower is: another of the boss's class does.
    follower = made();
    boss->actorResource = figure("hero");
    follower->actorResource = figure("echo");
    boss->animationSlots = follower->animationSlots = 1;
    loadActors("meshes", {{"hero", actor()}, {"echo", actor()}});
    const std::vector<tools::ActrSegment> clips = {clip("idle", 0, 8), clip("walk", 0, 6)};
    loadActors("anims", {{"hero", actor(0, 1, clips)}, {"echo", actor(0, 1, clips)}});
    fGiantSnivvetBossSettings(boss->CFWorldNode::entityClass)->overlayPropNode.node = follower;
  }
  void TearDown() override {
    for (CPropGiantSnivvetBoss* b : {boss, follower}) {
      // The actors are the fixture's clients: released there.
      b->actorResource = nullptr;
      fDestroyEntityClass(b->CFWorldNode::entityClass);
      b->CFWorldNode::entityClass = nullptr;
      delete b;
    }
    ActorResourceTest::TearDown();
  }
  static CPropGiantSnivvetBoss* made() {
    auto* b = GAME_NEW CPropGiantSnivvetBoss();
    b->CFWorldNode::entityClass = fCreateEntityClass(&fGiantSnivvetBossDescriptor);
    b->classNameCrc = fGiantSnivvetBossDescriptor.nodeClassCrc;
    return b;
  }
  CFAnimatingActorResource* figure(const char* name) {
    auto* a = registered(new CFAnimatingActorResource(0, name, 4, FACTOR_MOVING_TRANSFORM), "meshes");
    a->SetAnimationResource(crc("anims"), crc(name), 0);
    return a;
  }
  CFAnimatingActorResource* actorOf(CPropBase* p) { return p->AnimatingActor(); }
  static const _TBQueuedAnim& entry(CFAnimatingActorResource* a) { return a->instance->queue[a->instance->currentSlot]; }

  CPropGiantSnivvetBoss* boss = nullptr;
  CPropGiantSnivvetBoss* follower = nullptr;
};

TEST_F(FollowerTest, TheFollowerTakesTheBossClipAtItsProgress) {
  CFAnimatingActorResource* own = actorOf(boss);
  CFAnimatingActorResource* echo = actorOf(follower);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(echo, nullptr);
  // Nothing played: the follower keeps its pose.
  boss->UpdateFollower();
  EXPECT_EQ(echo->restSegment, 0u);
  // Halfway through "walk" (6 frames): the follower is posed there.
  ASSERT_EQ(own->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.5f, nullptr), 1);
  boss->UpdateFollower();
  EXPECT_EQ(echo->restSegment, clipCrc("walk"));
  EXPECT_NEAR(echo->restPosition, 0.5f, 1e-6);
  // Playing the clip itself from its start, the follower's frame is put to the boss's.
  ASSERT_EQ(echo->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.0f, nullptr), 1);
  EXPECT_EQ(entry(echo).time, 0);
  boss->UpdateFollower();
  EXPECT_EQ(entry(echo).time, 3 * 1024);
  // Another clip of its own is left to play where it is.
  ASSERT_EQ(echo->PlayAnim(clipCrc("idle"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.25f, nullptr), 1);
  boss->UpdateFollower();
  EXPECT_EQ(entry(echo).time, 2 * 1024);
}

}  // namespace

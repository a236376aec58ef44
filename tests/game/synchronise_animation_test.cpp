// "SynchroniseAnimation" over two props with animating actors written by our
// actor writer: the follower's current clip posed at the leader's progress
// whatever the clips' lengths, its queue entry held there while it plays or
// blends in, and nothing without both actors or a clip in the follower's queue.
#include <gtest/gtest.h>

#include "framework/CFAnimatingActorResource.h"
#include "game/script/actions/fNodeAnimationActionVerbs.h"
#include "nodes/CFWorldNodeProp.h"
#include "tests/framework/actor_resource_fixture.h"

namespace {

using actres::actor;
using actres::clip;

unsigned int clipCrc(const char* name) { return bkStringCRC(name, 0); }

struct SynchroniseAnimationTest : ActorResourceTest {
  void SetUp() override {
    ActorResourceTest::SetUp();
    leaderActor = animating("leader");
    followerActor = animating("follower");
    loadActors("meshes", {{"leader", actor()}, {"follower", actor()}});
    loadActors("anims", {{"leader", actor(0, 1, {clip("walk", 0, 8)})},
                         {"follower", actor(0, 1, {clip("idle", 0, 4), clip("wave", 2, 12)})}});
    leader.actorResource = leaderActor;
    follower.actorResource = followerActor;
    verb.parameters.node.node = &follower;
    verb.parameters.other.node = &leader;
  }
  void TearDown() override {
    // The clients are the fixture's.
    leader.actorResource = follower.actorResource = nullptr;
    ActorResourceTest::TearDown();
  }
  CFAnimatingActorResource* animating(const char* name) {
    auto* a = registered(new CFAnimatingActorResource(0, name, 4, FACTOR_MOVING_TRANSFORM), "meshes");
    a->SetAnimationResource(crc("anims"), crc(name), 0);
    return a;
  }
  static _TBQueuedAnim& current(CFAnimatingActorResource* a) { return a->instance->queue[a->instance->currentSlot]; }

  CFWorldNodeProp leader{FNODETYPE_PROP};
  CFWorldNodeProp follower{FNODETYPE_PROP};
  CFAnimatingActorResource* leaderActor = nullptr;
  CFAnimatingActorResource* followerActor = nullptr;
  CFSynchroniseAnimation verb;
};

// Half-way through an 8-frame walk puts a 4-frame idle and a 10-frame wave (from frame 2) half-way too.
TEST_F(SynchroniseAnimationTest, TheFollowerTakesTheLeadersProgressThroughItsOwnClip) {
  ASSERT_EQ(leaderActor->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.5f, nullptr), 1);
  ASSERT_FLOAT_EQ(leaderActor->GetAnimProgress(), 0.5f);
  struct Case {
    const char* clipName;
    float blend;
    int mode;
    int frame;
  } cases[] = {{"idle", 0.0f, BANIMMODE_NORMAL, 2 * 1024}, {"wave", 0.5f, BANIMMODE_BLEND, 7 * 1024}};
  followerActor->actorFlags &= ~FACTOR_FIRST_PREP;  // prepared once: a play may blend in
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipName);
    ASSERT_EQ(followerActor->PlayAnim(clipCrc(c.clipName), FANIMLOOP_LOOP, 0, c.blend, 1.0f, 0.0f, nullptr), 1);
    ASSERT_EQ(current(followerActor).mode, c.mode);
    ASSERT_NE(current(followerActor).rate, 0);
    EXPECT_EQ(SynchroniseAnimation(&verb), 1);
    EXPECT_EQ(followerActor->restSegment, clipCrc(c.clipName));
    EXPECT_FLOAT_EQ(followerActor->restPosition, 0.5f);
    EXPECT_EQ(current(followerActor).time, c.frame);
    EXPECT_EQ(current(followerActor).rate, 0) << "held at the new frame";
    EXPECT_FLOAT_EQ(followerActor->GetAnimProgress(), 0.5f);
    EXPECT_FLOAT_EQ(leaderActor->GetAnimProgress(), 0.5f) << "the leader is left alone";
  }
}

// An entry in another state is posed but keeps its own frame and step.
TEST_F(SynchroniseAnimationTest, OnlyAPlayingOrBlendingEntryIsHeld) {
  ASSERT_EQ(leaderActor->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.25f, nullptr), 1);
  ASSERT_EQ(followerActor->PlayAnim(clipCrc("idle"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.0f, nullptr), 1);
  _TBQueuedAnim& e = current(followerActor);
  e.mode = 3;
  const int rate = e.rate;
  SynchroniseAnimation(&verb);
  EXPECT_FLOAT_EQ(followerActor->restPosition, 0.25f);
  EXPECT_EQ(e.time, 0);
  EXPECT_EQ(e.rate, rate);
}

// Without either node or actor, or a clip in the follower's current entry, nothing changes.
TEST_F(SynchroniseAnimationTest, NothingWithoutBothActorsAndAFollowerClip) {
  ASSERT_EQ(leaderActor->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.5f, nullptr), 1);
  CFWorldNodeProp bare{FNODETYPE_PROP};
  CFWorldNode plain(FNODETYPE_NODE, 0);
  struct Case {
    const char* name;
    CFWorldNode* follower;
    CFWorldNode* leader;
  } cases[] = {{"no follower", nullptr, &leader}, {"no leader", &follower, nullptr},
               {"a follower without an actor", &bare, &leader}, {"a leader without an actor", &follower, &bare},
               {"a plain node", &plain, &leader}, {"nothing queued", &follower, &leader}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    verb.parameters.node.node = c.follower;
    verb.parameters.other.node = c.leader;
    followerActor->restSegment = 0;
    EXPECT_EQ(SynchroniseAnimation(&verb), 1);
    EXPECT_EQ(followerActor->restSegment, 0u);
  }
}
}  // namespace

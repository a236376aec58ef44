// Animating actor resources: plays kept while the clips are absent and
// replayed when they arrive, the default animation after a finished queue,
// the ignore rules of type groups, blends scaled by the level of detail,
// backwards play and the refused pending request.
#include <gtest/gtest.h>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFAnimationResource.h"
#include "tests/framework/actor_resource_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using actres::actor;
using actres::clip;

// Segments carry this checksum in crc, so it serves both to request a clip and to check which one
// plays.
unsigned int clipCrc(const char* name) { return bkStringCRC(name, 0); }

struct Animating : ActorResourceTest {
  /// "hero" of package "meshes" with its clips in "anims"; the meshes loaded, the clips when `withClips`.
  CFAnimatingActorResource* hero(bool withClips, int flags = FACTOR_PENDING_PLAYS) {
    auto* h = registered(new CFAnimatingActorResource(0, "hero", 4, flags | FACTOR_MOVING_TRANSFORM), "meshes");
    h->SetAnimationResource(crc("anims"), crc("hero"), 0);
    loadActors("meshes", {{"hero", actor()}});
    if (withClips) clips();
    return h;
  }
  // Lengths are in frames: "walk" has 6. The two punches form the group "punch" as members 0 and
  // 1, for the tests of type groups. The package is returned so that a test can unload the clips
  // again.
  CFPackage* clips() {
    return loadActors("anims", {{"hero", actor(0, 1,
                                               {clip("idle", 0, 8), clip("wave", 0, 2), clip("walk", 0, 6),
                                                clip("punch1", 0, 4, 3, "punch", 0, 2),
                                                clip("punch2", 0, 4, 3, "punch", 1, 2)})}});
  }
  // Without an index this is the slot playing now. An index must already be wrapped to the queue
  // length. The reference points into the live queue, so a later play can change what it shows.
  static const _TBQueuedAnim& entry(CFAnimatingActorResource* h, int k = -1) {
    const int slot = k < 0 ? h->instance->currentSlot : k;
    return h->instance->queue[slot];
  }
};

TEST_F(Animating, APlayBeforeTheClipsArriveStartsWithThemUnblended) {
  CFAnimatingActorResource* h = hero(false);
  // Returns 1 because the request is kept, although nothing can play yet. It asks for a blend of
  // 0.2, but the entry it becomes is a normal one.
  EXPECT_EQ(h->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.2f, 1.0f, 0.0f, nullptr), 1);
  EXPECT_EQ(h->pendingCount, 1);
  clips();
  EXPECT_EQ(h->pendingCount, 0);
  ASSERT_EQ(entry(h).inUse, 1);
  EXPECT_EQ(entry(h).segment->crc, clipCrc("walk"));
  EXPECT_EQ(entry(h).mode, BANIMMODE_NORMAL);
  EXPECT_NE(h->actorFlags & FACTOR_ANIMATED, 0u);
}

TEST_F(Animating, PendingPlaysReplaceEachOtherUnlessQueued) {
  struct Case {
    const char* name;
    unsigned int secondFlags;
    std::vector<const char*> played;
  };
  // Without FANIM_QUEUE the second request discards the first, so "wave" plays alone. With it both
  // are kept and replayed in the order they were made.
  const Case cases[] = {{"replaced", 0, {"wave"}}, {"queued", FANIM_QUEUE, {"walk", "wave"}}};
  for (const Case& c : cases) {
    CFAnimatingActorResource* h = hero(false);
    h->PlayAnim(clipCrc("walk"), FANIMLOOP_ONCE, 0, 0.0f, 1.0f, 0.0f, nullptr);
    h->PlayAnim(clipCrc("wave"), FANIMLOOP_ONCE, c.secondFlags, 0.0f, 1.0f, 0.0f, nullptr);
    CFPackage* p = clips();
    const int first = h->instance->currentSlot;
    for (size_t k = 0; k < c.played.size(); ++k) {
      // The queue is a ring of 4, so the entry after slot 3 is slot 0.
      const _TBQueuedAnim& e = entry(h, int((first + k) % 4));
      ASSERT_EQ(e.inUse, 1) << c.name << " " << k;
      EXPECT_EQ(e.segment->crc, clipCrc(c.played[k])) << c.name << " " << k;
    }
    // The slot after the last expected entry must be free; otherwise the replaced request would
    // have survived.
    EXPECT_EQ(entry(h, int((first + c.played.size()) % 4)).inUse, 0) << c.name;
    // Both packages go, so the next case starts without clips again. Were they still loaded, its
    // plays would start at once and never become pending.
    unload(p);
    unload(fePackageHandler->GetPackageHandle("meshes"));
  }
}

TEST_F(Animating, AFinishedQueueRestartsTheDefaultOrStops) {
  for (bool withDefault : {true, false}) {
    CFAnimatingActorResource* h = hero(true);
    h->PrepareNodes();  // past the first preparation, so plays blend
    if (withDefault) h->SetDefaultAnim(clipCrc("idle"), 0, 0);
    ASSERT_EQ(h->PlayAnim(clipCrc("wave"), FANIMLOOP_ONCE, 0, 0.0f, 1.0f, 0.0f, nullptr), 1);
    EXPECT_EQ(h->IsAnimPlaying(), 1);
    // "wave" lasts 2 frames, so 6 updates are more than enough; the limit keeps the test from
    // hanging if the clip never ends.
    for (int i = 0; i < 6 && h->IsAnimPlaying(); ++i) h->Update(1.0f);
    // The default animation does not count as playing: the result is 0 in both cases, even though
    // "idle" is in the queue and the actor is still animated.
    EXPECT_EQ(h->IsAnimPlaying(), 0) << withDefault;
    if (withDefault) {
      ASSERT_EQ(entry(h).inUse, 1);
      EXPECT_EQ(entry(h).segment->crc, clipCrc("idle"));
      EXPECT_EQ(entry(h).mode, BANIMMODE_BLEND);
      EXPECT_FLOAT_EQ(entry(h).blendRate, 0.12f);
      EXPECT_NE(h->actorFlags & FACTOR_ANIMATED, 0u);
    } else {
      EXPECT_EQ(h->actorFlags & FACTOR_ANIMATED, 0u);
    }
    unload(fePackageHandler->GetPackageHandle("anims"));
    unload(fePackageHandler->GetPackageHandle("meshes"));
  }
}

TEST_F(Animating, IgnoreRulesOfTypeGroups) {
  CFAnimatingActorResource* h = hero(true);
  ASSERT_EQ(h->PlayAnimOfType(clipCrc("punch"), FANIMLOOP_LOOP, FANIMIGNORE_NONE, 0, 0, 0.0f, 1.0f, 0.0f, nullptr), 1);
  // A copy, not a reference, because the plays below may overwrite the slot it is compared with.
  const _TBQueuedAnim before = entry(h);
  ASSERT_EQ(before.segment->crc, clipCrc("punch1"));
  // Any member of the group plays: rule 2 leaves it; rule 1 only for the same member.
  EXPECT_EQ(h->PlayAnimOfType(clipCrc("punch"), FANIMLOOP_LOOP, FANIMIGNORE_SAME_TYPE, 0, 1, 0.0f, 1.0f, 0.0f,
                              nullptr),
            1);
  EXPECT_EQ(entry(h).segment, before.segment);
  EXPECT_EQ(entry(h).time, before.time);
  EXPECT_EQ(h->PlayAnimOfType(clipCrc("punch"), FANIMLOOP_LOOP, FANIMIGNORE_SAME_MEMBER, 0, 0, 0.0f, 1.0f, 0.0f,
                              nullptr),
            1);
  EXPECT_EQ(entry(h).segment, before.segment);
  // Member 1 is not the one playing, so this rule lets the request through and punch2 replaces
  // punch1.
  EXPECT_EQ(h->PlayAnimOfType(clipCrc("punch"), FANIMLOOP_LOOP, FANIMIGNORE_SAME_MEMBER, 0, 1, 0.0f, 1.0f, 0.0f,
                              nullptr),
            1);
  EXPECT_EQ(entry(h).segment->crc, clipCrc("punch2"));
  // The name of a group works here as well as the name of a clip.
  EXPECT_EQ(h->IsAnimPlaying(clipCrc("punch")), 1);
  EXPECT_EQ(h->PlayAnim(clipCrc("nothing"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.0f, nullptr), 0);
}

TEST_F(Animating, BlendsScaleWithTheLevelOfDetail) {
  struct Case {
    float blend;
    int mode;
    float rate;
  };
  // The blend is multiplied by the level plus one, since a distant actor gets fewer full updates.
  // At level 3, 0.12 * 4 gives 0.48. For 0.3 the product is 1.2, a blend that would be over within
  // one step, so the entry is a normal one.
  const Case cases[] = {{0.12f, BANIMMODE_BLEND, 0.48f}, {0.3f, BANIMMODE_NORMAL, 0.0f}};
  CFAnimatingActorResource* h = hero(true);
  h->PrepareNodes();
  h->currentLevel = 3;
  for (const Case& c : cases) {
    ASSERT_EQ(h->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, c.blend, 1.0f, 0.0f, nullptr), 1);
    EXPECT_EQ(entry(h).mode, c.mode) << c.blend;
    if (c.mode == BANIMMODE_BLEND) {
      EXPECT_NEAR(entry(h).blendRate, c.rate, 1e-6) << c.blend;
    }
  }
  // Never prepared: a normal entry whatever the blend.
  CFAnimatingActorResource* fresh = registered(new CFAnimatingActorResource(0, "hero", 4, 0), "meshes");
  fresh->SetAnimationResource(crc("anims"), crc("hero"), 0);
  ASSERT_EQ(fresh->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.12f, 1.0f, 0.0f, nullptr), 1);
  EXPECT_EQ(entry(fresh).mode, BANIMMODE_NORMAL);
}

TEST_F(Animating, NegativeSpeedStartsAtTheEnd) {
  CFAnimatingActorResource* h = hero(true);
  ASSERT_EQ(h->PlayAnim(clipCrc("walk"), FANIMLOOP_ONCE, 0, 0.0f, -1.0f, 0.0f, nullptr), 1);
  // Time counts 1024 units to a frame, so the end of the 6 frames of "walk" is 6 * 1024. Played
  // backwards from 0 the clip would be over at once. A start of 0.5 is a share of the length: 3
  // frames, or 3 * 1024.
  EXPECT_EQ(entry(h).time, 6 * 1024);
  EXPECT_LT(entry(h).rate, 0);
  ASSERT_EQ(h->PlayAnim(clipCrc("walk"), FANIMLOOP_ONCE, 0, 0.0f, 1.0f, 0.5f, nullptr), 1);
  EXPECT_EQ(entry(h).time, 3 * 1024);
  EXPECT_NEAR(h->GetAnimProgress(), 0.5f, 1e-6);
}

TEST_F(Animating, PendingRequestsBeyondTheQueueAreRefused) {
  CFAnimatingActorResource* h = hero(false);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h->PlayAnim(clipCrc("walk"), FANIMLOOP_ONCE, FANIM_QUEUE, 0, 1, 0, nullptr), 1);
  LogCapture log;
  // The fifth request is refused: it returns 0, writes to the log and leaves the four kept
  // requests as they were.
  EXPECT_EQ(h->PlayAnim(clipCrc("wave"), FANIMLOOP_ONCE, FANIM_QUEUE, 0, 1, 0, nullptr), 0);
  EXPECT_EQ(h->pendingCount, 4);
  EXPECT_NE(log.Text().find("CFAnimatingActorResource: ERROR - more than 4 pending"), std::string::npos);
  // Without pending plays a request while the clips are absent is lost.
  CFAnimatingActorResource* plain = registered(new CFAnimatingActorResource(0, "hero", 4, 0), "meshes");
  EXPECT_EQ(plain->PlayAnim(clipCrc("walk"), FANIMLOOP_ONCE, 0, 0, 1, 0, nullptr), 0);
}

TEST_F(Animating, WhatPlaysWhenTheClipsGoIsReplayedWhenTheyReturn) {
  CFAnimatingActorResource* h = hero(true);
  h->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.5f, nullptr);
  unload(fePackageHandler->GetPackageHandle("anims"));
  // The segments go away with their package, so the playing entry is turned into a request by
  // name. It keeps the loop mode, the speed and the progress, here 0.5 of the clip, and resumes at
  // 3 * 1024 when the clips return.
  ASSERT_EQ(h->pendingCount, 1);
  EXPECT_EQ(h->pending[0].animCrc, clipCrc("walk"));
  EXPECT_EQ(h->pending[0].loop, FANIMLOOP_LOOP);
  EXPECT_NEAR(h->pending[0].start, 0.5f, 1e-6);
  EXPECT_NEAR(h->pending[0].speed, 1.0f, 1e-6);
  clips();
  EXPECT_EQ(h->pendingCount, 0);
  EXPECT_EQ(entry(h).segment->crc, clipCrc("walk"));
  EXPECT_EQ(entry(h).time, 3 * 1024);
}

}  // namespace

namespace {

TEST_F(Animating, CopyStateFromFindsTheSameClipsByName) {
  CFAnimatingActorResource* from = hero(true);
  auto* to = registered(new CFAnimatingActorResource(0, "hero", 4, FACTOR_PENDING_PLAYS), "meshes");
  // The clips are already loaded, so this actor is ready at once and needs no further load.
  to->SetAnimationResource(crc("anims"), crc("hero"), 0);
  ASSERT_NE(to->instance, nullptr);
  from->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.5f, nullptr);
  to->CopyStateFrom(from, 1);
  const int slot = from->instance->currentSlot;
  ASSERT_EQ(to->instance->queue[slot].inUse, 1);
  // Both actors take their clips from the same resource, so finding the clip by name ends at the
  // very same segment. The entry keeps its slot and its time.
  EXPECT_EQ(to->instance->queue[slot].segment, from->instance->queue[slot].segment);
  EXPECT_EQ(to->instance->queue[slot].time, 3 * 1024);
  EXPECT_NE(to->actorFlags & FACTOR_ANIMATED, 0u);

  from->SetDefaultAnim(clipCrc("idle"), 0, 0);
  auto* copy = static_cast<CFAnimatingActorResource*>(from->ReplicateResourceClient(nullptr, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->defaultAnim, clipCrc("idle"));
  EXPECT_NE(copy->actorFlags & FACTOR_DEFAULT_OF_TYPE, 0u);
  // The copy was made from an actor with FACTOR_PENDING_PLAYS and has room for pending requests of
  // its own.
  EXPECT_NE(copy->pending, nullptr);
  copy->Release();
}

TEST_F(Animating, SetMeshWithAnimationTakesAnActorClientOfThePackage) {
  auto* h = registered(new CFAnimatingActorResource(0, "hero", 4, FACTOR_MOVING_TRANSFORM), "meshes");
  // A plain resource client, registered before the load, that stands for the actor holding the
  // clips.
  auto* clips = new CFResource(crc("meshes"), "moves", FRESCLIENT_ACTOR);
  clients.push_back(feResourceHandler->RegisterClient(clips, nullptr, 1));
  loadActors("meshes", {{"hero", actor()}, {"hero2", actor(0, 2)}, {"moves", actor(0, 1, {clip("idle", 0, 8)})}});
  ASSERT_TRUE(clips->IsLoaded());
  // Mesh, clip resource and default animation change in one call. The clip resource is given by
  // name and must resolve to the client registered above. The default starts without a separate
  // play request.
  h->SetMeshWithAnimation(crc("hero2"), crc("moves"), clipCrc("idle"), 0, 0);
  EXPECT_EQ(h->animationResource, clips);
  EXPECT_EQ(h->defaultAnim, clipCrc("idle"));
  ASSERT_EQ(entry(h).inUse, 1);
  EXPECT_EQ(entry(h).segment->crc, clipCrc("idle"));
  EXPECT_FLOAT_EQ(h->instance->boxMax[0], 2.0f);  // the new mesh
}

}  // namespace

// Animation resources and base animating actor resources: clips found by
// name as written, here before in required resources; a required resource
// going reaches the animating dependents; equal animation resources are
// shared; retargeting follows the load order and unloading gives the
// actor its own clips back and marks its owner's bounds.
#include <gtest/gtest.h>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFAnimationResource.h"
#include "tests/framework/actor_resource_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using actres::actor;
using actres::clip;

unsigned int clipCrc(const char* name) { return bkStringCRC(name, 0); }

struct AnimResource : ActorResourceTest {
  // The package name goes to registered() while the constructor's first argument stays 0. The
  // resource holds no clips until loadActors() fills a package of that name.
  CFAnimationResource* animation(const char* package, const char* name) {
    return registered(new CFAnimationResource(0, crc(name)), package);
  }
  unsigned int segmentName(_TBActorAnimSegment* s) { return s ? s->crc : 0; }
};

TEST_F(AnimResource, FindSegmentByStringKeepsCase) {
  CFAnimationResource* r = animation("anims", "hero");
  EXPECT_EQ(r->FindSegment("Walk"), nullptr);  // not loaded: nothing
  // Two clips whose names differ only in case, so a lookup that folded case would give one segment
  // for both or find "WALK" below.
  loadActors("anims", {{"hero", actor(0, 1, {clip("Walk", 0, 4), clip("walk", 0, 8)})}});
  ASSERT_NE(r->animActor, nullptr);
  _TBActorAnimSegment* upper = r->FindSegment("Walk");
  _TBActorAnimSegment* lower = r->FindSegment("walk");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(r->FindSegment("WALK"), nullptr);
}

TEST_F(AnimResource, ClipsComeFromHereBeforeTheRequiredResources) {
  CFAnimationResource* a = animation("a", "hero");
  CFAnimationResource* b = animation("b", "base");
  // The requirement is added before either package is loaded; the lookups below show that it still
  // holds once both have arrived.
  ASSERT_EQ(a->fAddRequirement(b), 1);
  loadActors("a", {{"hero", actor(0, 1, {clip("idle", 0, 4)})}});
  // Both packages have an "idle", so the actor a segment belongs to tells which resource answered.
  // "jump" is only here, with "leap" as the type that FindSegmentOfType() looks for.
  CFPackage* pb = loadActors("b", {{"base", actor(0, 1, {clip("idle", 0, 9), clip("jump", 0, 2, 3, "leap")})}});
  EXPECT_EQ(a->FindSegment(clipCrc("idle"))->actor, a->animActor);
  EXPECT_EQ(a->FindSegment(clipCrc("jump"))->actor, b->animActor);
  EXPECT_EQ(a->FindSegmentOfType(clipCrc("leap"), 0)->actor, b->animActor);
  // Only the required package goes: "jump" must no longer be found through a, while a's own "idle"
  // stays.
  unload(pb);
  EXPECT_EQ(a->FindSegment(clipCrc("jump")), nullptr);
  EXPECT_NE(a->FindSegment(clipCrc("idle")), nullptr);
}

TEST_F(AnimResource, ARequiredResourceGoingReachesTheAnimatingDependents) {
  auto* hero = registered(new CFAnimatingActorResource(0, "hero", 4, 0), "meshes");
  CFAnimationResource* a = animation("a", "hero");
  CFAnimationResource* b = animation("b", "base");
  ASSERT_EQ(a->fAddRequirement(b), 1);
  // The actor is given a alone; b is two steps away, reached only through a's requirement.
  hero->SetAnimationResource(a);
  loadActors("meshes", {{"hero", actor()}});
  loadActors("a", {{"hero", actor(0, 1, {clip("idle", 0, 4)})}});
  CFPackage* pb = loadActors("b", {{"base", actor(0, 1, {clip("jump", 0, 8)})}});
  ASSERT_EQ(hero->PlayAnim(clipCrc("jump"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.0f, nullptr), 1);
  // The slot is noted now because unloading moves currentSlot on, and the slot to examine is the
  // one that was playing.
  const int slot = hero->instance->currentSlot;
  ASSERT_EQ(hero->instance->queue[slot].inUse, 1);
  unload(pb);
  EXPECT_EQ(hero->instance->queue[slot].inUse, 0);
  // The queue has moved to the next slot and wraps at 4, the count given to the constructor: from
  // slot 0 to 1, from slot 3 back to 0.
  EXPECT_EQ(hero->instance->currentSlot, (slot + 1) % 4);
}

TEST_F(AnimResource, EqualAnimationResourcesAreSharedAndOutliveEitherActor) {
  auto* one = new CFAnimatingActorResource(crc("meshes"), "hero", 4, 0);
  auto* two = new CFAnimatingActorResource(crc("meshes"), "hero", 4, 0);
  // The first actor is kept out of clients because the test releases it itself; only the second is
  // put there.
  feResourceHandler->RegisterClient(one, nullptr, 0);
  clients.push_back(feResourceHandler->RegisterClient(two, nullptr, 0));
  one->SetAnimationResource(crc("anims"), crc("hero"), 1);
  two->SetAnimationResource(crc("anims"), crc("hero"), 1);
  ASSERT_NE(one->animationResource, nullptr);
  EXPECT_EQ(one->animationResource, two->animationResource);
  CFResourceClient* shared = one->animationResource;
  // One reference for each actor and none for the registration itself, which is why the last actor
  // to let go can end the resource.
  EXPECT_EQ(shared->refCount, 2);
  loadActors("anims", {{"hero", actor(0, 1, {clip("idle", 0, 4)})}});
  one->Release();
  EXPECT_EQ(shared->refCount, 1);
  EXPECT_TRUE(shared->IsRegistered());
  EXPECT_TRUE(shared->IsLoaded());
  // Two actors asked for the same package and name, yet only one resource was ever registered.
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_ANIMDATA], 1);

  // This drops the last reference, and the count of registered resources falls to 0 with it. The
  // pointer in shared is not read after this.
  two->SetAnimationResource(nullptr);
  EXPECT_EQ(two->animationResource, nullptr);
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_ANIMDATA], 0);
}

TEST_F(AnimResource, AnActorLoadedFirstPlaysItsOwnClipsUntilTheAnimationsArrive) {
  // Starts the recording into retargeted and marked, so it has to come before the loads that are
  // to be counted.
  recordRetargets();
  auto* hero = registered(new CFAnimatingActorResource(0, "hero", 4, 0), "meshes");
  // A plain int stands for the owner: its address is only compared with what was marked, below.
  int prop = 0;
  hero->ownerNode = &prop;
  hero->SetAnimationResource(crc("anims"), crc("hero"), 0);
  loadActors("meshes", {{"hero", actor(0, 1, {clip("own", 0, 4)})}});
  // With the animation package still away there is nothing to retarget to, so loading the actor
  // alone records nothing.
  EXPECT_TRUE(retargeted.empty());
  EXPECT_EQ(hero->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.0f, nullptr), 0);  // no clips, no pending
  CFPackage* anims = loadActors("anims", {{"hero", actor(0, 1, {clip("walk", 0, 4)})}});
  auto* r = static_cast<CFAnimationResource*>(hero->animationResource);
  ASSERT_EQ(retargeted.size(), 1u);
  // The retarget is given the actor that holds the arrived clips, not the one the instance was
  // made from.
  EXPECT_EQ(retargeted[0], r->animActor);
  EXPECT_EQ(marked.size(), 1u);
  EXPECT_EQ(hero->PlayAnim(clipCrc("walk"), FANIMLOOP_LOOP, 0, 0.0f, 1.0f, 0.0f, nullptr), 1);

  unload(anims);
  ASSERT_EQ(retargeted.size(), 2u);
  // The second retarget goes back to the instance's own actor, so nothing keeps pointing into the
  // package that went.
  EXPECT_EQ(retargeted[1], hero->instance->actor);
  ASSERT_EQ(marked.size(), 2u);
  EXPECT_EQ(marked[1], &prop);
  EXPECT_EQ(hero->actorFlags & FACTOR_ANIMATED, 0u);
  EXPECT_EQ(hero->instance->queue[hero->instance->currentSlot].inUse, 0);  // the going clips no longer run
}

TEST_F(AnimResource, WithoutAFreeLinkNoAnimationResourceIsAttached) {
  auto* hero = registered(new CFAnimatingActorResource(0, "hero", 4, 0), "meshes");
  // Every link is taken by hand, so the search for a free one has to fail.
  for (int i = 0; i < feResourceHandler->linkCapacity; ++i) feResourceHandler->links[i].client = hero;
  LogCapture log;
  hero->SetAnimationResource(crc("anims"), crc("hero"), 0);
  EXPECT_EQ(hero->animationResource, nullptr);
  // The failed attachment must leave no resource registered that no actor holds.
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_ANIMDATA], 0);
  EXPECT_NE(log.Text().find("no free resource link"), std::string::npos);
  // No real attachment made these entries, so they are emptied by hand before the fixture takes
  // things down.
  for (int i = 0; i < feResourceHandler->linkCapacity; ++i) feResourceHandler->links[i].client = nullptr;
}

}  // namespace

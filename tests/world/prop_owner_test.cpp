// The prop as the owner of an animating actor resource: the actor's
// animation data coming or going marks the prop's bounds for recomputation
// (a node of another type is left alone), and a prop freed before the world
// mode lets go of its clients leaves them naming no node.
#include <gtest/gtest.h>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFAnimationResource.h"
#include "nodes/CFWorldNodeProp.h"
#include "tests/framework/actor_resource_fixture.h"
#include "world/CFMode_World.h"

namespace {

using actres::actor;
using actres::clip;

struct PropOwner : ActorResourceTest {
  void SetUp() override {
    ActorResourceTest::SetUp();
    fInstallPropOwnerHooks();
  }
  /// A prop-class node of the type with an animating actor "hero" it owns, registered for mode.
  CFWorldNodeProp* prop(EFWorldNodeType type, CFMode* mode) {
    auto* node = bkNew(0x100D) CFWorldNodeProp(type);
    node->animationSlots = 4;
    CFActorResource* a = node->CreateActorResource(0, const_cast<char*>("hero"));
    a->ownerNode = node;
    a->packageCRC = crc("meshes");
    node->actorResource = static_cast<CFActorResource*>(feResourceHandler->RegisterClient(a, mode, 0));
    static_cast<CFAnimatingActorResource*>(a)->SetAnimationResource(crc("anims"), crc("hero"), 0);
    return node;
  }
};

TEST_F(PropOwner, AnimationDataComingOrGoingMarksTheOwningPropsBounds) {
  const struct {
    EFWorldNodeType type;
    bool marked;
  } cases[] = {{FNODETYPE_PROP, true}, {FNODETYPE_SIMULATIONOBJECT, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    CFWorldNodeProp* node = prop(c.type, nullptr);
    const uint32_t pending = c.marked ? FPROP_BOUNDSPENDING : 0u;
    node->propFlags &= ~FPROP_BOUNDSPENDING;
    CFPackage* meshes = loadActors("meshes", {{"hero", actor(0, 1, {clip("own", 0, 4)})}});
    EXPECT_EQ(node->propFlags & FPROP_BOUNDSPENDING, 0u);  // no animation data yet
    CFPackage* anims = loadActors("anims", {{"hero", actor(0, 1, {clip("walk", 0, 4)})}});
    EXPECT_EQ(node->propFlags & FPROP_BOUNDSPENDING, pending);
    node->propFlags &= ~FPROP_BOUNDSPENDING;
    unload(anims);
    EXPECT_EQ(node->propFlags & FPROP_BOUNDSPENDING, pending);
    unload(meshes);
    delete node;
  }
}

// The world frees its nodes before it releases the clients registered for it: the mode's reference keeps
// the actor and its animation resource past the prop, and their unloading then marks nothing.
TEST_F(PropOwner, APropFreedBeforeTheModeReleasesLeavesItsActorNamingNoNode) {
  auto* world = bkNew(0x100D) CFMode_World();
  ASSERT_NE(world, nullptr);
  CFWorldNodeProp* node = prop(FNODETYPE_PROP, world);
  CFActorResource* a = node->actorResource;
  a->AddRef();  // the mode's reference
  loadActors("meshes", {{"hero", actor(0, 1, {clip("own", 0, 4)})}});
  loadActors("anims", {{"hero", actor(0, 1, {clip("walk", 0, 4)})}});
  ASSERT_NE(a->instance, nullptr);
  delete node;
  EXPECT_EQ(a->ownerNode, nullptr);
  EXPECT_EQ(a->refCount, 1);
  world->Release();  // unloads the animation data and the actor with no owner to mark
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_ACTOR], 0);
  EXPECT_EQ(feResourceHandler->registeredCount[FRESCLIENT_ANIMDATA], 0);
}

}  // namespace

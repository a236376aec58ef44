// Animation-tree actor resources: attaching by name, the names kept while
// the clips are away (and the tree not advanced meanwhile), rebinding after
// the clips return, the default animation at the root, trees copied across
// skeletons by node name, and what a linked resource going leaves behind.
#include <gtest/gtest.h>

#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFAnimationResource.h"
#include "tests/framework/actor_resource_fixture.h"

namespace {

using actres::actor;
using actres::clip;

unsigned int clipCrc(const char* name) { return bkStringCRC(name, 0); }

struct AnimTree : ActorResourceTest {
  // Registers an actor and attaches its animation resource while nothing is loaded yet. The actor
  // data is only collected in meshes, so call this for each tree first and loadMeshes() once
  // afterwards. The actor gets an empty clip list: what it plays has to come from the "anims"
  // package.
  CFAnimTreeActorResource* tree(const char* name = "hero", std::vector<std::string> nodes = {"body", "motion", "arm"}) {
    auto* t = registered(new CFAnimTreeActorResource(0, name, 8, FACTOR_MOVING_TRANSFORM), "meshes");
    t->SetAnimationResource(crc("anims"), crc("hero"), 0);
    meshes.push_back({name, actor(0, 1, {}, nodes)});
    return t;
  }
  void loadMeshes() { loadActors("meshes", meshes); }
  // Loads the clips under the package and name that tree() attaches to. Calling it again after an
  // unload, perhaps with another list, plays the part of the clips coming back.
  CFPackage* clips(std::vector<tools::ActrSegment> list = {clip("walk", 0, 8), clip("run", 0, 4)}) {
    return loadActors("anims", {{"hero", actor(0, 1, list)}});
  }
  std::vector<std::pair<std::string, tools::ActrActor>> meshes;
};

TEST_F(AnimTree, AnUnknownNameAttachesNothing) {
  CFAnimTreeActorResource* t = tree();
  loadMeshes();
  clips();
  ASSERT_NE(t->instance, nullptr);
  EXPECT_NE(t->instance->flags & BACTORINST_ANIMTREE, 0);
  EXPECT_EQ(t->IsAnimPlaying(), 0);
  // The clips are loaded, so the null comes from the name alone, and the failed attachment must
  // not leave the actor flagged as animated.
  EXPECT_EQ(t->AttachAnimationNode(nullptr, clipCrc("fly"), 1.0f, 0.0f, 0, -1), nullptr);
  EXPECT_EQ(t->actorFlags & FACTOR_ANIMATED, 0u);
  EXPECT_EQ(t->IsAnimPlaying(), 0);
  // A state node needs no clip, yet it counts as playing, both in general and when asked for by
  // its id, 77.
  EXPECT_NE(t->AttachStateNode(nullptr, 77, 0), nullptr);
  EXPECT_EQ(t->IsAnimPlaying(), 1);
  EXPECT_EQ(t->IsAnimPlaying(77u), 1);
  t->FlushAnims();
  EXPECT_EQ(t->IsAnimPlaying(), 0);
  EXPECT_EQ(t->actorFlags & FACTOR_ANIMATED, 0u);
}

TEST_F(AnimTree, NodesHoldTheirNamesWhileTheClipsAreAwayAndRebindAfter) {
  recordUpdates();
  CFAnimTreeActorResource* t = tree();
  loadMeshes();
  CFPackage* first = clips();
  _TBAnimTreeNode* walk = t->AttachAnimationNode(nullptr, clipCrc("walk"), 1.0f, 0.0f, 0, -1);
  _TBAnimTreeNode* run = t->AttachAnimationNode(nullptr, clipCrc("run"), 1.0f, 0.0f, 0, -1);
  ASSERT_NE(walk, nullptr);
  ASSERT_NE(run, nullptr);
  EXPECT_NE(t->actorFlags & FACTOR_ANIMATED, 0u);

  // The nodes stay in the tree and walk and run remain valid pointers; only their segments are
  // taken away, since those lay in the package that went.
  unload(first);
  EXPECT_TRUE(t->namesHeld);
  EXPECT_EQ(walk->segment, nullptr);
  EXPECT_NE(t->actorFlags & FACTOR_ANIMATED, 0u);  // left set, but the tree waits
  updates.clear();
  t->Update(1.0f);
  // Advancing now would work on nodes without segments, so no update may be recorded while
  // namesHeld is set.
  EXPECT_TRUE(updates.empty());

  // The returning package differs from the first on purpose: "walk" is there with another length
  // and can be bound again, while "run" finds nothing and keeps a null segment.
  clips({clip("walk", 0, 6)});  // "run" is gone
  auto* r = static_cast<CFAnimationResource*>(t->animationResource);
  EXPECT_FALSE(t->namesHeld);
  ASSERT_NE(walk->segment, nullptr);
  EXPECT_EQ(walk->segment->crc, clipCrc("walk"));
  // The segment must belong to the newly loaded actor; an old pointer kept by mistake would fail
  // here.
  EXPECT_EQ(walk->segment->actor, r->animActor);
  EXPECT_EQ(run->segment, nullptr);
  t->frameCounter = 99;
  t->Update(1.0f);
  // One update is recorded although "run" still has no segment: a single unbound node does not
  // hold up the tree.
  EXPECT_EQ(updates.size(), 1u);
}

TEST_F(AnimTree, TheDefaultStartsAtTheRootAndAgainWhenTheClipsReturn) {
  CFAnimTreeActorResource* t = tree();
  loadMeshes();
  CFPackage* p = clips();
  EXPECT_EQ(t->SetDefaultAnim(clipCrc("walk"), 1, 0), 1);
  _TBAnimTreeNode* root = t->instance->treeRoot;
  ASSERT_NE(root->firstChild, nullptr);
  EXPECT_EQ(root->firstChild->segment->crc, clipCrc("walk"));
  // The default is attached with a loop count of -1, the value the other tests pass to
  // AttachAnimationNode() too.
  EXPECT_EQ(root->firstChild->loopCount, -1);
  // Setting it again replaces the node that plays it.
  EXPECT_EQ(t->SetDefaultAnim(clipCrc("walk"), 1, 0), 1);
  // Siblings form a ring, so a node that is its own next is the only child.
  EXPECT_EQ(root->firstChild->next, root->firstChild);
  unload(p);
  clips();
  int children = 0;
  // The ring has no null end. The test on children lets the first node through, and coming back to
  // it ends the loop: with two nodes c is the first, the second, then the first again, and the
  // count stays at 2.
  for (_TBAnimTreeNode* c = root->firstChild; c && (children == 0 || c != root->firstChild); c = c->next) ++children;
  EXPECT_EQ(children, 2);  // the rebound node and the default added again
}

TEST_F(AnimTree, CopyingAcrossSkeletonsTakesMatchedNodesOnly) {
  CFAnimTreeActorResource* source = tree("source", {"body", "motion", "arm"});
  // Three nodes as in the source, but the middle one has another name. A copy that went by index
  // would fill "leg" with the pose of "motion".
  CFAnimTreeActorResource* dest = tree("dest", {"body", "leg", "arm"});
  loadMeshes();
  clips();
  _TBAnimTreeNode* state = source->AttachStateNode(nullptr, 5, 0);
  _TBAnimTreeNode* walk = source->AttachAnimationNode(state, clipCrc("walk"), 1.0f, 0.25f, 0, 3);
  ASSERT_NE(walk, nullptr);
  // Each node gets values of its own, so a pose or weight that lands in the wrong place shows. A
  // pose takes 12 floats, which puts node 2 at index 24 with x = 12 and weight 102.
  for (int i = 0; i < 3; ++i) {
    walk->poses[i * 12] = float(10 + i);  // position x of node i
    walk->weights[i] = uint8_t(100 + i);
  }
  dest->CopyStateFrom(source, 1);  // by name: equal node counts, other skeletons
  _TBAnimTreeNode* copiedState = dest->instance->treeRoot->firstChild;
  ASSERT_NE(copiedState, nullptr);
  EXPECT_EQ(copiedState->type, BANIMTREENODE_STATE);
  EXPECT_EQ(copiedState->stateId, 5u);
  _TBAnimTreeNode* copied = copiedState->firstChild;
  ASSERT_NE(copied, nullptr);
  // Both trees use the same animation resource, so the copy points at the same segment instead of
  // having one of its own.
  EXPECT_EQ(copied->segment, walk->segment);
  EXPECT_EQ(copied->loopCount, 3);
  EXPECT_FLOAT_EQ(copied->position, walk->position);
  EXPECT_FLOAT_EQ(copied->poses[0], 10.0f);      // body
  EXPECT_FLOAT_EQ(copied->poses[2 * 12], 12.0f);  // arm
  EXPECT_NE(copied->poses[1 * 12], 11.0f);        // leg: the source has none
  // A node without a match gets the full weight 0xFF, not the 101 that the source has at this
  // index.
  EXPECT_EQ(copied->weights[1], 0xFF);
  EXPECT_EQ(copied->weights[2], 102);
  EXPECT_NE(dest->actorFlags & FACTOR_ANIMATED, 0u);
}

TEST_F(AnimTree, ALinkedResourceGoingLeavesStateNodesThatFadeAway) {
  CFAnimTreeActorResource* t = tree();
  auto* base = registered(new CFAnimationResource(0, crc("base")), "base");
  loadMeshes();
  clips();
  CFPackage* pb = loadActors("base", {{"base", actor(0, 1, {clip("jump", 0, 8)})}});
  // "jump" is not in the tree's own animation resource; it is found through this requirement,
  // which is what makes the unload below concern the tree.
  ASSERT_EQ(t->animationResource->fAddRequirement(base), 1);
  _TBAnimTreeNode* jump = t->AttachAnimationNode(nullptr, clipCrc("jump"), 1.0f, 0.0f, 0, -1);
  ASSERT_NE(jump, nullptr);
  unload(pb);
  // Unlike the loss of the tree's own clips, where names are held for rebinding, the node here
  // turns into a state node. Its id is the clip's crc, so it can still be asked for by that name.
  EXPECT_EQ(jump->type, BANIMTREENODE_STATE);
  EXPECT_EQ(jump->stateId, clipCrc("jump"));
  EXPECT_NE(jump->flags & BANIMTREEFLAG_TRANSIENT, 0);
}

}  // namespace

// The one-shot animation actions on plain props: "PlayAnimAdvanced" through
// the prop's animation player (the blend not below 0), "PlayAnimTreeAnim" at
// the root of the prop's animation tree, once or for ever; an actor without a
// tree, or a prop without an actor, plays nothing.
#include <gtest/gtest.h>

#include "actor/animqueue.h"
#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "game/script/actions/fAnimationActionVerbs.h"
#include "nodes/CFWorldNodeProp.h"
#include "tests/framework/actor_resource_fixture.h"

namespace {

using actres::actor;
using actres::clip;

// Clips are looked up by this checksum of their name; a segment carries the same value in its crc
// field.
unsigned int clipCrc(const char* name) { return bkStringCRC(name, 0); }

struct AnimActions : ActorResourceTest {
  void SetUp() override {
    ActorResourceTest::SetUp();
    prop = bkNew(0x100D) CFWorldNodeProp(FNODETYPE_PROP);
  }
  void TearDown() override {
    // The tests lend the prop its actor by plain assignment. The pointer is cleared first so that
    // the prop's destructor can't act on an actor it doesn't own.
    prop->actorResource = nullptr;
    delete prop;
    ActorResourceTest::TearDown();
  }
  CFAnimTreeActorResource* tree() {
    auto* t = registered(new CFAnimTreeActorResource(0, "hero", 8, FACTOR_MOVING_TRANSFORM), "meshes");
    t->SetAnimationResource(crc("anims"), crc("hero"), 0);
    return t;
  }
  CFAnimatingActorResource* animating() {
    auto* h = registered(new CFAnimatingActorResource(0, "hero", 4, FACTOR_MOVING_TRANSFORM), "meshes");
    h->SetAnimationResource(crc("anims"), crc("hero"), 0);
    return h;
  }
  // Called after the actor is created, since the load is what gives it its instance. The mesh
  // carries no clips of its own; they come from the second package.
  void load() {
    loadActors("meshes", {{"hero", actor(0, 1, {}, {"body", "motion", "arm"})}});
    loadActors("anims", {{"hero", actor(0, 1, {clip("walk", 0, 8), clip("run", 0, 4)})}});
  }
  // Runs the action on a parameter block, as a script would, and deletes the block afterwards. The
  // action returns 1 even when nothing plays, so a test has to look at the actor to see the
  // effect.
  void playTree(uint32_t anim, int loop) {
    auto* b = static_cast<CFPlayAnimTreeAnim*>(PbfPlayAnimTreeAnim());
    b->parameters.node.node = prop;
    b->parameters.animationCrc = anim;
    b->parameters.value = int8_t(loop);
    EXPECT_EQ(PlayAnimTreeAnim(b), 1);
    delete b;
  }
  CFWorldNodeProp* prop = nullptr;
};

TEST_F(AnimActions, PlayAnimTreeAnimAttachesAtTheRootOnceOrForEver) {
  CFAnimTreeActorResource* t = tree();
  load();
  ASSERT_NE(t->instance, nullptr);
  prop->actorResource = t;
  playTree(clipCrc("walk"), 0);
  _TBAnimTreeNode* once = t->instance->treeRoot->firstChild;
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->segment->crc, clipCrc("walk"));
  // A loop value of 0 becomes a count of one pass; a value of 1 becomes a negative count, which
  // means without end.
  EXPECT_EQ(once->loopCount, 1);
  EXPECT_EQ(once->flags & 0x80, 0x80);
  playTree(clipCrc("run"), 1);
  _TBAnimTreeNode* forever = nullptr;
  // The children may form a ring, so the walk ends at a null link or when the next child is the
  // first again. The segment is checked before use, as a child may have no clip.
  for (_TBAnimTreeNode* c = t->instance->treeRoot->firstChild; c; c = c->next) {
    if (c->segment && c->segment->crc == clipCrc("run")) forever = c;
    if (c->next == t->instance->treeRoot->firstChild) break;
  }
  ASSERT_NE(forever, nullptr);
  EXPECT_LT(forever->loopCount, 0);
}

TEST_F(AnimActions, AnActorWithoutATreeOrAPropWithoutAnActorPlaysNothingInATree) {
  CFAnimatingActorResource* h = animating();
  load();
  ASSERT_NE(h->instance, nullptr);
  playTree(clipCrc("walk"), 1);  // no actor
  prop->actorResource = h;
  playTree(clipCrc("walk"), 1);
  // This actor has clips and a queue and could play "walk", so 0 shows that the tree action does
  // not fall back to the queue.
  EXPECT_EQ(h->IsAnimPlaying(), 0);
}

TEST_F(AnimActions, PlayAnimAdvancedOnAPlainPropPlaysTheClipWithTheBlendNotBelowZero) {
  CFAnimatingActorResource* h = animating();
  load();
  prop->actorResource = h;
  prop->animationSlots = 4;
  // The block comes from the action's own factory and is filled in by hand. The action reads the
  // prop from it and hands the play to the prop's actor, whose current queue slot then shows the
  // result.
  auto* b = static_cast<CFPlayAnimAdvanced*>(PbfPlayAnimAdvanced());
  b->parameters.node.node = prop;
  b->parameters.animCrc = clipCrc("walk");
  b->parameters.loop = 1;
  b->parameters.animValue1 = 1.0f;
  b->parameters.animValue3 = -2.0f;  // a blend below 0: none
  EXPECT_EQ(PlayAnimAdvanced(b), 1);
  const _TBQueuedAnim& e = h->instance->queue[h->instance->currentSlot];
  ASSERT_EQ(e.inUse, 1);
  EXPECT_EQ(e.segment->crc, clipCrc("walk"));
  EXPECT_EQ(e.mode, BANIMMODE_NORMAL);
  EXPECT_NE(e.flags & BANIMQUEUE_LOOP, 0);
  delete b;
}

}  // namespace

// Simulation objects moved by the world: a teleport and an attachment push
// the new pose into the body, reattaching switches the simulation, and an
// attachment to a sub-node of a prop's actor follows an actor-node transform.
#include <cstring>

#include "display/gcDisplay.h"
#include "framework/CFActorNodeTransform.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "simnode_fixture.h"

namespace simnode {
namespace {

// Checks that moves made on the world side arrive where they should, using scripts loaded through
// SimNodeTest. Three tests place a box under a simulation node, change a transform or the parent,
// and then look at the body or at the simulations' body counts. The last test compares what an
// attachment follows for a prop and for a plain node, with and without a sub-node name.
tools::WorldSimBodyClass unitBox() {
  tools::WorldSimBodyClass c;
  return c;
}

tools::WorldNode propNode(const std::string& name, float x) {
  tools::WorldNode n;
  n.keyword = "prop";
  n.name = name;
  n.record.transformKind = 1;
  n.record.placement.position[0] = x;
  tools::WorldPropRecord prop;
  prop.levels = {{"crate", 0.0f}};
  n.own.advanced(tools::WorldAdvancedRecord{}).prop(prop, true);
  return n;
}

// Asks the body and not the node's transform, so a match shows that the pose went all the way into
// the simulation.
float bodyX(CFWorldNodeSimulationObject* o) {
  float p[4];
  bcBodyGetPosition(o->body, p, BBODYPOS_ORIGIN);
  return p[0];
}

TEST_F(SimNodeTest, ATeleportPutsTheBodyAtTheNewPlaceAtOnce) {
  tools::WorldNode physics = simulationNode("Physics");
  physics.children = {bodyNode("Box", unitBox(), 0, 3, 0)};
  ASSERT_TRUE(load({{physics}}));
  CFWorldNodeSimulationObject* o = object("Box");
  ASSERT_NE(o->nextTransform, nullptr);
  // Only the pending transform is written. The checks after Teleport see 4 in both the body and
  // the current transform, with no world update in between.
  o->nextTransform->position[0] = 4.0f;
  o->Teleport();
  EXPECT_FLOAT_EQ(bodyX(o), 4.0f);
  EXPECT_EQ(o->currentTransform->position[0], 4.0f);
}

TEST_F(SimNodeTest, ReattachingMovesTheBodyToTheNewParentsSimulation) {
  tools::WorldNode a = simulationNode("A");
  a.children = {bodyNode("Box", unitBox())};
  ASSERT_TRUE(load({{a, simulationNode("B")}}));
  CFWorldNodeSimulationObject* o = object("Box");
  EXPECT_EQ(o->simulationNode, simulation("A"));
  o->ReattachNode(simulation("B"), nullptr);
  EXPECT_EQ(o->simulationNode, simulation("B"));
  EXPECT_EQ(o->BodySimulation(), simulation("B")->Simulation());
  // Counting on both sides shows that the body was moved: had it merely been added to B, A would
  // still report 1.
  EXPECT_EQ(simulation("A")->bodyCount, 0);
  EXPECT_EQ(simulation("B")->bodyCount, 1);
}

TEST_F(SimNodeTest, AnAttachedObjectPushesItsNewPlaceIntoTheBody) {
  tools::WorldNode leader;
  leader.name = "Leader";
  leader.record.transformKind = 1;
  tools::WorldNode box = bodyNode("Box", unitBox());
  box.record.hasAttachment = true;
  box.record.attachment.target = "Leader";
  tools::WorldNode physics = simulationNode("Physics");
  physics.children = {box};
  ASSERT_TRUE(load({{leader, physics}}));
  CFWorldNodeSimulationObject* o = object("Box");
  ASSERT_NE(o->attachment, nullptr);
  ASSERT_NE(o->attachment->target, nullptr);
  // The leader is moved directly and the flip count raised, so the update runs under a different
  // count from the one at load. The box has no offset from its leader, so x = 6 is expected
  // unchanged.
  node("Leader")->currentTransform->position[0] = 6.0f;
  ++bFlipCount;
  o->UpdateAttachment();
  EXPECT_FLOAT_EQ(bodyX(o), 6.0f);
}

TEST_F(SimNodeTest, ASubNodeOfAPropIsFollowedThroughItsActor) {
  struct Case {
    const char* name;
    tools::WorldNode target;
    std::string subNode;
    bool actorNode;
  };
  tools::WorldNode plain;
  plain.name = "Target";
  plain.record.transformKind = 1;
  plain.record.placement.position[0] = 2.0f;
  const Case cases[] = {
      {"a prop's sub-node", propNode("Target", 2.0f), "hand", true},
      {"a prop itself", propNode("Target", 2.0f), "", false},
      {"a plain node's sub-node", plain, "hand", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldNode follower;
    follower.name = "Follower";
    follower.record.transformKind = 1;
    follower.record.hasAttachment = true;
    follower.record.attachment.target = "Target";
    follower.record.attachment.subNode = c.subNode;
    ASSERT_TRUE(load({{c.target, follower}}));
    CFWorldNode* f = node("Follower");
    CFWorldNode* t = node("Target");
    ASSERT_NE(f->attachment, nullptr);
    CFTransform* to = f->attachment->attachTo;
    ASSERT_NE(to, nullptr);
    // Without an actor node the attachment points straight at the target's current transform. A
    // separate transform is expected only when the target is a prop and a sub-node is named;
    // either condition alone is not enough.
    EXPECT_EQ(to != t->currentTransform, c.actorNode);
    if (c.actorNode) {
      // Comparing with the whole mask requires both top bits; a test for non-zero would pass with
      // one of them.
      EXPECT_EQ(to->flags & 0xC0000000u, 0xC0000000u);
      // The actor has no such node yet: the transform sits at the actor's placement, re-read every update.
      t->currentTransform->position[0] = 9.0f;
      ++bFlipCount;
      f->UpdateAttachment();
      // The prop was loaded at x = 2, so 9 can only come from reading its placement again after
      // the move.
      EXPECT_FLOAT_EQ(f->currentTransform->position[0], 9.0f);
    }
  }
}

}  // namespace
}  // namespace simnode

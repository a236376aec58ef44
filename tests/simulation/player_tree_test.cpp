// The third-person player's animation tree: its actor resource, made as the
// prop makes it, builds the "move" state with the class's idle, walk and
// run clips under it once the clips are in, and forgets them when they go.
#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "simulation/nodes/CECPlayerClasses.h"
#include "simulation/nodes/CFWorldNodePlayer3rdPerson.h"
#include "tests/framework/actor_resource_fixture.h"

namespace {

using actres::actor;
using actres::clip;

TEST_F(ActorResourceTest, TheThirdPersonPlayerBuildsItsTreeWhenTheClipsComeAndForgetsItWhenTheyGo) {
  auto* hero = static_cast<CFWorldNodePlayer3rdPerson*>(NodeFactory_CFWorldNodePlayer3rdPerson());
  ASSERT_NE(hero, nullptr);
  CFEntityClass* cls = EntityClassFactory_DefaultOrlixPlayer3rdPerson();
  TECDefaultOrlixPlayer3rdPersonParameters* values = CECDefaultOrlixPlayer3rdPerson::Of(cls);
  ASSERT_NE(values, nullptr);
  const char* names[8] = {"a", "idle", "b", "c", "d", "walk", "e", "run"};
  for (int i = 0; i < 8; ++i) values->animation[i] = bkStringCRC(names[i], 0);
  hero->CFWorldNode::entityClass = cls;
  hero->propFlags |= FPROP_USEANIMTREE;
  hero->animationSlots = 8;
  char name[] = "hero";
  CFActorResource* made = hero->CreateActorResource(0, name);
  auto* tree = static_cast<CFAnimTreeActorResource*>(made);  // an animation-tree prop with animation slots
  ASSERT_NE(tree, nullptr);
  hero->actorResource = made;
  made->AddRef();  // one reference for the node, one for the fixture
  registered(tree, "meshes");
  tree->SetAnimationResource(crc("anims"), crc("hero"), 0);
  loadActors("meshes", {{"hero", actor(0, 1, {})}});
  EXPECT_EQ(hero->stateNode, nullptr);  // no clips yet
  CFPackage* clips =
      loadActors("anims", {{"hero", actor(0, 1, {clip("idle", 0, 8), clip("walk", 0, 8), clip("run", 0, 4)})}});
  ASSERT_NE(hero->stateNode, nullptr);
  EXPECT_EQ(hero->stateNode->stateId, bkStringCRC("move", 0));
  const std::pair<_TBAnimTreeNode*, const char*> played[] = {
      {hero->idleNode, "idle"}, {hero->walkNode, "walk"}, {hero->runNode, "run"}};
  for (const auto& [node, clipName] : played) {
    SCOPED_TRACE(clipName);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent, hero->stateNode);
    ASSERT_NE(node->segment, nullptr);
    EXPECT_EQ(node->segment->crc, bkStringCRC(clipName, 0));
  }
  unload(clips);
  EXPECT_EQ(hero->stateNode, nullptr);
  EXPECT_EQ(hero->idleNode, nullptr);
  EXPECT_EQ(hero->walkNode, nullptr);
  EXPECT_EQ(hero->runNode, nullptr);
  delete hero;
}

}  // namespace

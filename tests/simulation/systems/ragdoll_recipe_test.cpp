// The demo disc's rag doll as the tools build it: its simulation data makes
// a biped whose every member follows the actor node of its own name, and
// each joint joins the bodies of a node and its parent in the actor's tree.
#include <gtest/gtest.h>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "simulation/body.h"
#include "simulation/constraints/joint.h"
#include "simulation/systems/biped.h"
#include "tests/actor/anim_fixture.h"
#include "tests/simulation/systems/system_fixture.h"
#include "tools/name_crc.h"
#include "tools/ragdoll_recipe.h"

namespace {

struct RagdollRecipe : AnimTest {};

_TBActorNodeInstance* nodeOf(const _TBBody* b) {
  return b->actorCoupling ? b->actorCoupling->nodes[0] : nullptr;
}

TEST_F(RagdollRecipe, ABipedFittedToTheActorsTree) {
  _TBActor* actor = load(tools::ragdollActor());
  ASSERT_NE(actor, nullptr);
  _TBActorInstance* instance = instanceOf(actor);
  ASSERT_NE(instance, nullptr);
  systemtest::DataPtr data = systemtest::decode(tools::ragdollData());
  ASSERT_NE(data, nullptr);
  systemtest::Scene scene;
  _TBSimulationSystem* doll =
      bcSystemCreate(nullptr, data.get(), BSYSFLAG_MEMBERMODE, 1.0f, instance, 0, nullptr, 1.0f);
  ASSERT_NE(doll, nullptr);
  scene.systems.push_back(doll);
  EXPECT_EQ(doll->kind, BSYSKIND_BIPED);
  const std::vector<tools::RagdollPart>& parts = tools::ragdollParts();
  ASSERT_EQ(doll->bodyCount, int(parts.size()));
  ASSERT_EQ(doll->jointCount, int(parts.size()) - 1);
  ASSERT_GE(doll->jointCount, 9) << "a biped's skeleton";
  for (int i = 0; i < doll->bodyCount; ++i) {
    SCOPED_TRACE(parts[size_t(i)].node);
    _TBActorNodeInstance* n = nodeOf(doll->bodies[i]);
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->actorNode, nullptr);
    EXPECT_EQ(n->actorNode->crc, tools::nameCrc(parts[size_t(i)].node));
  }
  EXPECT_EQ(doll->leadBody, doll->bodies[0]) << "the pelvis leads";
  for (int j = 0; j < doll->jointCount; ++j) {
    SCOPED_TRACE(j);
    const _TBJoint* joint = doll->joints[j];
    ASSERT_NE(joint->bodyA, nullptr);
    ASSERT_NE(joint->bodyB, nullptr);
    EXPECT_EQ(nodeOf(joint->bodyB)->parent, nodeOf(joint->bodyA));
  }
}

}  // namespace

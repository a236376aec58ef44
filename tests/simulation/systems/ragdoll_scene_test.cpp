// A nine-joint rag doll from simulation data, posed by an actor made with the
// ACTR writer: it falls onto a floor, comes to lie still and, once its timer
// runs out, hands the actor back to the animation with its get-up segment.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actor/actorinstance.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "simulation/systems/biped.h"
#include "tests/actor/anim_fixture.h"
#include "tests/simulation/sim_fixtures.h"
#include "tests/simulation/systems/system_fixture.h"

namespace {

constexpr float kStep = 1.0f / 60;

// A floor that does not bounce: no restitution, some friction; contacts solved as rows (method 4).
_TBMaterialPair gDeadMaterial[1] = {{0.0f, 0.8f, 0.1f, 0.6f, 500.0f, 0.0f}};

struct RagdollScene : AnimTest {};

TEST_F(RagdollScene, FallsLiesStillAndQueuesItsGetUp) {
  // Ten nodes under a root, one per body; one clip to get up with.
  tools::ActrActor recipe;
  tools::ActrNode root = actorfix::node("n0");
  for (int i = 1; i < 10; ++i) root.children.push_back(actorfix::node(("n" + std::to_string(i)).c_str()));
  recipe.roots.push_back(root);
  recipe.segments.push_back(animfix::clip("getup", 0, 10, 10));
  _TBActor* actor = load(recipe);
  ASSERT_NE(actor, nullptr);
  _TBActorInstance* instance = instanceOf(actor);
  ASSERT_NE(instance, nullptr);
  _TBActorAnimSegment* getUp = baFindAnimSegmentByCRC(actor, tools::nameCrc("getup"));
  ASSERT_NE(getUp, nullptr);

  tools::SimdData d = systemtest::chain(10);
  d.systemType = 1;
  for (int i = 1; i <= 10; ++i) d.bodies[size_t(i)].nodeCRC[0] = tools::nameCrc("n" + std::to_string(i - 1));
  systemtest::DataPtr data = systemtest::decode(d);
  ASSERT_NE(data, nullptr);

  systemtest::Scene scene;
  bcSimulationDelete(scene.sim);
  // Never asleep: the get-up check runs only while the lead body is awake.
  scene.sim = bcSimulationCreate(nullptr, 64, BSIMCREATE_NEVERSLEEP, gDeadMaterial, 1, 0, 32, nullptr, 64, 16);
  bcSimulationSetMethod(scene.sim, EBSimulationMethodType(4), 1, 0, 0, kStep);
  _TBCollisionPlane floor = {{0, 1, 0}, 0};
  _TBBody* ground = simtest::bodyOf(simtest::geometryOf(BBODYTYPE_PLANE, &floor, 0), nullptr, nullptr, 0);
  bcSimulationAddBody(scene.sim, ground, nullptr, nullptr);
  auto* doll = static_cast<_TBBiped*>(
      bcSystemCreate(nullptr, data.get(), BSYSFLAG_MEMBERMODE, 1.0f, instance, 0, nullptr, 1.0f));
  ASSERT_NE(doll, nullptr);
  scene.systems.push_back(doll);
  ASSERT_EQ(doll->kind, BSYSKIND_BIPED);
  ASSERT_EQ(doll->jointCount, 9);
  bcSimulationAddSystem(scene.sim, doll, nullptr, nullptr);
  ASSERT_EQ(doll->animType, BSYSANIM_SIMULATED);

  // Lying flat and low, after three seconds.
  _TBBipedGetUpParams params = {0.75f, 1.5707964f, getUp, getUp, 1024};
  doll->getUpParams = &params;
  doll->getUpTimer = 3.0f;
  doll->getUpState = 1;
  // The pose of the last frame before the get-up, which hands the bodies to the animation.
  float height[10] = {}, speed[10] = {};
  int frame = 0;
  for (; frame < 600 && doll->getUpState == 1; ++frame) {
    for (int i = 0; i < 10; ++i) {
      height[i] = doll->bodies[i]->position[1];
      speed[i] = std::sqrt(bmVanillaVectorSquaredLen(doll->bodies[i]->velocity));
    }
    bcSimulationStep(scene.sim, kStep, 0x400002, 4, 0);
  }
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(height[i], 0.25f) << "on the floor";
    EXPECT_LT(height[i], 0.6f) << "fallen from 5";
    EXPECT_LT(speed[i], 0.5f) << "lying still";
  }
  EXPECT_EQ(doll->getUpState, BBIPED_GETTINGUP);
  EXPECT_GE(frame, 180) << "not before the timer ran out";
  EXPECT_EQ(doll->animType, BSYSANIM_ANIMATED) << "handed back to the animation";
  EXPECT_EQ(instance->queue[instance->currentSlot].segment, getUp);
  EXPECT_EQ(instance->queue[instance->currentSlot].callback, bBipedGotUpCallback);
  EXPECT_EQ(instance->queue[instance->currentSlot].context, doll);

  bcBodyDelete(ground, 1);
}

}  // namespace

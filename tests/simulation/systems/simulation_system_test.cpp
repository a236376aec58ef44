// Simulation systems: building from data, joining and leaving a simulation,
// deletion, the queries, and the per-sub-step update.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/heap.h"
#include "simulation/body_actor.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation_phases.h"
#include "simulation/systems/body_controller.h"
#include "tests/simulation/systems/system_fixture.h"
#include "tools/name_crc.h"

namespace {

using systemtest::decode;
using systemtest::Scene;

constexpr int kMembers = BSYSFLAG_MEMBERMODE;

bool ringHolds(_TBSimulation* sim, const _TBSimulationSystem* s) {
  for (auto* p = static_cast<_TBSimulationSystem*>(sim->systemList->next); static_cast<void*>(p) != sim->systemList;
       p = p->next)
    if (p == s) return true;
  return false;
}

TEST(SimulationSystem, BaseRecord) {
  _TBSimulationSystem* s = bSimulationSystemCreate(nullptr, BSYSKIND_RIGID, 0, 40, 3, 2, 1, 0x8);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, BSYSKIND_RIGID);
  EXPECT_EQ(s->flags, 0x8u);
  EXPECT_EQ(s->simulation, nullptr);
  EXPECT_EQ(s->animType, BSYSANIM_SIMULATED);
  EXPECT_FLOAT_EQ(s->scale, 1.0f);
  EXPECT_FLOAT_EQ(s->animBodyMassMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(s->position[3], 1.0f);
  EXPECT_FLOAT_EQ(s->orientation[3], 1.0f);
  EXPECT_EQ(s->rootBody, nullptr);
  EXPECT_EQ(s->leadBody, nullptr);
  // The three arrays are pointer-wide slots, one after another.
  EXPECT_EQ(reinterpret_cast<char*>(s->joints) - reinterpret_cast<char*>(s->bodies), 3 * int(sizeof(void*)));
  EXPECT_EQ(reinterpret_cast<char*>(s->controllers) - reinterpret_cast<char*>(s->joints), 2 * int(sizeof(void*)));
  EXPECT_GE(bkHeapGetBlockSize(s->bodies), 6 * int(sizeof(void*)));
  ASSERT_NE(s->kindData, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s->kindData) % 16, 0u);
  ASSERT_NE(s->systemNode, nullptr);
  EXPECT_EQ(s->systemNode->flags & 0x1041u, 0x1041u);
  EXPECT_EQ(s->systemNode->memberGroups & 8u, 8u);
  bcSystemDelete(s);

  _TBSimulationSystem mine;
  ASSERT_EQ(bSimulationSystemCreate(&mine, BSYSKIND_RIGID, 0, 0, 0, 0, 0, 0), &mine);
  EXPECT_EQ(mine.flags, BSYSFLAG_CALLERSTORAGE);
  bcSystemDelete(&mine);
  EXPECT_EQ(mine.flags, BSYSFLAG_CALLERSTORAGE | BSYSFLAG_DELETED);
}

TEST(SimulationSystem, BuildsTheVehicle) {
  systemtest::DataPtr d = decode(simdtest::vehicle());
  ASSERT_NE(d, nullptr);
  Scene scene;
  _TBSimulationSystem* s = scene.build(d.get(), kMembers, 1, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, BSYSKIND_RIGID);
  ASSERT_EQ(s->bodyCount, 5);
  ASSERT_EQ(s->jointCount, 4);
  ASSERT_EQ(s->controllerCount, 4);
  EXPECT_EQ(s->flags & BSYSFLAG_MODES, BSYSFLAG_MEMBERMODE);
  EXPECT_EQ(s->leadBody, s->bodies[0]);
  EXPECT_EQ(bcSystemGetBody(s, 0xC4A5515), s->bodies[0]);
  EXPECT_EQ(bcSystemGetBody(s, 0x1002), s->bodies[3]);
  EXPECT_EQ(bcSystemGetBody(s, 0x9999), nullptr);
  EXPECT_EQ(bcSystemGetController(s, 0x6EA6B0C5), s->controllers[0]);
  for (int i = 0; i < s->bodyCount; ++i) {
    _TBBody* b = s->bodies[i];
    EXPECT_EQ(b->system, s) << i;
    EXPECT_EQ(b->systemKind, BSYSKIND_RIGID) << i;
    EXPECT_EQ(b->flags & (BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY | BBODYFLAG_SYSTEMBODY), 0x18001u) << i;
  }
  for (int w = 1; w <= 4; ++w) EXPECT_EQ(s->bodies[w]->axleBody, w <= 2 ? nullptr : s->bodies[0]) << w;
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(s->joints[j]->type, BJOINT_WHEEL);
    EXPECT_EQ(s->joints[j]->bodyA, s->bodies[0]);
    EXPECT_EQ(s->joints[j]->bodyB, s->bodies[1 + j]);
    EXPECT_EQ(s->joints[j]->systemKind, BSYSKIND_RIGID);
    EXPECT_EQ(s->joints[j]->orderKey, j);
  }
  EXPECT_EQ(s->controllers[3], nullptr);  // type 7 builds nothing
}

TEST(SimulationSystem, JoinsAndLeavesASimulation) {
  systemtest::DataPtr d = decode(simdtest::vehicle());
  Scene scene;
  _TBSimulationSystem* s = scene.build(d.get(), kMembers);
  const int bodies = scene.sim->bodyCount;
  bcSimulationAddSystem(scene.sim, s, nullptr, nullptr);
  EXPECT_EQ(s->simulation, scene.sim);
  EXPECT_EQ(scene.sim->systemCount, 1);
  EXPECT_TRUE(ringHolds(scene.sim, s));
  EXPECT_EQ(scene.sim->bodyCount, bodies + 5);
  EXPECT_EQ(scene.sim->jointCount, 4 * 3);  // three sub-joints per wheel joint
  EXPECT_EQ(s->systemNode->space, scene.sim->space);
  EXPECT_EQ(s->physicalNode->space, scene.sim->space);
  EXPECT_EQ(s->animatedNode->space, nullptr);  // no animation-driven member
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->bodies[i]->collisionNode->parent, s->physicalNode) << i;
  EXPECT_NE(s->bodies[0]->flags & 0x4000000u, 0u);

  bcSimulationRemoveSystem(scene.sim, s);
  EXPECT_EQ(s->simulation, nullptr);
  EXPECT_EQ(scene.sim->systemCount, 0);
  EXPECT_FALSE(ringHolds(scene.sim, s));
  EXPECT_EQ(scene.sim->bodyCount, bodies);
  EXPECT_EQ(scene.sim->jointCount, 0);
  EXPECT_EQ(s->systemNode->space, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->bodies[i]->simulation, nullptr);

  // In again, then deleted while in: deletion takes it out first.
  bcSimulationAddSystem(scene.sim, s, nullptr, nullptr);
  scene.systems.clear();
  bcSystemDelete(s);
  EXPECT_EQ(scene.sim->systemCount, 0);
  EXPECT_EQ(scene.sim->bodyCount, bodies);
  EXPECT_EQ(scene.sim->jointCount, 0);
}

TEST(SimulationSystem, DeletingTheSimulationDeletesItsSystems) {
  systemtest::DataPtr d = decode(simdtest::vehicle());
  _TBSimulation* sim = bcSimulationCreate(nullptr, 16, 0, nullptr, 0, 0, 16, nullptr, 0, 8);
  _TBSimulationSystem mine;
  bcSimulationAddSystem(sim, bcSystemCreate(&mine, d.get(), kMembers, 1, nullptr, 0, nullptr, 1), nullptr, nullptr);
  bcSimulationAddSystem(sim, bcSystemCreate(nullptr, d.get(), kMembers, 1, nullptr, 0, nullptr, 1), nullptr, nullptr);
  EXPECT_EQ(sim->systemCount, 2);
  bcSimulationDelete(sim);  // the heap one is freed (the leak check sees it), the caller's is marked
  EXPECT_NE(mine.flags & BSYSFLAG_DELETED, 0u);
}

}  // namespace

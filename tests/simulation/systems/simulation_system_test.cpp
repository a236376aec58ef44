// Simulation systems: building from data, joining and leaving a simulation,
// deletion, the queries, and the per-sub-step update.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "kernel/heap.h"
#include "kernel/maths/vector.h"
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

// The usual build flag here. BSYSFLAG_MODES is the mask over this bit and the other mode, so a
// system built with kMembers has exactly one of the two set.
constexpr int kMembers = BSYSFLAG_MEMBERMODE;

// The list is a ring closed by the head in the simulation. The walk starts behind the head and
// ends on meeting it again, so an empty ring gives false at once. The head is compared only as an
// address and is never read as a system.
bool ringHolds(_TBSimulation* sim, const _TBSimulationSystem* s) {
  for (auto* p = static_cast<_TBSimulationSystem*>(sim->systemList->next); static_cast<void*>(p) != sim->systemList;
       p = p->next)
    if (p == s) return true;
  return false;
}

TEST(SimulationSystem, BaseRecord) {
  // The null asks for heap storage. After the kind come a record size of 0, 40 for the kind data,
  // then 3 bodies, 2 joints and 1 controller. The three counts differ so that a mix-up between the
  // arrays shows in the distances measured below.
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
  // The arrays share one heap block that starts at the bodies: 3 + 2 + 1 = 6 slots. The block may
  // be larger than that, hence the lower bound.
  EXPECT_GE(bkHeapGetBlockSize(s->bodies), 6 * int(sizeof(void*)));
  ASSERT_NE(s->kindData, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s->kindData) % 16, 0u);
  ASSERT_NE(s->systemNode, nullptr);
  // Masked before comparing, so all the named bits must be set while other node flags stay free to
  // differ.
  EXPECT_EQ(s->systemNode->flags & 0x1041u, 0x1041u);
  EXPECT_EQ(s->systemNode->memberGroups & 8u, 8u);
  bcSystemDelete(s);

  // With storage from the caller, creation returns that same pointer and adds
  // BSYSFLAG_CALLERSTORAGE by itself, although the flags passed are 0. Deletion then marks the
  // record instead of freeing it, which is why its flags can still be read afterwards.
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
  // Counts the slots, not the controllers built: the fourth slot is empty but still included, so
  // code that walks the array has to expect a null.
  ASSERT_EQ(s->controllerCount, 4);
  EXPECT_EQ(s->flags & BSYSFLAG_MODES, BSYSFLAG_MEMBERMODE);
  EXPECT_EQ(s->leadBody, s->bodies[0]);
  EXPECT_EQ(bcSystemGetBody(s, 0xC4A5515), s->bodies[0]);
  EXPECT_EQ(bcSystemGetBody(s, 0x1002), s->bodies[3]);
  // A key that no member has gives null, not a default member.
  EXPECT_EQ(bcSystemGetBody(s, 0x9999), nullptr);
  EXPECT_EQ(bcSystemGetController(s, 0x6EA6B0C5), s->controllers[0]);
  for (int i = 0; i < s->bodyCount; ++i) {
    _TBBody* b = s->bodies[i];
    EXPECT_EQ(b->system, s) << i;
    EXPECT_EQ(b->systemKind, BSYSKIND_RIGID) << i;
    // 0x18001 has three bits, one for each flag in the mask, so a member lacking any of them
    // fails.
    EXPECT_EQ(b->flags & (BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY | BBODYFLAG_SYSTEMBODY), 0x18001u) << i;
  }
  // Members 1 and 2 hang on the joints that the steering controller names, which clears their axle
  // body. Members 3 and 4 keep member 0 as theirs.
  for (int w = 1; w <= 4; ++w) EXPECT_EQ(s->bodies[w]->axleBody, w <= 2 ? nullptr : s->bodies[0]) << w;
  // Joint j ties member 0 to member 1 + j, and its order key is its place in the data: joint 2
  // joins members 0 and 3 with key 2.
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
  // Taken before the system joins, so that the checks below count only what the system adds or
  // takes away, whatever the scene's simulation already holds.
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
  // Each member's collision node hangs under the system's physical node, which is itself in the
  // simulation's space, not directly in that space.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->bodies[i]->collisionNode->parent, s->physicalNode) << i;
  EXPECT_NE(s->bodies[0]->flags & 0x4000000u, 0u);

  bcSimulationRemoveSystem(scene.sim, s);
  EXPECT_EQ(s->simulation, nullptr);
  EXPECT_EQ(scene.sim->systemCount, 0);
  EXPECT_FALSE(ringHolds(scene.sim, s));
  EXPECT_EQ(scene.sim->bodyCount, bodies);
  EXPECT_EQ(scene.sim->jointCount, 0);
  EXPECT_EQ(s->systemNode->space, nullptr);
  // Leaving only detaches the members. They still belong to the system, so it can join again below
  // without being rebuilt.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->bodies[i]->simulation, nullptr);

  // In again, then deleted while in: deletion takes it out first.
  bcSimulationAddSystem(scene.sim, s, nullptr, nullptr);
  // The scene must forget the system before it is deleted by hand on the next line, or its list
  // would keep a dangling pointer.
  scene.systems.clear();
  bcSystemDelete(s);
  EXPECT_EQ(scene.sim->systemCount, 0);
  EXPECT_EQ(scene.sim->bodyCount, bodies);
  EXPECT_EQ(scene.sim->jointCount, 0);
}

TEST(SimulationSystem, DeletingTheSimulationDeletesItsSystems) {
  systemtest::DataPtr d = decode(simdtest::vehicle());
  _TBSimulation* sim = bcSimulationCreate(nullptr, 16, 0, nullptr, 0, 0, 16, nullptr, 0, 8);
  // One system lives in this local record and the other on the heap, so a single deletion of the
  // simulation goes through both ways of disposing of a system.
  _TBSimulationSystem mine;
  bcSimulationAddSystem(sim, bcSystemCreate(&mine, d.get(), kMembers, 1, nullptr, 0, nullptr, 1), nullptr, nullptr);
  // The pointer is not kept, so from here on only the simulation can reach this system and free
  // it.
  bcSimulationAddSystem(sim, bcSystemCreate(nullptr, d.get(), kMembers, 1, nullptr, 0, nullptr, 1), nullptr, nullptr);
  EXPECT_EQ(sim->systemCount, 2);
  bcSimulationDelete(sim);  // the heap one is freed (the leak check sees it), the caller's is marked
  // The record is a local of the test, so it can still be read after the simulation that held it
  // is gone.
  EXPECT_NE(mine.flags & BSYSFLAG_DELETED, 0u);
}

// The edge cases of building, one row each.
TEST(SimulationSystem, BuildingEdgeCases) {
  // Each row edits a fresh copy of the vehicle, builds it with the row's flags and hands the
  // result to its check. An ASSERT inside a check leaves only that lambda, so the rows after it
  // still run.
  struct Case {
    const char* name;
    std::function<void(tools::SimdData&)> recipe;
    int flags;
    std::function<void(_TBSimulationSystem*)> check;
  };
  const Case cases[] = {
      {"one body record: no members, no member nodes, no root body, neither mode",
       [](tools::SimdData& d) {
         // Record 0 is not a member: record 1 becomes member 0, and so on. One record therefore
         // leaves no members. The joints and controllers go as well, because they would name
         // bodies that are no longer there.
         d.bodies.resize(1);
         d.joints.clear();
         d.controllers.clear();
       },
       BSYSFLAG_MODES,
       [](_TBSimulationSystem* s) {
         EXPECT_EQ(s->bodyCount, 0);
         EXPECT_EQ(s->animatedNode, nullptr);
         EXPECT_EQ(s->physicalNode, nullptr);
         EXPECT_EQ(s->rootBody, nullptr);
         EXPECT_EQ(s->flags & BSYSFLAG_MODES, 0u);
         // Asking for a mode later does not help either: with neither members nor a root body, the
         // system refuses both bits.
         bcSystemSetFlags(s, BSYSFLAG_MODES, BSYSFLAG_MEMBERMODE);
         EXPECT_EQ(s->flags & BSYSFLAG_MODES, 0u);
       }},
      {"body flag 0x1 early makes every later body non-dynamic",
       [](tools::SimdData& d) { d.bodies[2].flags = 0x1; }, kMembers,
       [](_TBSimulationSystem* s) {
         // Record 2 is member 1. Member 0 comes from the record before it and stays dynamic, while
         // members 1 to 4 lose the flag, although only record 2 carries 0x1.
         EXPECT_NE(s->bodies[0]->flags & BBODYFLAG_DYNAMIC, 0u);
         for (int i = 1; i < 5; ++i) EXPECT_EQ(s->bodies[i]->flags & BBODYFLAG_DYNAMIC, 0u) << i;
       }},
      {"system flag 0x20 makes every joint fixed",
       [](tools::SimdData&) {}, kMembers | BSYSFLAG_FIXJOINTS,
       [](_TBSimulationSystem* s) {
         for (int j = 0; j < s->jointCount; ++j) EXPECT_EQ(s->joints[j]->type, BJOINT_FIXED) << j;
         // Not marked as made fixed by the data: they switch like any joint.
         for (int j = 0; j < s->jointCount; ++j) EXPECT_EQ(s->joints[j]->flags & BJOINTFLAG_SYSTEMFIXED, 0u) << j;
       }},
      {"with data flag 0x2: the root body from record 0, joint record 2 names member 0",
       [](tools::SimdData& d) {
         d.flags = 0x2;
         // With the root body in use, two records stand ahead of the members instead of one. The
         // extra record moves the old ones up by one and keeps the member count at 5.
         d.bodies.insert(d.bodies.begin() + 1, tools::SimdBody{});
         d.bodies[0].position = {0, 2, 0, 1};
         // The joints' body numbers have to follow the shifted records: member 0 is now called 2,
         // and the second body of each joint moves up by one.
         for (tools::SimdJoint& j : d.joints) j.bodyA = 2, j.bodyB += 1;
         d.joints[0] = {};
         d.controllers.clear();
       },
       BSYSFLAG_MODES,
       [](_TBSimulationSystem* s) {
         ASSERT_NE(s->rootBody, nullptr);
         // The root body takes the lead here. Without one, as in the plain vehicle, member 0
         // leads.
         EXPECT_EQ(s->leadBody, s->rootBody);
         EXPECT_FLOAT_EQ(s->rootBodyOffset[1], 2.0f);
         EXPECT_FLOAT_EQ(s->rootBody->geometry->mass, 3.0f);  // the mass multiplier itself
         EXPECT_EQ(s->bodyCount, 5);
         // Both requested modes survive because this system has a root body as well as members;
         // compare the first row, which has neither and keeps no mode.
         EXPECT_EQ(s->flags & BSYSFLAG_MODES, BSYSFLAG_MODES);
         for (int j = 0; j < s->jointCount; ++j) EXPECT_EQ(s->joints[j]->bodyA, s->bodies[0]) << j;
         EXPECT_EQ(s->joints[0]->bodyB, s->bodies[1]);
       }},
      {"mass multiplier on shapes without flag 0x4, stored mass with it",
       [](tools::SimdData& d) { d.shapes[1].flags = 0x4; }, kMembers,
       [](_TBSimulationSystem* s) {
         // The rows are built with a mass multiplier of 3, so 300 stands for a stored mass of 100.
         // The second shape carries flag 0x4 and keeps its 10, where multiplying would have given
         // 30.
         EXPECT_FLOAT_EQ(s->bodies[0]->geometry->mass, 300.0f);
         EXPECT_FLOAT_EQ(s->bodies[1]->geometry->mass, 10.0f);
       }},
      {"ignored-group bytes and the centre-of-mass offset",
       [](tools::SimdData& d) {
         d.bodies[1].ignoredGroups = {1, 0, 0, 0, 0, 7};
         d.bodies[1].centreOfMass = {0, -0.5f, 0, 1};
       },
       kMembers,
       [](_TBSimulationSystem* s) {
         // Byte k, when not zero, sets bit k: bytes 0 and 5 give 0x1 + 0x20 = 0x21. The 7 shows
         // that the size of a byte does not matter, only that it is not zero.
         EXPECT_EQ(s->bodies[0]->collisionNode->ignoredGroups & 0x3Fu, 0x21u);
         EXPECT_NEAR(s->bodies[0]->position[1], 0.5f, 1e-5f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so that one row's edits cannot leak into the next.
    tools::SimdData recipe = simdtest::vehicle();
    c.recipe(recipe);
    systemtest::DataPtr d = decode(recipe);
    ASSERT_NE(d, nullptr);
    Scene scene;
    // All rows use the multiplier 3; it matters only to the rows that look at a mass.
    _TBSimulationSystem* s = scene.build(d.get(), c.flags, 3.0f);
    ASSERT_NE(s, nullptr);
    c.check(s);
  }
}

// Building never writes into the data: two systems from one resource are alike, and the second built without
// flag 0x20 keeps the stored joint types.
TEST(SimulationSystem, TwoSystemsFromOneResource) {
  systemtest::DataPtr d = decode(simdtest::vehicle());
  // Copies of the four record arrays from before any build, compared byte by byte at the end.
  const std::vector<_TBSimulationShapeRecord> shapes = d->shapes;
  const std::vector<_TBSimulationBodyRecord> bodies = d->bodies;
  const std::vector<_TBSimulationJointRecord> joints = d->joints;
  const std::vector<_TBSimulationControllerRecord> controllers = d->controllers;
  Scene scene;
  // Built first on purpose: if fixing the joints changed the records, the two systems built after
  // it would come out with fixed joints too.
  _TBSimulationSystem* fixed = scene.build(d.get(), kMembers | BSYSFLAG_FIXJOINTS);
  _TBSimulationSystem* a = scene.build(d.get(), kMembers);
  _TBSimulationSystem* b = scene.build(d.get(), kMembers);
  ASSERT_TRUE(fixed && a && b);
  EXPECT_EQ(fixed->joints[0]->type, BJOINT_FIXED);
  ASSERT_EQ(a->bodyCount, b->bodyCount);
  for (int i = 0; i < a->bodyCount; ++i) {
    // Compared bit for bit, without a tolerance: the same records put through the same steps must
    // give identical floats. The 16 bytes are the four components.
    EXPECT_EQ(std::memcmp(a->bodies[i]->position, b->bodies[i]->position, 16), 0) << i;
    EXPECT_EQ(a->bodies[i]->flags, b->bodies[i]->flags) << i;
    EXPECT_EQ(a->bodies[i]->geometry->mass, b->bodies[i]->geometry->mass) << i;
    EXPECT_EQ(std::memcmp(a->bodies[i]->geometry->inertia, b->bodies[i]->geometry->inertia, 64), 0) << i;
  }
  for (int j = 0; j < a->jointCount; ++j) {
    EXPECT_EQ(a->joints[j]->type, BJOINT_WHEEL) << j;
    EXPECT_EQ(std::memcmp(a->joints[j]->anchorA, b->joints[j]->anchorA, 16), 0) << j;
    EXPECT_EQ(a->joints[j]->flags, b->joints[j]->flags) << j;
  }
  EXPECT_EQ(a->controllers[0]->params.gearbox.flags, b->controllers[0]->params.gearbox.flags);
  EXPECT_NE(a->controllers[0]->params.gearbox.torque, b->controllers[0]->params.gearbox.torque);  // each its own
  // The sizes are compared first, because memcmp reads x's length from both arrays. The x[0]
  // inside sizeof is not evaluated, so an empty array is no problem.
  auto same = [](const auto& x, const auto& y) {
    return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof x[0]) == 0;
  };
  EXPECT_TRUE(same(shapes, d->shapes));
  EXPECT_TRUE(same(bodies, d->bodies));
  EXPECT_TRUE(same(joints, d->joints));
  EXPECT_TRUE(same(controllers, d->controllers));
}

// The controllers the data builds: the gearbox's pair flags and its own 13-key torque graph at the stored
// scale, controller body numbers one lower (0 stays 0), steering entries that name wheel joints clearing their
// wheels' axle bodies, and the empty slot of a type-7 record that every operation passes over.
TEST(SimulationSystem, ControllersFromData) {
  tools::SimdData recipe = simdtest::vehicle();
  recipe.controllers[2].body = 0;       // 0 stays member 0
  // Number 3 stands for member 2, by the rule of one lower.
  recipe.controllers[2].brake.referenceBody = 3;
  // With keys of their own on these two controllers, only the type-7 record is left with key 0,
  // which the lookup of key 0 near the end relies on.
  recipe.controllers[1].key = 0x5733;
  recipe.controllers[2].key = 0xB4A3;
  systemtest::DataPtr d = decode(recipe);
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  ASSERT_NE(s, nullptr);
  const _TBBodyController* gearbox = s->controllers[0];
  ASSERT_NE(gearbox, nullptr);
  EXPECT_EQ(gearbox->type, BCONTROLLER_GEARBOX);
  // Compared whole: the gearbox is active from the start and owns its graph, so the graph goes
  // with the controller and not with the data.
  EXPECT_EQ(gearbox->flags, BCONTROLLERFLAG_ACTIVE | BCONTROLLERFLAG_OWNSGRAPHS);
  EXPECT_EQ(gearbox->body, s->bodies[0]);
  // A reference into the live controller, so the scale read at the end of the test shows the
  // change made there.
  const _TBBodyGearBoxControl& g = gearbox->params.gearbox;
  EXPECT_EQ(g.flags & (BGEARBOX_FRONTPAIR | BGEARBOX_REARPAIR), BGEARBOX_FRONTPAIR | BGEARBOX_REARPAIR);
  ASSERT_NE(g.torque, nullptr);
  EXPECT_EQ(g.torque->count, 13);
  EXPECT_FLOAT_EQ(g.torque->scale, 0.5f);
  EXPECT_FLOAT_EQ(bcControlGraphGetValue(g.torque, 4500, 1), 275.0f);
  EXPECT_FLOAT_EQ(bcControlGraphGetValue(g.torque, 100000, 1), 0.0f);
  // The driven bodies are members 3 and 4, the two whose joints the steering does not name.
  EXPECT_EQ(g.bodyCount, 2);
  EXPECT_EQ(g.bodies[0], s->bodies[3]);
  EXPECT_EQ(g.bodies[1], s->bodies[4]);
  EXPECT_EQ(g.gears, 3);
  EXPECT_FLOAT_EQ(g.ratios[2], 1.78f);

  const _TBBodySteeringControl& st = s->controllers[1]->params.steering;
  // Both steering entries were resolved to joints, so they are stored as joints and the list of
  // bodies stays empty.
  EXPECT_EQ(st.jointCount, 2);
  EXPECT_EQ(st.joints[0], s->joints[0]);
  EXPECT_EQ(st.joints[1], s->joints[1]);
  EXPECT_EQ(st.bodyCount, 0);
  EXPECT_EQ(s->bodies[1]->axleBody, nullptr);
  EXPECT_EQ(s->bodies[2]->axleBody, nullptr);
  EXPECT_EQ(s->bodies[3]->axleBody, s->bodies[0]);  // driven and braked wheels keep theirs
  EXPECT_FLOAT_EQ(st.anglePerInput, 0.5f);

  const _TBBodyController* brake = s->controllers[2];
  // Number 0 would become -1 if it were simply lowered by one; it is held at member 0 instead.
  EXPECT_EQ(brake->body, s->bodies[0]);
  EXPECT_EQ(brake->params.brake.reference, s->bodies[2]);
  EXPECT_EQ(brake->params.brake.bodyCount, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(brake->params.brake.bodies[k], s->bodies[1 + k]) << k;
  EXPECT_FLOAT_EQ(brake->params.brake.gain, 2.0f);

  // The type-7 slot: its record's key is 0, which no other controller has; lookups, scaling and deletion
  // pass over it.
  EXPECT_EQ(s->controllers[3], nullptr);
  EXPECT_EQ(bcSystemGetController(s, 0), nullptr);
  // Scaling walks all four controller slots, so it has to step over the empty one.
  bSimulationSystemSetScale(s, 2.0f);
  // The graph's scale was 0.5 and the system goes from 1 to 2, so it becomes 0.5 x 2 x 2 = 2.
  EXPECT_FLOAT_EQ(g.torque->scale, 2.0f);  // times the ratio squared
}

// Kind 4: member 0's material's drag with itself, the group's factor and the simulation's viscosity drag every
// member not kinematic, unless drag flag bit 0 is set.
TEST(SimulationSystem, DragGroup) {
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off ? "drag flag bit 0 set" : "drag on");
    tools::SimdData recipe = systemtest::chain(3);
    recipe.systemType = 2;
    systemtest::DataPtr d = decode(recipe);
    Scene scene;
    _TBSimulationSystem* s = scene.add(d.get(), kMembers);
    ASSERT_NE(s, nullptr);
    // An ASSERT, because the cast on the next line is valid only for a system of this kind.
    ASSERT_EQ(s->kind, BSYSKIND_DRAG);
    auto* drag = static_cast<_TBSimulationDragSystem*>(s);
    EXPECT_EQ(drag->dragFlags, 2u);
    // A new group has factor 0 and so exerts no drag until someone sets the factor, as the next
    // line does.
    EXPECT_FLOAT_EQ(drag->dragFactor, 0.0f);
    drag->dragFactor = 1000.0f;
    if (off) drag->dragFlags |= BDRAGFLAG_OFF;
    bcBodySetFlags(s->bodies[2], BBODYFLAG_KINEMATIC, BBODYFLAG_KINEMATIC);
    float v[4] = {2, 0, -1, 1};
    for (int i = 0; i < 3; ++i) {
      bcBodySetVelocity(s->bodies[i], v, BBODYAXES_WORLD);
      // The forces are cleared after the velocities are set, so that whatever they hold after the
      // update comes from the drag alone.
      bmVanillaVectorSet(s->bodies[i]->force, 0, 0, 0, 1);
    }
    float linearDrag = 0;
    bGetMaterialPairProperties(scene.sim, 0, 0, nullptr, nullptr, nullptr, &linearDrag, nullptr, nullptr);
    // With a drag of zero the expected forces would be zero in both runs, and the test could not
    // tell drag on from drag off.
    ASSERT_GT(linearDrag, 0.0f);
    bSimulationUpdateSystems(scene.sim, 1.0f / 60);
    // The force is k times the velocity, and k is negative, so it opposes the motion. For the
    // velocity (2, 0, -1) that gives 2k along x and -k along z.
    const float k = off ? 0.0f : -1000.0f * linearDrag * scene.sim->dragFactor;
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(s->bodies[i]->force[0], k * 2) << i;
      EXPECT_FLOAT_EQ(s->bodies[i]->force[2], -k) << i;
    }
    EXPECT_FLOAT_EQ(s->bodies[2]->force[0], 0.0f);  // kinematic
  }
}

// Taking a system out also takes out the joints of other objects that hang on its bodies, fast springs too;
// joints between other bodies stay.
TEST(SimulationSystem, RemovingTakesOtherJointsOnItsBodies) {
  systemtest::DataPtr d = decode(systemtest::chain(2));
  Scene scene;
  _TBSimulationSystem* s = scene.add(d.get(), kMembers);
  ASSERT_EQ(scene.sim->jointCount, 1);
  _TBCollisionSphere sphere = {{0, 0, 0, 1}, 0.5f};
  const float at[4] = {3, 5, 0, 1}, at2[4] = {5, 5, 0, 1};
  _TBBody* other = bcBodyCreate(nullptr, bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERE, &sphere, 1, nullptr, 7),
                                nullptr, at, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
  _TBBody* third = bcBodyCreate(nullptr, bcCollisionGeometryCreate(nullptr, BBODYTYPE_SPHERE, &sphere, 1, nullptr, 7),
                                nullptr, at2, nullptr, BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY, 0, nullptr);
  bcSimulationAddBody(scene.sim, other, nullptr, nullptr);
  bcSimulationAddBody(scene.sim, third, nullptr, nullptr);
  const float zero[4] = {0, 0, 0, 1};
  // The hinge has the system's body as its first body and the ball joint below has one as its
  // second, so both sides of a joint are covered.
  _TBJoint* hinge = bJointCreateHinge(s->bodies[1], other, zero, zero, zero, BJOINTFLAG_ENABLED, nullptr);
  _TBJoint* ball = bcJointCreate(nullptr, other, s->bodies[0], zero, zero, BJOINTFLAG_ENABLED,
                                 BJOINT_BALLANDSOCKET, nullptr, nullptr);
  _TBJoint* apart = bcJointCreate(nullptr, other, third, zero, zero, BJOINTFLAG_ENABLED, BJOINT_BALLANDSOCKET,
                                  nullptr, nullptr);
  _TBSpring* spring = bJointCreateFastSpring(nullptr, third, s->bodies[1], zero, zero, 10, 1, 1, 0, 1, nullptr);
  bcSimulationAddJoint(scene.sim, hinge, 0);
  bcSimulationAddJoint(scene.sim, ball, 5);
  bcSimulationAddJoint(scene.sim, apart, 2);
  bSimulationAddSpring(scene.sim, spring);
  // One joint of the chain, two for the hinge, which is made of two records, and one each for the
  // ball joint and the joint apart: 5. The fast spring is not among them and has its own count.
  ASSERT_EQ(scene.sim->jointCount, 1 + 2 + 1 + 1);
  ASSERT_EQ(scene.sim->springCount, 1);

  bcSimulationRemoveSystem(scene.sim, s);
  // Four of the five go: the chain's own joint, both hinge records and the ball joint. The one
  // between the two outside bodies remains.
  EXPECT_EQ(scene.sim->jointCount, 1);
  EXPECT_EQ(hinge->simulation, nullptr);
  EXPECT_EQ(hinge[1].simulation, nullptr);
  EXPECT_EQ(ball->simulation, nullptr);
  EXPECT_EQ(apart->simulation, scene.sim);
  EXPECT_EQ(scene.sim->springCount, 0);

  // Removal detached these joints but did not delete them, so the test still has to. They go
  // before the bodies they point to.
  bcJointDelete(hinge);
  bcJointDelete(ball);
  bcJointDelete(apart);
  bkHeapFree(spring);
  for (_TBBody* b : {other, third}) {
    bcSimulationRemoveBody(scene.sim, b);
    bcBodyDelete(b, 1);
  }
}

}  // namespace

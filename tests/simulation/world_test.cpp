// The simulation world: creation and its arena, the method table, gravity
// and sleep parameters, material pairs, the body rings and cache, bodies in a
// simulation, removal callbacks, deletion and deferred mode.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/heap.h"
#include "platform/os/os_thread.h"
#include "sim_fixtures.h"
#include "simulation/simulation.h"
#include "tests/support/log_capture.h"

using namespace simtest;

namespace {

// The argument order of bcSimulationCreate is easy to misread: here it asks for 16 contacts, 4
// joints, no constraint rows and `cache` body cache entries. The default flags leave the contact
// store out, so a caller that needs contacts must pass its own flags.
_TBSimulation* plainWorld(int cache = 8, int flags = BSIMCREATE_NEVERSLEEP | BSIMCREATE_NOCONTACTSTORE) {
  _TBSimulation* s = bcSimulationCreate(nullptr, 16, flags, nullptr, 0, 0, 4, nullptr, 0, cache);
  bcSimulationSetMethod(s, EBSimulationMethodType(0), 1, 0, 0, 1.0f / 60);
  return s;
}

// The list head is a sentinel: the walk starts at the body after it and stops on coming back to
// it, so the head is not in the result and an empty ring gives an empty vector. Both rings must be
// closed, since a null link would be dereferenced. Deletion sets bodyList to null, so this can't
// be used on a deleted simulation.
std::vector<_TBBody*> ring(const _TBSimulation* s, bool awake) {
  std::vector<_TBBody*> out;
  const _TBBody* head = awake ? s->activeList : s->bodyList;
  for (_TBBody* b = awake ? head->activeNext : head->next; b != head; b = awake ? b->activeNext : b->next)
    out.push_back(b);
  return out;
}

// A row count of -1 asks for sizing from the other arguments, but only with flag 0x4. With 20
// contacts and 5 joints that is six rows a joint plus two a contact, 30 + 40 = 70; flag 0x8 halves
// the contact part, giving 30 + 20 = 50. Flags 0x10 and 0x20 together bring it to 0. Without 0x4,
// -1 gives 0, and a count of zero or more is taken as it stands.
TEST(SimulationWorld, ConstraintRowsAndStores) {
  const struct {
    const char* name;
    int flags, rows;
    int expectRows;
    bool contacts;
  } cases[] = {
      {"joints and one row per contact", 0x4 | 0x8, -1, 6 * 5 + 20, true},
      {"joints and two rows per contact", 0x4, -1, 6 * 5 + 40, true},
      {"no contact or joint rows", 0x4 | 0x10 | 0x20, -1, 0, true},
      {"not sized", 0x8, -1, 0, true},
      {"rows given", 0, 7, 7, true},
      {"no contact store", 0x800, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBSimulation* s = bcSimulationCreate(nullptr, 20, c.flags, nullptr, 0, 0, 5, nullptr, c.rows, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->maxConstraintRows, c.expectRows);
    // The solver workspace exists exactly when there are rows to solve, so code that uses the
    // matrices has to allow for null.
    EXPECT_EQ(s->workspace.matrices[0] != nullptr, c.expectRows != 0);
    EXPECT_EQ(s->contacts != nullptr, c.contacts);
    EXPECT_EQ(s->pairTable != nullptr, c.contacts);
    if (c.contacts) {
      // The last contact carries its own index, and the pair table has two slots per contact, 40
      // for 20, which start out null.
      EXPECT_EQ(s->contacts[19].index, 19);
      EXPECT_EQ(s->pairTable[39], nullptr);
    }
    EXPECT_EQ(s->maxPointsPerContact, bSimDefaultMaxPointsPerContact);
    // Index 0 is a real contact, so -1 is what marks that none is in use yet.
    EXPECT_EQ(s->lastContact, -1);
    EXPECT_EQ(s->space->type, BCOLLISIONTREE);
    bcSimulationDelete(s);
  }
}

TEST(SimulationWorld, GravityMethodAndSleepParameters) {
  _TBSimulation* s = plainWorld();
  // The fourth component is 1 in both vectors: the zero-gravity flag depends on x, y and z alone.
  const float none[4] = {0, 0, 0, 1}, down[4] = {0, -1, 0, 1};
  bcSimulationSetGravity(s, none);
  EXPECT_TRUE(s->runFlags & BSIMRUN_ZEROGRAVITY);
  bcSimulationSetGravity(s, down);
  EXPECT_FALSE(s->runFlags & BSIMRUN_ZEROGRAVITY);

  const struct {
    int method;
    uint32_t methodFlags, runFlags;
  } rows[] = {{0, 0x240, 0x2}, {1, 0x258, 0x2}, {2, 0x3D8, 0x102}, {3, 0x399, 0x2},
              {4, 0x21B, 0x1282}, {5, 0x318, 0x2}, {6, 0, 0x2}};
  // The methods run one after another on the same simulation and the flags are compared whole, so
  // a method must also clear what the one before it set. Method 4 leaves runFlags at 0x1282, for
  // example, and method 5 has to bring them back to 0x2.
  for (const auto& r : rows) {
    bcSimulationSetMethod(s, EBSimulationMethodType(r.method), 1, 0, 0, 1.0f / 60);
    EXPECT_EQ(s->methodFlags, r.methodFlags) << r.method;
    EXPECT_EQ(s->runFlags, r.runFlags) << r.method;
  }

  // Both flags are set by hand so that the check below can show that choosing a method clears
  // them.
  s->runFlags |= BSIMRUN_PAUSED | BSIMRUN_ZEROGRAVITY;
  bcSimulationSetMethod(s, EBSimulationMethodType(0), 2, 0.5f, 0, 1.0f / 120);
  // Choosing a method also replaces the gravity: the multiplier 2 gives 2 * -9.8 = -19.6, whatever
  // bcSimulationSetGravity stored earlier.
  expectVector(s->gravity, 0, -19.6f, 0);
  EXPECT_EQ(s->gravity[3], 1.0f);
  EXPECT_FLOAT_EQ(s->contactDamping, 90);
  EXPECT_FLOAT_EQ(s->jointDamping, 90);
  EXPECT_FLOAT_EQ(s->minimumMotion, 0.024f);
  EXPECT_FLOAT_EQ(s->maxLinearSpeed, 200);
  // An eighth of the step length given to bcSimulationSetMethod.
  EXPECT_FLOAT_EQ(s->stepIncrement, 0.125f / 120);
  // bJointSize is a global, not a field of the simulation, so this call changes it for other
  // simulations in the process too.
  EXPECT_FLOAT_EQ(bJointSize, 0.5f);
  EXPECT_FALSE(s->runFlags & (BSIMRUN_PAUSED | BSIMRUN_ZEROGRAVITY));
  EXPECT_FLOAT_EQ(s->disableLinearVelocitySq, 0.04f);

  // A sleep delay of 0 turns the sleep timer off and stores 0.5 instead of 0; the second call
  // shows that a delay of 2 is stored as given and turns the timer on. The rest drift is kept
  // squared, 5 becoming 25, while the turn tolerance 6 is kept as it is.
  bcSimulationSetDisableParameters(s, 1, 2, 3, 4, 0, 5, 6);
  EXPECT_FLOAT_EQ(s->sleepDelay, 0.5f);
  EXPECT_FALSE(s->runFlags & BSIMRUN_SLEEPTIMER);
  EXPECT_FLOAT_EQ(s->disableAngularVelocitySq, 4);
  EXPECT_FLOAT_EQ(s->restDriftSq, 25);
  EXPECT_FLOAT_EQ(s->restTurnTolerance, 6);
  bcSimulationSetDisableParameters(s, 1, 2, 3, 4, 2, 5, 6);
  EXPECT_FLOAT_EQ(s->sleepDelay, 2);
  EXPECT_TRUE(s->runFlags & BSIMRUN_SLEEPTIMER);
  bcSimulationDelete(s);
}

// The packed table holds the upper triangle row by row and orders the pair first. With 4 materials
// row 0 takes records 0 to 3 and row 1 starts at (1, 1) = 4, so (1, 3) and (3, 1) both give 6. The
// full table uses a + b * count, so (3, 1) gives 7. With both flags the packed layout wins: (0, 2)
// reads record 2, where the full layout would read 8.
TEST(SimulationWorld, MaterialPairs) {
  const struct {
    const char* name;
    int flags, count, a, b;
    int record;  // -1: combined rows
  } cases[] = {
      {"packed triangle (3, 1)", BSIMCREATE_PACKEDTABLE, 4, 3, 1, 6},
      {"packed triangle (1, 3)", BSIMCREATE_PACKEDTABLE, 4, 1, 3, 6},
      {"packed before full", BSIMCREATE_PACKEDTABLE | BSIMCREATE_FULLTABLE, 4, 0, 2, 2},
      {"full table", BSIMCREATE_FULLTABLE, 4, 3, 1, 3 + 1 * 4},
      {"only the low 8 bits", BSIMCREATE_FULLTABLE, 4, 0x103, 0x201, 3 + 1 * 4},
  };
  std::vector<_TBMaterialPair> table(16);
  // Restitution is the record's index and friction the index plus a half, so the values read back
  // tell which record was chosen.
  for (int i = 0; i < 16; ++i) table[i] = {float(i), float(i) + 0.5f, 0, 1, 2, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBSimulation* s = bcSimulationCreate(nullptr, 1, c.flags, table.data(), c.count, 0, 0, nullptr, 0, 0);
    float restitution = -1, friction = -1;
    bGetMaterialPairProperties(s, c.a, c.b, &restitution, &friction, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(restitution, float(c.record));
    EXPECT_EQ(friction, c.record + 0.5f);
    bcSimulationDelete(s);
  }
  // Without a table the pair is combined from a row per material. Restitution multiplies, 0.2 *
  // 0.1, and damping combines by what it leaves over, 1 - 0.99 * 0.99 = 0.0199.
  _TBSimulation* s = plainWorld();
  float r, f, d, l, a, st;
  bGetMaterialPairProperties(s, 12, 13, &r, &f, &d, &l, &a, &st);
  EXPECT_FLOAT_EQ(r, 0.2f * 0.1f);
  EXPECT_FLOAT_EQ(f, 1.0f);
  EXPECT_FLOAT_EQ(d, 1 - 0.99f * 0.99f);
  EXPECT_FLOAT_EQ(st, 1.3f);
  // Outputs the caller doesn't want may be null, here and in the table lookups above.
  bGetMaterialPairProperties(s, 14, 3, nullptr, nullptr, nullptr, &l, &a, nullptr);
  EXPECT_EQ(l, 100);
  EXPECT_EQ(a, 5000);
  bGetMaterialPairProperties(s, 15, 99, &r, &f, &d, &l, &a, &st);
  // Comparing vectors of float is exact, unlike EXPECT_FLOAT_EQ, so these six results must match
  // to the bit.
  EXPECT_EQ(std::vector<float>({r, f, d, l, a, st}), std::vector<float>({0.6f, 0.6f, 0.99f, 0.6f, 500, 0}));
  bGetMaterialPairProperties(s, 2, 40, &r, &f, &d, &l, &a, &st);
  EXPECT_EQ(std::vector<float>({r, f, d, l, a, st}), std::vector<float>({0.5f, 0.5f, 0.01f, 0.6f, 500, 0}));
  bcSimulationDelete(s);
}

TEST(SimulationWorld, StaticBodiesSleepOutsideTheAwakeRing) {
  _TBSimulation* s = plainWorld();
  // The final 0 leaves out the dynamic flag, which makes this body static.
  _TBBody* ground = bodyOf(sphereGeometry(1, 1), nullptr, nullptr, 0);
  _TBBody* ball = bodyOf(sphereGeometry(1, 1));
  bcSimulationAddBody(s, ground, nullptr, nullptr);
  bcSimulationAddBody(s, ball, nullptr, nullptr);
  EXPECT_TRUE(ground->runtimeState & BBODYSTATE_ASLEEP);
  // A null activeNext marks a body outside the awake ring. It stays in the ring of all bodies and
  // in the collision space, as the next checks show.
  EXPECT_EQ(ground->activeNext, nullptr);
  EXPECT_EQ(ring(s, true), (std::vector<_TBBody*>{ball}));
  EXPECT_EQ(ring(s, false).size(), 2u);
  EXPECT_EQ(ground->collisionNode->space, s->space);
  bcBodyDelete(ground, 0);
  bcBodyDelete(ball, 0);
  bcSimulationDelete(s);
}

// A body takes the first free cache entry when it is added. With two entries the third body gets
// none yet still joins the simulation, so cacheEntry may be null for a body in use.
TEST(SimulationWorld, BodyCacheEntriesGoInArrayOrder) {
  _TBSimulation* s = plainWorld(2);
  _TBBody* b[4];
  for (auto& x : b) x = bodyOf(sphereGeometry(1, 1));
  for (int i = 0; i < 3; ++i) bcSimulationAddBody(s, b[i], nullptr, nullptr);
  EXPECT_EQ(b[0]->cacheEntry, &s->bodyCache[0]);
  EXPECT_EQ(b[1]->cacheEntry, &s->bodyCache[1]);
  EXPECT_EQ(b[2]->cacheEntry, nullptr);
  bcBodySetFlags(b[1], BBODYFLAG_NODRAG, BBODYFLAG_NODRAG);
  // The cache holds a copy of the flags, which bcBodySetFlags has to keep in step with the body.
  EXPECT_EQ(s->bodyCache[1].flags, b[1]->flags);
  bcSimulationRemoveBody(s, b[0]);
  // The freed entry stays empty: b[2], which went without, isn't moved into it, so the next body
  // added gets entry 0.
  EXPECT_EQ(s->bodyCache[0].body, nullptr);
  EXPECT_EQ(b[0]->cacheEntry, nullptr);
  EXPECT_EQ(b[0]->simulation, nullptr);
  bcSimulationAddBody(s, b[3], nullptr, nullptr);
  EXPECT_EQ(b[3]->cacheEntry, &s->bodyCache[0]);
  for (auto* x : b) bcBodyDelete(x, 0);
  bcSimulationDelete(s);
}

// The callback lambda captures nothing, so it reports through this vector at namespace scope,
// which has to be cleared before a run is checked.
std::vector<int> calls;

// The base is the list link itself, so a registration needs no allocation but must outlive its
// time in the list. The callback gets the base pointer back and casts it down to reach id, which
// holds only while the link belongs to a Removal.
struct Removal : _TBBodyRemovalCallbackInfo {
  int id;
};

TEST(SimulationWorld, RemovalCallbacksRunNewestFirst) {
  _TBSimulation* s = plainWorld();
  Removal r[3];
  calls.clear();
  for (int i = 0; i < 3; ++i) {
    r[i].id = i;
    r[i].next = r[i].previous = nullptr;
    r[i].callback = [](_TBSimulation* sim, _TBBody*, _TBBodyRemovalCallbackInfo* self) {
      const int id = static_cast<Removal*>(self)->id;
      calls.push_back(id);
      // Callback 1 unlinks itself during the walk and callback 0 must still run, so the walk can't
      // depend on the link's next pointer after the call.
      if (id == 1) bcSimulationRemoveBodyRemovalCallback(sim, self);
    };
    bcSimulationAddBodyRemovalCallback(s, &r[i]);
  }
  _TBBody* b = bodyOf(sphereGeometry(1, 1));
  bcSimulationAddBody(s, b, nullptr, nullptr);
  bcSimulationRemoveBody(s, b);
  EXPECT_EQ(calls, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(r[1].next, nullptr);
  bcSimulationRemoveBodyRemovalCallback(s, &r[1]);  // unlinked already: nothing happens
  calls.clear();
  bcSimulationAddBody(s, b, nullptr, nullptr);
  // Deleting a body that is still in a simulation removes it first, so the callbacks run here as
  // well, now without number 1.
  bcBodyDelete(b, 0);
  EXPECT_EQ(calls, (std::vector<int>{2, 0}));
  bcSimulationDelete(s);
}

TEST(SimulationWorld, BodiesInASimulation) {
  _TBSimulation* s = plainWorld();
  _TBBody* b = bodyOf(sphereGeometry(1, 1));
  bcSimulationAddBody(s, b, nullptr, nullptr);
  // The dead zone belongs to the simulation, so the body must be added before its velocity is set.
  // It works per component and includes the limit: a component of exactly minimumMotion becomes 0,
  // and one of 1.01 times that is kept.
  const float dz = s->minimumMotion;
  float v[4] = {dz, -dz, 1.01f * dz, 1};
  bcBodySetVelocity(b, v, BBODYAXES_WORLD);
  EXPECT_EQ(b->velocity[0], 0.0f);
  // -0.0f compares equal to 0.0f, so only the sign bit shows that a small negative speed becomes
  // plain positive zero.
  EXPECT_FALSE(std::signbit(b->velocity[1]));
  EXPECT_EQ(b->velocity[1], 0.0f);
  EXPECT_EQ(b->velocity[2], 1.01f * dz);

  // Out of the space and back under its parent.
  _TBCollisionNode* group = bcCollisionNodeInit(nullptr, BCNODE_AUTOBOUNDS | BCNODE_AUTOGROUPS, nullptr, nullptr);
  bcCollisionNodeAdd(s->space, group, nullptr);
  _TBBody* child = bodyOf(sphereGeometry(1, 1));
  bcSimulationAddBody(s, child, nullptr, group);
  EXPECT_EQ(child->collisionNode->parent, group);
  // Setting the flag takes the node out of the space and lowers the group's body count. Clearing
  // it must put the node back under the same group, not directly under the space.
  bcBodySetFlags(child, BBODYFLAG_NOCOLLISIONSPACE, BBODYFLAG_NOCOLLISIONSPACE);
  EXPECT_EQ(child->collisionNode->space, nullptr);
  EXPECT_EQ(group->bodyCount, 0);
  bcBodySetFlags(child, BBODYFLAG_NOCOLLISIONSPACE, 0);
  EXPECT_EQ(child->collisionNode->space, s->space);
  EXPECT_EQ(child->collisionNode->parent, group);
  EXPECT_EQ(group->bodyCount, 1);

  // Geometry of this type stays out of the collision space whatever the flag says, though the node
  // still records its parent. Setting and clearing the flag must not slip it in.
  _TBCollisionGeometry* never = bcCollisionGeometryCreate(nullptr, BBODYTYPE_NEVER, nullptr, 1, nullptr, 0);
  _TBBody* ghost = bodyOf(never);
  bcSimulationAddBody(s, ghost, nullptr, group);
  EXPECT_EQ(ghost->collisionNode->space, nullptr);
  EXPECT_EQ(ghost->collisionNode->parent, group);
  bcBodySetFlags(ghost, BBODYFLAG_NOCOLLISIONSPACE, BBODYFLAG_NOCOLLISIONSPACE);
  bcBodySetFlags(ghost, BBODYFLAG_NOCOLLISIONSPACE, 0);
  EXPECT_EQ(ghost->collisionNode->space, nullptr);

  // A body carrying an awake body does not sleep.
  _TBBody* carried = bodyOf(sphereGeometry(1, 1));
  // The third argument is a parent body, the fourth a parent collision node. Given a body, the new
  // node hangs under that body's node.
  bcSimulationAddBody(s, carried, b, nullptr);
  EXPECT_EQ(carried->collisionNode->parent, b->collisionNode);
  // The request is ignored while the carried body is awake. Once that one sleeps, the same call
  // succeeds, so a stack has to be put to sleep from the top down.
  bcBodyDisable(b, 0, 0, 0);
  EXPECT_FALSE(b->runtimeState & BBODYSTATE_ASLEEP);
  bcBodyDisable(carried, 0, 0, 0);
  bcBodyDisable(b, 0, 0, 0);
  EXPECT_TRUE(b->runtimeState & BBODYSTATE_ASLEEP);

  // Children go before what they hang on: the carried body before b, and the ghost and child
  // before their group.
  for (auto* x : {carried, ghost, child, b}) bcBodyDelete(x, 0);
  bcCollisionNodeDelete(group);
  bcSimulationDelete(s);
}

// Deleting a simulation also deletes a body that has the simulation-owned flag and no owner. A
// body with an owner, or without the flag, is only detached and remains the caller's to delete.
// The simulation and the bodies live in the caller's storage, which is why their fields can still
// be read afterwards.
TEST(SimulationWorld, DeletionDeletesOwnerlessSimulationBodies) {
  _TBSimulation storage;
  _TBSimulation* s = bcSimulationCreate(&storage, 4, 0x40 | 0x800, nullptr, 0, 0, 0, nullptr, 0, 4);
  ASSERT_EQ(s, &storage);
  _TBBody owned, ownerless, plain;
  const int flags = BBODYFLAG_DYNAMIC | BBODYFLAG_OWNSGEOMETRY;
  bcBodyCreate(&owned, sphereGeometry(1, 1), nullptr, nullptr, nullptr, flags | BBODYFLAG_SIMULATIONOWNED, 0, nullptr);
  bcBodyCreate(&ownerless, sphereGeometry(1, 1), nullptr, nullptr, nullptr, flags | BBODYFLAG_SIMULATIONOWNED, 0,
               nullptr);
  bcBodyCreate(&plain, sphereGeometry(1, 1), nullptr, nullptr, nullptr, flags, 0, nullptr);
  owned.owner = &owned;
  for (auto* b : {&owned, &ownerless, &plain}) bcSimulationAddBody(s, b, nullptr, nullptr);
  bcSimulationDelete(s);
  EXPECT_TRUE(storage.createFlags & BSIMCREATE_DELETED);
  EXPECT_EQ(storage.bodyList, nullptr);
  // Stepping a deleted simulation does nothing but return 0, which relies on the deleted mark left
  // in the caller's storage.
  EXPECT_EQ(bcSimulationStep(&storage, 1.0f / 60, 0x400002, 0, 0), 0);
  EXPECT_TRUE(ownerless.runtimeState & BBODYSTATE_DELETED);
  // The ownerless body is left out because the simulation has already deleted it.
  for (auto* b : {&owned, &plain}) {
    EXPECT_FALSE(b->runtimeState & BBODYSTATE_DELETED);
    EXPECT_EQ(b->simulation, nullptr);
    EXPECT_EQ(b->collisionNode->space, nullptr);
    bcBodyDelete(b, 0);
  }
}

// The worker thread is made during creation, and a body has a deferred record only while it is in
// the simulation. If the thread can't be started, creation fails as a whole with null and a logged
// error, instead of falling back to direct mode.
TEST(SimulationWorld, DeferredModeStartsAndStopsItsWorker) {
  _TBSimulation* s = bcSimulationCreate(nullptr, 4, BSIMCREATE_DEFERRED | 0x800, nullptr, 0, 0, 0, nullptr, 0, 2);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->deferred, nullptr);
  EXPECT_EQ(s->deferred->threadCreated, 1);
  _TBBody* b = bodyOf(sphereGeometry(1, 1));
  bcSimulationAddBody(s, b, nullptr, nullptr);
  EXPECT_NE(b->deferredRecord, nullptr);
  bcSimulationRemoveBody(s, b);
  EXPECT_EQ(b->deferredRecord, nullptr);
  bcBodyDelete(b, 0);
  bcSimulationDelete(s);

  hostThreadFailCreates(1);
  LogCapture log;
  EXPECT_EQ(bcSimulationCreate(nullptr, 4, BSIMCREATE_DEFERRED, nullptr, 0, 0, 0, nullptr, 0, 2), nullptr);
  EXPECT_NE(log.Text().find("bcSimulationCreate: ERROR - deferred mode"), std::string::npos);
  // The forced failure is process-wide state, so it is lifted for the tests that follow.
  hostThreadFailCreates(0);
}

// Sizes have to be checked before they are multiplied. In the sized-rows case two rows for
// 0x40000000 contacts plus six for 0x10000000 joints make 0xE0000000, more than a signed 32-bit
// int can hold; a wrapped count could pass for a small or negative one. Refusal means null and a
// logged error.
TEST(SimulationWorld, BadSizesAreRefused) {
  const struct {
    const char* name;
    int contacts, joints, rows, cache, flags;
  } cases[] = {
      {"negative contacts", -1, 0, 0, 0, 0},
      {"negative joints", 4, -3, 0, 0, 0},
      {"negative cache", 4, 0, 0, -1, 0},
      {"contacts past the heap", 0x7FFFFFFF, 0, 0, 0, 0},
      {"cache past the heap", 4, 0, 0, 0x7FFFFFFF, 0},
      {"sized rows past the heap", 0x40000000, 0x10000000, -1, 0, 0x4 | 0x800},
      {"given rows past the heap", 4, 0, 0x7FFFFFFF, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(bcSimulationCreate(nullptr, c.contacts, c.flags, nullptr, 0, 0, c.joints, nullptr, c.rows, c.cache),
              nullptr);
    EXPECT_NE(log.Text().find("bcSimulationCreate: ERROR - "), std::string::npos);
  }
  // A size the heap cannot hold.
  testing::internal::CaptureStdout();
  // One MiB spread over 20000 contacts leaves about 52 bytes for each, too little for the contact
  // and its two pair slots. The count itself is reasonable, so this reaches the check against the
  // heap's real size.
  ASSERT_EQ(bInitHeap(nullptr, 1u << 20), 1);
  {
    LogCapture log;
    EXPECT_EQ(bcSimulationCreate(nullptr, 20000, 0, nullptr, 0, 0, 0, nullptr, 0, 0), nullptr);
    EXPECT_NE(log.Text().find("bcSimulationCreate: ERROR - the heap cannot hold"), std::string::npos);
  }
  // The small heap is shut down here so that later tests don't allocate from it, and the stdout
  // capture is closed because googletest allows one at a time.
  bShutdownHeap();
  testing::internal::GetCapturedStdout();
}

}  // namespace

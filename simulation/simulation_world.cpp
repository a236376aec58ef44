// The simulation world's record: creation with its one arena, deletion, the
// method table, gravity and the sleep parameters.
#include <cstdint>
#include <cstring>
#include <new>

#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/collision_phase.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/simulation.h"
#include "simulation/simulation_heap.h"
#include "simulation/simulation_penetration.h"
#include "simulation/systems/simulation_system.h"

// Shared by all simulations: bcSimulationSetMethod on any one of them sets it to 0.25 * scale.
float bJointSize = 0.25f;

// Indexed by the stopwatch numbers bSimulationSubStep uses, so the order must follow them:
// w.open(15) times "integrate".
const char* const bSimStopwatchNames[BSIM_STOPWATCH_COUNT] = {
    "total step",          "cs forces",          "cs impulses",          "cs displacements",
    "collision detection", "collision space",    "check for contact",    "auto update c-nodes",
    "pre-collision body update", "collision prim tests", "collision resolver", "update old contacts",
    "actor update/prep",   "update joints",      "soft joint forces",    "integrate",
    "disabling checking",  "forces (gravity etc)", "update systems",     "misc"};

namespace {

struct MethodRow {
  uint32_t methodFlags, runFlags;
};
// The row is the numeric value of the method passed to bcSimulationSetMethod, so the order is
// fixed by that enum.
constexpr MethodRow kMethods[6] = {{0x240, 0x2}, {0x258, 0x2}, {0x3D8, 0x102},
                                   {0x399, 0x2}, {0x21B, 0x1282}, {0x318, 0x2}};

// Offsets of the arena's parts, each on a 16-byte boundary; false when a count overflows.
struct ArenaPlan {
  uint64_t bodies, cache, rings, buffer, collisions, contacts, pairs, workspace, deferred, total;
  uint64_t n;
};

// Rounds up to a multiple of 16: 20 gives 32, and 32 stays 32.
uint64_t up(uint64_t n) { return (n + 15) & ~uint64_t(15); }

bool planArena(ArenaPlan* p, int maxContacts, uint32_t flags, int points, int rows, int cache) {
  constexpr uint64_t kLimit = 0x7FFFFFF0u;
  uint64_t at = 0;
  // Gives a part the running offset, then moves on by its rounded size. A part of size 0 takes no
  // room and shares its offset with the next.
  auto take = [&](uint64_t* field, uint64_t size) {
    *field = at;
    at += up(size);
    return at <= kLimit;
  };
  const uint64_t n = uint64_t(rows);
  p->n = n;
  const uint64_t contacts = uint64_t(maxContacts);
  const bool store = !(flags & BSIMCREATE_NOCONTACTSTORE);
  if (n > 0x10000) return false;  // n x n floats beyond this cannot fit
  // Three n x n matrices, 12 vectors of n and three arrays of n four-float rows, which
  // carveWorkspace hands out in that order; the two must change together. For n = 10 that is 300 +
  // 120 + 120 = 540 floats, 2160 bytes.
  const uint64_t workspace = n ? (3 * n * n + 12 * n + 3 * 4 * n) * sizeof(float) : 0;
  // The chain stops at the first part that passes the limit. The bodies must stay first:
  // bcSimulationDelete frees the arena through bodyList, which works because that part starts at
  // offset 0.
  return take(&p->bodies, 2 * sizeof(_TBBody)) && take(&p->cache, uint64_t(cache) * sizeof(_TBBodyCacheEntry)) &&
         take(&p->rings, 3 * sizeof(_TBSimulationRingHead)) && take(&p->buffer, uint64_t(points) * sizeof(_TBCollision)) &&
         take(&p->collisions, contacts * sizeof(_TBSimulationCollision)) &&
         take(&p->contacts, store ? contacts * sizeof(_TBSimulationContact) : 0) &&
         take(&p->pairs, store ? 2 * contacts * sizeof(_TBBody*) : 0) && take(&p->workspace, workspace) &&
         take(&p->deferred, (flags & BSIMCREATE_DEFERRED) ? sizeof(_TBDeferredSimulation) : 0) &&
         ((p->total = at) <= kLimit);
}

// A head linked to itself is an empty ring, so walks end when they return to it and linking needs
// no null test.
void sentinelBody(_TBBody* b) {
  std::memset(b, 0, sizeof *b);
  b->previous = b->next = b;
  b->activePrevious = b->activeNext = b;
}

void sentinelRing(_TBSimulationRingHead* r) { r->next = r->previous = r; }

void carveWorkspace(_TBConstraintWorkspace* w, unsigned char* at, uint64_t n) {
  auto* f = reinterpret_cast<float*>(at);
  for (auto& m : w->matrices) {
    m = f;
    f += n * n;
  }
  for (auto& v : w->vectors) {
    v = f;
    f += n;
  }
  for (auto& r : w->rows) {
    r = reinterpret_cast<float (*)[4]>(f);
    f += 4 * n;
  }
}

// Fields not set here keep the zero from the memset in bcSimulationCreate. The disable thresholds
// are squares, as autoDisable compares squared lengths: 0.01 is a speed of 0.1, 25 an acceleration
// of 5.
void setDefaults(_TBSimulation* s) {
  bmVanillaVectorSet(s->gravity, 0.0f, -9.8f, 0.0f, 1.0f);
  s->runFlags = 0x8002;
  s->methodFlags = 0x240;
  s->solverOptions = 8;
  s->lastContact = -1;
  s->contactSpring = 2000.0f;
  s->contactDamping = 40.0f;
  s->jointSpring = 2000.0f;
  s->jointDamping = 40.0f;
  s->step = s->minStep = 1.0f / 240.0f;
  s->stepIncrement = 1.0f / 1920.0f;
  s->maxSubSteps = 4;
  s->fastFrameTime = 1.0f / 60.0f;
  s->slowFrameTime = 1.0f / 30.0f;
  s->minimumMotion = 1e-10f;
  s->maxLinearSpeed = 1e6f;
  s->maxAngularSpeed = 10000.0f;
  s->calculateForces = bSimulationCalculateForces;
  s->integrate = bSimulationIntegrate;
  s->collisionResponse = bSimulationSimpleCollisionResponse;
  s->contactResponse = bSimulationSimpleContactResponse;
  s->penetrationResponse = bSimulationSimplePenetrationResponse;
  s->disableLinearVelocitySq = 0.01f;
  s->disableAngularVelocitySq = 0.25f;
  s->disableLinearAccelerationSq = 25.0f;
  s->disableAngularAccelerationSq = 1600.0f;
  s->dragFactor = 1.81e-5f;
  s->forceEpsilon = 1.0f;
  s->impulseEpsilon = 0.1f;
  s->displacementEpsilon = 1.0f;
  s->sleepDelay = 0.5f;
  s->restDriftSq = 0.01f;
  s->restTurnTolerance = 0.1f;
  for (auto& w : s->stopwatches) {
    w = _TBStopwatch{};
    w.runsPerAverage = 1;
  }
}

// The space's nodes forget it (and its rings) before its record goes.
void releaseSpace(_TBCollisionSpace* space) {
  if (space->type == BCOLLISIONTREE) {
    bCollSpaceTraverseTreeBottomUp(space, space->top, bCollSpaceDeleteBody, nullptr, 0, 0, 0);
  } else {
    for (_TBCollisionNodeRing* l = space->top->next; l != space->top;) {
      _TBCollisionNodeRing* next = l->next;
      bCollSpaceDeleteBody(space, bCollisionNodeOf(l), nullptr);
      l = next;
    }
  }
  // These nodes are only unlinked. Their ring's head lies inside the space record, so links left
  // in place would outlive what they point to.
  for (_TBCollisionNodeRing* l = space->detached.next; l != &space->detached;) {
    _TBCollisionNodeRing* next = l->next;
    l->next = l->previous = nullptr;
    l = next;
  }
  bCollisionSpaceDelete(space);
}

}  // namespace

// Checks the sizes, plans and allocates one arena, then points the record's arrays into it, so a
// single free releases them all. A failure before the memset returns null with the caller's
// storage untouched; a failed deferred start comes later and is undone through bcSimulationDelete.
_TBSimulation* bcSimulationCreate(_TBSimulation* storage, int maxContacts, int flags, _TBMaterialPair* materials,
                                  int materialCount, int maxPointsPerContact, int maxJoints, void* userData,
                                  int maxConstraintRows, int bodyCacheSize) {
  // Negative counts must stop here, since planArena works in unsigned 64-bit values, where -1
  // would be huge.
  if (maxContacts < 0 || maxJoints < 0 || bodyCacheSize < 0 || (materials && materialCount < 0)) {
    bkPrintf("bcSimulationCreate: ERROR - negative size (contacts %d, joints %d, cache %d, materials %d)\n",
             maxContacts, maxJoints, bodyCacheSize, materialCount);
    return nullptr;
  }
  uint32_t f = uint32_t(flags);
  if (maxPointsPerContact <= 0) maxPointsPerContact = bSimDefaultMaxPointsPerContact;
  int64_t rows = maxConstraintRows;
  // A negative count asks for one derived from joints and contacts, but only under
  // BSIMCREATE_SIZEWORKSPACE; otherwise there is no workspace. Ten joints and 50 contacts give 6 *
  // 10 + 2 * 50 = 160 rows, or 110 with one row per contact. The sum is 64-bit, so large counts
  // reach the check below without wrapping.
  if (rows < 0) {
    rows = 0;
    if (f & BSIMCREATE_SIZEWORKSPACE) {
      if (!(f & BSIMCREATE_NOJOINTROWS)) rows += 6 * int64_t(maxJoints);
      if (!(f & BSIMCREATE_NOCONTACTROWS))
        rows += (f & BSIMCREATE_ONEROWPERCONTACT) ? int64_t(maxContacts) : 2 * int64_t(maxContacts);
    }
  }
  ArenaPlan plan;
  if (rows > 0x10000 || !planArena(&plan, maxContacts, f, maxPointsPerContact, int(rows), bodyCacheSize)) {
    bkPrintf("bcSimulationCreate: ERROR - arena for %d contacts, %lld rows and %d cache entries is too large\n",
             maxContacts, static_cast<long long>(rows), bodyCacheSize);
    return nullptr;
  }
  auto* arena = static_cast<unsigned char*>(bkHeapAlloc(unsigned(plan.total), __FILE__, __LINE__, 0x2009));
  if (!arena) {
    bkPrintf("bcSimulationCreate: ERROR - the heap cannot hold an arena of %llu bytes\n",
             static_cast<unsigned long long>(plan.total));
    return nullptr;
  }
  _TBSimulation* s = storage;
  if (s) {
    // Records who owns the record, so that bcSimulationDelete frees only one allocated here.
    f |= BSIMCREATE_CALLERSTORAGE;
  } else {
    s = static_cast<_TBSimulation*>(bkHeapAlloc(sizeof(_TBSimulation), __FILE__, __LINE__, 0x2009));
    if (!s) {
      bkHeapFree(arena);
      bkPrintf("bcSimulationCreate: ERROR - the heap cannot hold the simulation record\n");
      return nullptr;
    }
  }
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  std::memset(arena, 0, size_t(plan.total));
  s->createFlags = f;
  s->maxPointsPerContact = maxPointsPerContact;
  s->maxConstraintRows = int(rows);
  s->maxContacts = maxContacts;
  s->maxJoints = maxJoints;
  s->bodyCacheSize = bodyCacheSize;

  s->bodyList = reinterpret_cast<_TBBody*>(arena + plan.bodies);
  s->activeList = s->bodyList + 1;
  sentinelBody(s->bodyList);
  sentinelBody(s->activeList);
  s->bodyCache = reinterpret_cast<_TBBodyCacheEntry*>(arena + plan.cache);
  auto* rings = reinterpret_cast<_TBSimulationRingHead*>(arena + plan.rings);
  s->jointList = rings;
  s->springList = rings + 1;
  s->systemList = rings + 2;
  for (int i = 0; i < 3; ++i) sentinelRing(rings + i);
  s->collisionBuffer = reinterpret_cast<_TBCollision*>(arena + plan.buffer);
  s->collisions = reinterpret_cast<_TBSimulationCollision*>(arena + plan.collisions);
  if (!(f & BSIMCREATE_NOCONTACTSTORE)) {
    s->contacts = reinterpret_cast<_TBSimulationContact*>(arena + plan.contacts);
    for (int i = 0; i < maxContacts; ++i) s->contacts[i].index = i;  // flags and forces already zero
    s->pairTable = reinterpret_cast<_TBBody**>(arena + plan.pairs);
  }
  if (rows) carveWorkspace(&s->workspace, arena + plan.workspace, plan.n);
  // Built inside the arena, so it is ended by an explicit destructor call and its memory goes with
  // the arena.
  if (f & BSIMCREATE_DEFERRED) s->deferred = new (arena + plan.deferred) _TBDeferredSimulation();

  s->space = bCollisionSpaceCreate(nullptr, BCOLLISIONTREE, 0, nullptr);
  setDefaults(s);
  s->userData = userData;
  if (!materials) {
    s->materialTable = bSimDefaultMaterialTable;
    s->materialList = bSimDefaultMaterialList;
    s->materialCount = 15;
    s->createFlags &= ~(BSIMCREATE_FULLTABLE | BSIMCREATE_PACKEDTABLE);
  } else {
    s->materialTable = materials;
    s->materialCount = materialCount;
  }
  if (s->deferred && !bDeferredSimulationInit(s)) {
    bkPrintf("bcSimulationCreate: ERROR - deferred mode could not start its thread\n");
    // Destroyed and cleared first, so that bcSimulationDelete skips the shutdown of a mode that
    // did not start.
    s->deferred->~_TBDeferredSimulation();
    s->deferred = nullptr;
    bcSimulationDelete(s);
    return nullptr;
  }
  s->removalCallbacks.next = s->removalCallbacks.previous = &s->removalCallbacks;
  return s;
}

// Takes the simulation apart before freeing the arena, because systems, joints and bodies are
// linked through ring heads that lie in it. A null bodyList marks a deleted simulation, so a
// second call on caller-owned storage returns at once.
void bcSimulationDelete(_TBSimulation* s) {
  if (!s->bodyList) return;
  if (s->deferred) {
    bDeferredSimulationShutdown(s);
    s->deferred->~_TBDeferredSimulation();
    s->deferred = nullptr;
  }
  // Systems left in the simulation go with it, taking their bodies and joints.
  while (s->systemList->next != s->systemList) bcSystemDelete(static_cast<_TBSimulationSystem*>(s->systemList->next));
  // Joints of no system leave; those the simulation owns go with it. A system's joints are its own.
  for (auto* j = static_cast<_TBJoint*>(s->jointList->next); static_cast<void*>(j) != s->jointList;) {
    if (j->systemKind) {
      j = j->next;
      continue;
    }
    // The removal hands back the following joint, needed because j may be deleted on the next
    // line.
    _TBJoint* next = bcSimulationRemoveJoint(s, j);
    if (j->flags & BJOINTFLAG_DELETEWITHSIMULATION) bcJointDelete(j);
    j = next;
  }
  releaseSpace(s->space);
  s->space = nullptr;
  for (_TBBody* b = s->bodyList->next; b != s->bodyList;) {
    _TBBody* next = b->next;
    // A body of a system is left alone. Any other is removed, but deleted only if the simulation
    // owns it and it has no owner set.
    if (!b->system) {
      bcSimulationRemoveBody(s, b);
      if ((b->flags & BBODYFLAG_SIMULATIONOWNED) && !b->owner) bcBodyDelete(b, 1);
    }
    b = next;
  }
  bSimulationDeleteStickySpringPool(s);
  // bodyList is the arena's start, so this frees the ring heads, contacts, buffers and workspace
  // too; no ring may be walked afterwards.
  bkHeapFree(s->bodyList);
  s->bodyList = nullptr;
  if (s->createFlags & BSIMCREATE_CALLERSTORAGE)
    s->createFlags |= BSIMCREATE_DELETED;
  else
    bkHeapFree(s);
}

// The flag is set only for an exactly zero vector. It lives in runFlags, so it lasts until a step
// without BSIMRUN_KEEPFLAGS replaces that word.
void bcSimulationSetGravity(_TBSimulation* s, const float* g) {
  bmVanillaVectorCopy(s->gravity, g);
  if (g[0] == 0.0f && g[1] == 0.0f && g[2] == 0.0f)
    s->runFlags |= BSIMRUN_ZEROGRAVITY;
  else
    s->runFlags &= ~BSIMRUN_ZEROGRAVITY;
}

void bSimulationSetContactSpringConstant(_TBSimulation* s, float k) { s->contactSpring = k; }

// Resets gravity, thresholds, spring constants and run flags from scale and the step h, so custom
// values for these must be set after it, not before. h must be non-zero because the damping
// divides by it. With scale 100 and h = 1/60, gravity is -980, damping 45 and the drift limit 10,
// stored as 100.
void bcSimulationSetMethod(_TBSimulation* s, EBSimulationMethodType method, float scale, float parameter, float,
                           float h) {
  s->scale = scale;
  s->methodParameter = parameter;
  const float drift = 0.1f * scale, accel = 5.0f * scale;
  s->disableLinearVelocitySq = drift * drift;
  s->disableAngularVelocitySq = 0.25f;
  s->disableLinearAccelerationSq = accel * accel;
  s->disableAngularAccelerationSq = 1600.0f;
  s->restDriftSq = drift * drift;
  s->restTurnTolerance = 0.1f;
  bmVanillaVectorSet(s->gravity, 0.0f, -9.8f * scale, 0.0f, 1.0f);
  s->minimumMotion = bcMinimumMotion / h;
  bJointSize = 0.25f * scale;
  s->runFlags = 0;
  s->methodFlags = 0;
  s->contactDamping = s->jointDamping = 0.75f / h;
  s->maxLinearSpeed = 100.0f * scale;
  s->maxAngularSpeed = 100.0f;
  s->contactSpring = s->jointSpring = 2000.0f;
  s->integrationMethod = 0;
  const int m = int(method);
  // A method outside 0 to 5 leaves methodFlags at 0 and just the fixed-step flag in runFlags.
  if (m >= 0 && m < 6) {
    s->methodFlags = kMethods[m].methodFlags;
    s->runFlags |= kMethods[m].runFlags;
  }
  s->displacementEpsilon = 0.001f;
  s->impulseEpsilon = 0.001f * scale;
  s->forceEpsilon = 0.001f * scale * scale;
  s->step = s->minStep = h;
  s->stepIncrement = 0.125f * h;
  s->runFlags |= BSIMRUN_FIXEDSTEP;
}

// Takes plain magnitudes and stores their squares, except for restTurn. A sleepDelay of 0 or less
// keeps the earlier delay and the timer flag as they were, so it does not switch the timer off.
void bcSimulationSetDisableParameters(_TBSimulation* s, float linearVelocity, float angularVelocity,
                                      float linearAcceleration, float angularAcceleration, float sleepDelay,
                                      float restDrift, float restTurn) {
  s->disableLinearVelocitySq = linearVelocity * linearVelocity;
  s->disableAngularVelocitySq = angularVelocity * angularVelocity;
  s->disableLinearAccelerationSq = linearAcceleration * linearAcceleration;
  s->disableAngularAccelerationSq = angularAcceleration * angularAcceleration;
  if (sleepDelay > 0.0f) {
    s->sleepDelay = sleepDelay;
    s->runFlags |= BSIMRUN_SLEEPTIMER;
  }
  s->restDriftSq = restDrift * restDrift;
  s->restTurnTolerance = restTurn;
}

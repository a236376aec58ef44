// Particle systems: emission, lifetimes, integration, clumps, the sweeps
// against bodies and meshes, and the bounce.
#include <gtest/gtest.h>

#include <vector>

#include "simulation/collision_phase.h"
#include "simulation/systems/particle_system.h"
#include "tests/simulation/contact_scene.h"

namespace {

using contactscene::kStep;

// One material whose pairs have no restitution.
_TBMaterialPair gDeadMaterial[1] = {{0.0f, 0.5f, 0.1f, 0.6f, 500.0f, 0.0f}};

// Holds one simulation and everything a test puts in it. The helpers push each mesh, body and
// system onto a vector when they make it, so a test never deletes what it got from them.
struct ParticleScene {
  _TBSimulation *sim;
  std::vector<_TBBody *> bodies;
  std::vector<collisiontest::MeshPtr> meshes;
  std::vector<_TBSimParticleSystem *> systems;

  ParticleScene() {
    sim = bcSimulationCreate(nullptr, 32, 0, gDeadMaterial, 1, 0, 4, nullptr, 0,
                             8);
    bcSimulationSetMethod(sim, EBSimulationMethodType(0), 1, 0, 0, kStep);
  }
  // Systems go first, then bodies, then the simulation that both were added to. The mesh vector is
  // a member, so it is emptied only after this body has run, and the collision geometries can
  // point at their meshes until their bodies are gone.
  ~ParticleScene() {
    for (_TBSimParticleSystem *s : systems)
      bcSystemDelete(s);
    for (_TBBody *b : bodies)
      bcBodyDelete(b, 0);
    bcSimulationDelete(sim);
  }
  // A copy would hold the same raw pointers and delete them a second time.
  ParticleScene(const ParticleScene &) = delete;
  ParticleScene &operator=(const ParticleScene &) = delete;

  /// A system whose emitter is a sphere of radius r at (x, y, z), in the
  /// simulation.
  _TBSimParticleSystem *system(int capacity, int flags = 0, float x = 0,
                               float y = 0, float z = 0, float r = 5,
                               int triangles = 16) {
    // The sphere is centred on the local origin, and the emitter body carries the placement. The
    // 0.5 passed below is the particle mass that the expected numbers in the later tests rest on.
    _TBCollisionSphere shape = simtest::sphereAt(0, 0, 0, r);
    _TBSimParticleSystem *s =
        bcParticleSystemCreate(nullptr, capacity, 0, 0.5f, BBODYTYPE_SPHERE,
                               &shape, flags, nullptr, triangles);
    const float at[4] = {x, y, z, 1};
    // The emitter is placed before the system joins the simulation. New particles start at this
    // position.
    bBodySetPosition(s->bodies[0], at, BBODYPOS_CENTREOFMASS, 0);
    bcSimulationAddSystem(sim, s, nullptr, nullptr);
    systems.push_back(s);
    return s;
  }
  // With flags 0 the body is static; a test that wants it pushed passes BBODYFLAG_DYNAMIC.
  _TBBody *add(_TBCollisionGeometry *g, float x, float y, float z, int flags) {
    const float at[4] = {x, y, z, 1};
    _TBBody *b = simtest::bodyOf(g, at, nullptr, flags);
    bcSimulationAddBody(sim, b, nullptr, nullptr);
    bodies.push_back(b);
    return b;
  }
  /// A static CMES floor of half-size h, its body placed at (x, y, z).
  _TBBody *floor(float x, float y, float z, float h = 4) {
    // The corners lie around the mesh's own origin at height 0, so the world position of the floor
    // comes from its body alone.
    const collisiontest::Positions p = {
        {-h, 0, -h}, {-h, 0, h}, {h, 0, -h}, {h, 0, h}};
    meshes.push_back(
        collisiontest::meshOf(1, p, collisiontest::kSquareTriangles));
    _TBCollisionGeometry *g = bcCollisionGeometryCreate(
        nullptr, BBODYTYPE_MESH, meshes.back().get(), 0, nullptr, 0);
    return add(g, x, y, z, 0);
  }
  /// Sub-steps of the simulation: its system phase steps the particles, its
  /// collision phase sweeps them.
  void step(_TBSimParticleSystem *, int frames = 1) {
    for (int i = 0; i < frames; ++i)
      bcSimulationStep(sim, kStep, contactscene::kRun, 0, 0);
  }
};

// Emits one particle and gives it a velocity. The pool must have a free particle, because the
// result is written to at once. The particle still carries BPARTICLE_STILL afterwards, until a
// step moves it far enough or the test clears the flag.
_TBSimParticle *emitMoving(_TBSimParticleSystem *s, float vx, float vy,
                           float vz, float life = 10) {
  _TBSimParticle *p = bcParticleSystemEmitManual(s, life);
  bmVanillaVectorSet(p->velocity, vx, vy, vz, 1);
  return p;
}

// A global, because the callback is a plain function; a test sets it to zero before the step it
// counts. The callback emits nothing, so the pool stays as full as it was.
int gEmissions = 0;
void countEmission(_TBSimParticleSystem *, void *) { ++gEmissions; }
// Makes every pair tested count as touching, wherever the particles are.
int alwaysTouching(_TBSimParticleSystem *, _TBSimParticle *, _TBSimParticle *) {
  return 1;
}

TEST(ParticleSystem, CreationResetsThePoolAndMakesASensorEmitter) {
  ParticleScene scene;
  _TBSimParticleSystem *s = scene.system(3);
  EXPECT_EQ(s->kind, BSYSKIND_PARTICLES);
  EXPECT_EQ(s->activeCount, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->lifetimes[i], 0.0f);
    EXPECT_EQ(s->particles[i].flags, BPARTICLE_STILL);
  }
  _TBBody *e = s->bodies[0];
  // Comparing with the whole mask demands every bit of it; testing the AND for truth would pass
  // with a single bit set.
  EXPECT_EQ(e->flags & 0x4998001u, 0x4998001u);
  EXPECT_TRUE(e->methodFlags & BBODYMETHOD_CALLBACKSONLY);
  EXPECT_EQ(e->collisionCallback, bParticleSystemCollisionCallback);
  EXPECT_EQ(e->systemKind, BSYSKIND_PARTICLES);
}

TEST(ParticleSystem, ManualEmissionTakesFreeParticlesAndRefusesAFullPool) {
  ParticleScene scene;
  _TBSimParticleSystem *s = scene.system(2, 0, 1, 2, 3);
  _TBSimParticle *a = bcParticleSystemEmitManual(s, 1.0f);
  ASSERT_NE(a, nullptr);
  simtest::expectVector(a->position, 1, 2, 3);
  simtest::expectVector(a->previousPosition, 1, 2, 3);
  EXPECT_EQ(a->flags, BPARTICLE_STILL);
  ASSERT_NE(bcParticleSystemEmitManual(s, 2.0f), nullptr);
  EXPECT_EQ(s->activeCount, 2);
  // The refused emission returns null and must leave the pool as it was: the lifetimes checked
  // below are still 1 and 2, with no trace of the 3.
  EXPECT_EQ(bcParticleSystemEmitManual(s, 3.0f), nullptr);
  EXPECT_EQ(s->activeCount, 2);
  EXPECT_EQ(s->lifetimes[0], 1.0f);
  EXPECT_EQ(s->lifetimes[1], 2.0f);
}

TEST(ParticleSystem, ALifetimeReachingExactlyZeroFreesTheParticle) {
  ParticleScene scene;
  _TBSimParticleSystem *s = scene.system(2, BPARTICLEFLAG_NOGRAVITY);
  // 0.5 and 0.25 are exact in binary, so two steps bring the lifetime to exactly 0 and test the
  // boundary itself rather than a rounded value near it.
  bcParticleSystemEmitManual(s, 0.5f);
  bParticleStep(s, 0.25f);
  EXPECT_EQ(s->activeCount, 1);
  bParticleStep(s, 0.25f);
  EXPECT_EQ(s->activeCount, 0);
  EXPECT_EQ(s->lifetimes[0], 0.0f);
  EXPECT_NE(bcParticleSystemEmitManual(s, 1.0f), nullptr);
}

TEST(ParticleSystem, TimedEmission) {
  struct Case {
    const char *name;
    float interval, start, last, step;
    int capacity, calls;
    float lastAfter;
  };
  // Catch-up: time runs from 0 to 0.8 at interval 0.25, so emissions fall at 0.25, 0.5 and 0.75,
  // and the last of these is remembered, not 0.8. Bounded: 1000 emissions are due, but a pool of 3
  // allows 3 calls, ending at 0.003 even though the callback takes no particle. Time reset: a last
  // emission at 5 lies ahead of the time 0.05, so it returns to 0 without a call.
  const Case cases[] = {
      {"every step at interval 0", 0.0f, 0.0f, 0.0f, 0.1f, 4, 1, 0.0f},
      // A negative interval used to walk the emission time backwards for ever.
      {"negative interval means every step", -1.0f, 0.0f, 0.0f, 0.1f, 4, 1,
       0.0f},
      {"catch-up at the interval", 0.25f, 0.0f, 0.0f, 0.8f, 8, 3, 0.75f},
      {"catch-up bounded by the pool", 0.001f, 0.0f, 0.0f, 1.0f, 3, 3, 0.003f},
      {"time reset below the last emission", 0.1f, 0.0f, 5.0f, 0.05f, 4, 0,
       0.0f},
      {"no emission without a step", 0.1f, 1.0f, 0.0f, 0.0f, 4, 0, 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ParticleScene scene;
    _TBSimParticleSystem *s = scene.system(c.capacity, BPARTICLEFLAG_NOGRAVITY);
    s->emissionCallback = countEmission;
    s->emissionInterval = c.interval;
    s->time = c.start;
    s->lastEmissionTime = c.last;
    gEmissions = 0;
    bParticleSystemStep(s, c.step);
    EXPECT_EQ(gEmissions, c.calls);
    EXPECT_NEAR(s->lastEmissionTime, c.lastAfter, 1e-6f);
  }
}

TEST(ParticleSystem, TimedEmissionWaitsWhileThePoolIsFull) {
  ParticleScene scene;
  _TBSimParticleSystem *s = scene.system(1, BPARTICLEFLAG_NOGRAVITY);
  // The only particle outlives the step, so the pool stays full while 0.5 / 0.01 = 50 emissions
  // fall due.
  bcParticleSystemEmitManual(s, 100.0f);
  s->emissionCallback = countEmission;
  s->emissionInterval = 0.01f;
  gEmissions = 0;
  bParticleSystemStep(s, 0.5f);
  EXPECT_EQ(gEmissions, 0);
}

TEST(ParticleSystem,
     GravityMovesAParticleAndAStillOneStaysUntilItsVelocityGrows) {
  ParticleScene scene;
  _TBSimParticleSystem *s = scene.system(2);
  _TBSimParticle *falling = emitMoving(s, 0, 0, 0);
  bParticleStep(s, 0.5f);
  // Gravity is a force on the particle, so the particle of mass 0.5 falls at
  // twice g.
  EXPECT_NEAR(falling->velocity[1], -9.8f, 1e-5f);
  // The position uses the velocity already updated in this step: -9.8 x 0.5 = -4.9. With the old
  // velocity the particle would not have moved yet.
  EXPECT_NEAR(falling->position[1], -4.9f, 1e-5f);
  EXPECT_FALSE(falling->flags & BPARTICLE_STILL);

  ParticleScene quiet;
  _TBSimParticleSystem *q = quiet.system(1, BPARTICLEFLAG_NOGRAVITY);
  _TBSimParticle *p = emitMoving(q, 0.01f, 0, 0); // 0.000167 per step
  bParticleStep(q, kStep);
  EXPECT_TRUE(p->flags & BPARTICLE_STILL);
  simtest::expectVector(p->position, 0, 0, 0, 0);
  p->velocity[0] = 1.0f;
  bParticleStep(q, kStep);
  EXPECT_FALSE(p->flags & BPARTICLE_STILL);
  EXPECT_NEAR(p->position[0], kStep, 1e-6f);
}

TEST(ParticleSystem, AStillParticleIsNotCollided) {
  ParticleScene scene;
  _TBBody *ground = scene.add(simtest::boxGeometry(20, 2, 20, 0), 0, -1, 0, 0);
  _TBSimParticleSystem *s = scene.system(1, BPARTICLEFLAG_COUNTCOLLISIONS);
  _TBSimParticle *p = emitMoving(s, 0, -0.01f, 0);
  // The path from 0.0001 down to -0.0001 crosses the top of the box at 0, so the still flag alone
  // keeps the first call from counting a hit. The second call runs on the same path with the flag
  // cleared.
  bmVanillaVectorSet(p->previousPosition, 0, 0.0001f, 0, 1);
  bmVanillaVectorSet(p->position, 0, -0.0001f, 0, 1);
  bmVanillaVectorSet(p->motion, 0, -0.0002f, 0, 1);
  bParticleSystemCollision(s, ground);
  EXPECT_EQ(p->collisionCount, 0);
  simtest::expectVector(p->velocity, 0, -0.01f, 0);
  p->flags = 0; // moving again
  bParticleSystemCollision(s, ground);
  EXPECT_EQ(p->collisionCount, 1);
}

TEST(ParticleSystem, TouchingParticlesAreCountedAndFormOneClump) {
  ParticleScene scene;
  _TBSimParticleSystem *s =
      scene.system(4, BPARTICLEFLAG_NOGRAVITY | BPARTICLEFLAG_CLUMPS |
                          BPARTICLEFLAG_COUNTCONTACTS);
  s->pairCallback = alwaysTouching;
  // Three of the four particles are active, so each touches two others and the free one none.
  for (int i = 0; i < 3; ++i)
    bcParticleSystemEmitManual(s, 1.0f);
  for (int round = 0; round < 2;
       ++round) { // links and counts start afresh each step
    bParticleStep(s, kStep);
    _TBSimParticle *head = &s->particles[0];
    EXPECT_EQ(head->previousInClump, nullptr);
    int n = 0;
    for (_TBSimParticle *p = head; p; p = p->nextInClump)
      ++n;
    EXPECT_EQ(n, 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(s->particles[i].contactCount, 2);
    EXPECT_EQ(s->particles[3].contactCount, 0);
  }
}

TEST(ParticleSystem, FormClumpJoinsTwoListsOnce) {
  // The first two joins make the lists 0-1 and 2-3. The third names a tail of each, yet the order
  // must come out as 0, 1, 2, 3. The fourth names the tail and head of one list; linking them
  // would close a ring, and the walk below would not end in null.
  _TBSimParticle p[4] = {};
  bParticleFormClump(&p[0], &p[1]);
  bParticleFormClump(&p[2], &p[3]);
  bParticleFormClump(&p[1], &p[3]);
  bParticleFormClump(&p[3], &p[0]); // already one clump
  _TBSimParticle *order[] = {&p[0], &p[1], &p[2], &p[3]};
  _TBSimParticle *q = &p[0];
  for (_TBSimParticle *want : order) {
    EXPECT_EQ(q, want);
    q = q->nextInClump;
  }
  EXPECT_EQ(q, nullptr);
}

TEST(ParticleSystem, RestitutionZeroPutsAPenetratingParticleOnTheSurface) {
  ParticleScene scene;
  _TBBody *ground = scene.add(simtest::boxGeometry(20, 2, 20, 0), 0, -1, 0, 0);
  _TBSimParticleSystem *s = scene.system(1, BPARTICLEFLAG_COUNTCOLLISIONS);
  s->surfaceOffset = 0.01f;
  scene.sim->subStepTime = kStep; // as inside a step
  _TBSimParticle *p = emitMoving(s, 1, -3, 0);
  bmVanillaVectorSet(p->position, 0.5f, -0.2f, 0, 1);
  _TBCollision c = contactscene::pointAt(0.5f, 0, 0, 0, 1, 0, 0.2f);
  bParticleSystemCollisionResponse(s, 0, p, s->mass, 0, ground, &c);
  // The contact point (0.5, 0, 0) plus 0.01 along the normal. The previous position moves there
  // too, so the next path does not start below the surface.
  simtest::expectVector(p->position, 0.5f, 0.01f, 0);
  simtest::expectVector(p->previousPosition, 0.5f, 0.01f, 0);
  // Only the part along the normal, -3, is removed; the 1 along the surface stays.
  simtest::expectVector(p->velocity, 1, 0, 0);
  EXPECT_EQ(p->collisionCount, 1);
  EXPECT_FALSE(p->flags & BPARTICLE_STILL);
}

TEST(ParticleSystem, ADynamicBodyStruckTakesTheOppositeMomentumAtTheContact) {
  ParticleScene scene;
  _TBBody *crate =
      scene.add(simtest::sphereGeometry(1, 2.0f), 3, 0, 0, BBODYFLAG_DYNAMIC);
  _TBSimParticleSystem *s = scene.system(1, BPARTICLEFLAG_NOGRAVITY);
  s->restitution = 1.0f;
  _TBSimParticle *p = emitMoving(s, 4, 0, 0);
  bmVanillaVectorSet(p->position, 2, 0, 0, 1);
  _TBCollision c = contactscene::pointAt(2, 0, 0, -1, 0, 0, 0);
  bParticleSystemCollisionResponse(s, 0, p, s->mass, 0, crate, &c);
  // The particle is mirrored as if the crate could not move. The crate's mass decides only its own
  // change, 4 / 2 = 2.
  simtest::expectVector(p->velocity, -4, 0, 0);
  // The particle's momentum changes by 0.5 x -8; the crate of mass 2 takes +4
  // through its centre.
  simtest::expectVector(crate->velocity, 2, 0, 0);
  simtest::expectVector(crate->angularVelocity, 0, 0, 0);
}

TEST(ParticleSystem, ParticlesBounceOffBodiesTheEmitterOverlaps) {
  ParticleScene scene;
  scene.add(simtest::boxGeometry(20, 2, 20, 0), 0, -1, 0, 0);
  _TBSimParticleSystem *s =
      scene.system(1, BPARTICLEFLAG_COUNTCOLLISIONS, 0, 0, 0);
  // The material pair has no restitution, so the upward velocity expected below comes from the
  // system's own value.
  s->restitution = 0.5f;
  _TBSimParticle *p = emitMoving(s, 0, -6, 0);
  // At -6 the particle falls about 0.1 in one step, enough to cross the surface 0.05 below it.
  bmVanillaVectorSet(p->position, 0, 0.05f, 0, 1);
  scene.step(s);
  EXPECT_GE(p->position[1], 0.0f);
  EXPECT_GT(p->velocity[1], 0.0f);
  EXPECT_EQ(p->collisionCount, 1);
}

TEST(ParticleSystem, TheMeshSweepFindsAMeshPlacedAwayFromTheOrigin) {
  ParticleScene scene;
  // In the mesh's own space the particle starts at (1, 0.05, 0). A sweep that compared its world
  // position with the untransformed vertices would miss the floor.
  scene.floor(50, 2, -30);
  _TBSimParticleSystem *s =
      scene.system(1, BPARTICLEFLAG_COUNTCOLLISIONS, 51, 2, -30, 3);
  s->restitution = 0.5f;
  _TBSimParticle *p = emitMoving(s, 0, -6, 0);
  bmVanillaVectorSet(p->position, 51, 2.05f, -30, 1);
  scene.step(s);
  EXPECT_EQ(p->collisionCount, 1);
  EXPECT_GE(p->position[1], 2.0f);
  EXPECT_GT(p->velocity[1], 0.0f);
}

TEST(ParticleSystem, NoCollisionWithAnotherSystemsEmitterOrWithCollisionsOff) {
  ParticleScene scene;
  _TBSimParticleSystem *s = scene.system(1, BPARTICLEFLAG_NOGRAVITY);
  _TBSimParticleSystem *other =
      scene.system(1, BPARTICLEFLAG_NOGRAVITY, 1, 0, 0);
  _TBBody *ground = scene.add(simtest::boxGeometry(20, 2, 20, 0), 0, -1, 0, 0);
  EXPECT_EQ(bParticleSystemCollisionCallback(scene.sim, s->bodies[0],
                                             other->bodies[0], nullptr, 0),
            1); // none active
  _TBSimParticle *p = emitMoving(s, 0, -6, 0);
  // The path crosses the top of the ground inside the other emitter, and the still flag is
  // cleared, so neither a missing path nor a resting particle explains the absence of a hit.
  bmVanillaVectorSet(p->previousPosition, 1, 0.05f, 0, 1);
  bmVanillaVectorSet(p->position, 1, -0.05f, 0, 1);
  p->flags = 0;
  EXPECT_EQ(bParticleSystemCollisionCallback(scene.sim, s->bodies[0],
                                             other->bodies[0], nullptr, 0),
            0);
  s->flags |= BSYSFLAG_NOCOLLISIONSPACE;
  EXPECT_EQ(bParticleSystemCollisionCallback(scene.sim, s->bodies[0], ground,
                                             nullptr, 0),
            0);
  // The unchanged velocity shows that neither call bounced the particle, which the return values
  // alone do not prove.
  simtest::expectVector(p->velocity, 0, -6, 0);
}

} // namespace

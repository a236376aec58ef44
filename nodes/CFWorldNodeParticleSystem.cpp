/*
 * Runs a particle effect from a fixed pool of slots, in which a slot is free whenever its life is
 * not above zero. The pool is allocated at the first fix-up pass, or by a package callback, and is
 * given back on unload, shutdown or destruction. Each Update counts the emission timer down, fills
 * free slots, moves the live particles and then records the emitter's position for the next
 * emission. Rendering turns every live slot that fits the locked vertex buffer into a quad facing
 * the camera. With simulated collision, a physics system moves the particles and their positions
 * are copied back.
 */
#include "nodes/CFWorldNodeParticleSystem.h"

#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/fVertexStaging.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/systems/particle_system.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kKeepRenderStates = 0x00000020u;
constexpr uint32_t kEmitterBodyFlag = 0x100;

float draw() { return float(bkRandomDraw()) / 32767.0f; }

/// Truncation toward zero that gives 0 for what no int holds (NaN, infinities, huge values).
int truncated(float x) { return x > -2147483520.0f && x < 2147483520.0f ? int(x) : 0; }

// Clamps before converting, so 300 gives 255 and -5 gives 0; NaN fails the first comparison and
// gives 0 as well.
uint8_t channel(float x) { return uint8_t(x > 0.0f ? (x < 255.0f ? int(x) : 255) : 0); }

/// Atlas frames: 1, 2, 4, 8 or 16; any other count has no layout and counts as 1.
int atlasFrames(int32_t count) {
  // Callers divide by the result and take remainders with it, so it must never be zero.
  return count == 2 || count == 4 || count == 8 || count == 16 ? count : 1;
}

/// Frame f's rectangle {uMin, vMin, uMax, vMax}: frames left to right, then top to bottom.
void atlasRectangle(int frames, int f, float* r) {
  // Eight frames make 4 columns and 2 rows, so frame 5 lies in column 1, row 1 and gets u 0.25 to
  // 0.5 and v 0.5 to 1. The frame must already be within 0 to frames - 1.
  const int columns = frames >= 8 ? 4 : frames >= 2 ? 2 : 1;
  const int rows = frames / columns;
  const int column = f % columns, row = f / columns;
  r[0] = float(column) / float(columns);
  r[1] = float(row) / float(rows);
  r[2] = float(column + 1) / float(columns);
  r[3] = float(row + 1) / float(rows);
}

// The world's 3D vertex buffer, or the system's without a world.
void* lockVertices(CFMode_World* world, int* available) {
  if (world) return world->Lock3DVertexBuffer(available, 4);
  return feSystem ? feSystem->vertices3D.Lock(available, 4) : nullptr;
}
// A successful lock must be paired with this call on the same world, with a count of 0 when
// nothing was written.
void unlockAndDraw(CFMode_World* world, int count) {
  char* label = const_cast<char*>("CFWorldNodeParticleSystem");
  if (world) world->UnlockAndDraw3DVertexBuffer(count, BDPRIMTYPE_QUADLIST_ORDERED, label);
  else if (feSystem) feSystem->vertices3D.UnlockAndDraw(count, BDPRIMTYPE_QUADLIST_ORDERED, label);
}

// The simulation deletes the systems left in it when it goes; the node must not keep its pointer then.
void forgetSimulated(_TBSimulationSystem* system) {
  // Clears the particles' links along with the system pointer, because they point at records that
  // belong to the system being deleted.
  auto* node = static_cast<CFWorldNodeParticleSystem*>(system->owner);
  if (!node) return;
  node->simSystem = nullptr;
  for (int i = 0; node->particles && i < node->particleCount; ++i) node->particles[i].simParticle = nullptr;
}
}  // namespace

void fParticleAtlasRectangle(int frames, int f, float* r) { atlasRectangle(frames, f, r); }

/// What an emission hands each particle it makes: its place among them and the spread angles.
struct CFWorldNodeParticleSystem::Emission {
  float k, n;      // the particle's index and the emission's count
  float angle[2];  // even spread: the x and y angles of this particle
};

CFWorldNodeParticleSystem::CFWorldNodeParticleSystem() {
  effectFlags = FEFFECT_FINISHED | FEFFECT_LINGERING;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND, FPOLL_UPDATE | FPOLL_FOREGROUND);
}

// Nodes go through their shutdown passes first; a node destroyed without them still gives its slots back.
CFWorldNodeParticleSystem::~CFWorldNodeParticleSystem() { CFWorldNodeParticleSystem::FreeParticles(); }

// The cast holds only for the default particle class or a class derived from it, so anything else
// gives null. initialise, FadeOf and WriteQuad use the result unchecked; their callers must make
// sure the parameters exist.
const TECDefaultParticleSystemParameters* CFWorldNodeParticleSystem::Parameters() const {
  CFEntityClass* c = currentParameters;
  if (!c || (c->classId != FENTCLASS_DEFAULTPARTICLESYSTEM && !c->HasParentClass(FENTCLASS_DEFAULTPARTICLESYSTEM)))
    return nullptr;
  return reinterpret_cast<const TECDefaultParticleSystemParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

void CFWorldNodeParticleSystem::nodePosition(float* out) const {
  static const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::memcpy(out, currentTransform ? currentTransform->position : kOrigin, 3 * sizeof(float));
  out[3] = 1.0f;
}

void CFWorldNodeParticleSystem::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECDefaultParticleSystemParameters* p = Parameters();
  // With this option the slots follow the package: they are allocated when it reports loaded and
  // freed when it starts unloading.
  if (p && p->allocateWithPackage) {
    if (feResourceHandler)
      feResourceHandler->AddCallback(&packageCallback, ParticleSystemLoadUnloadCallback, this,
                                     fSectorLocation(sector), 0, FRESCLIENT_CUSTOM);
  } else {
    AllocateParticles();
  }
}

void CFWorldNodeParticleSystem::PreShutdown(int pass) {
  CFWorldNodeEffect::PreShutdown(pass);
  if (pass != 0) return;
  const TECDefaultParticleSystemParameters* p = Parameters();
  // Removing the callback before freeing also keeps a later package load from allocating the slots
  // again.
  if (p && p->allocateWithPackage && feResourceHandler) feResourceHandler->RemoveCallback(&packageCallback, false);
  // With the package's callback gone nothing else would give back slots that are still allocated.
  FreeParticles();
}

void CFWorldNodeParticleSystem::ParticleSystemLoadUnloadCallback(EFResourceClientReason reason, CFResourceClient*,
                                                                 CFResourceClient*, void* node) {
  auto* self = static_cast<CFWorldNodeParticleSystem*>(node);
  if (reason == FRESCLIENTREASON_LOADED) self->AllocateParticles();
  else if (reason == FRESCLIENTREASON_UNLOADING) self->FreeParticles();
}

void CFWorldNodeParticleSystem::AllocateParticles() {
  const TECDefaultParticleSystemParameters* p = Parameters();
  // A second call while slots exist changes nothing, so a repeated load notice neither leaks the
  // pool nor resets live particles.
  if (!p || particles) return;
  const int count = p->maxParticles > 0 ? p->maxParticles : 0;
  // At least one slot is paid for even when the count is 0, since a null pointer stands for not
  // allocated. The 64-bit product keeps a large count from wrapping, and sizes from 0x40000000
  // bytes up are treated as a failed allocation.
  const uint64_t bytes = uint64_t(count > 0 ? count : 1) * sizeof(_TFParticle);
  particles = bytes < 0x40000000u
                  ? static_cast<_TFParticle*>(bkHeapAlloc(unsigned(bytes), const_cast<char*>("File"), 0, 0x2001))
                  : nullptr;
  if (!particles) {
    particleCount = 0;
    bkPrintf("CFWorldNodeParticleSystem: ERROR - no memory for %d particles\n", count);
    return;
  }
  particleCount = count;
  // Zeroed life makes every slot free from the start.
  std::memset(particles, 0, size_t(bytes));
  // Compares all four bytes, alpha included. The answer is settled once here and lets WriteQuad
  // skip blending the colours for each vertex.
  if (std::memcmp(p->startColour, p->endColour, 4) == 0) particleFlags |= FPARTICLESYS_SAMECOLOURS;
  else particleFlags &= ~FPARTICLESYS_SAMECOLOURS;
  // Without this the first emission would spread its particles toward a position the emitter never
  // had.
  nodePosition(previousEmitterPosition);
  if (p->simulatedCollision) createSimulated();
}

void CFWorldNodeParticleSystem::createSimulated() {
  // The physics stops the program when the heap cannot hold its records, so a system that would not fit in
  // what is left is not made: its particles move by the node's own steps.
  constexpr size_t kRecordsBesideTheParticles = 64 * 1024;
  const size_t needed = size_t(particleCount) * (sizeof(_TBSimParticle) + sizeof(float)) +
                        32 * (sizeof(_TBCollisionTriangle) + sizeof(_TBCollisionAABox)) + kRecordsBesideTheParticles;
  int largest = 0;
  bkHeapFreeSpace(&largest);
  // The sign is tested first, because a negative value turned into size_t would look like a huge
  // amount of room. The test uses the largest block rather than the total free space.
  if (largest < 0 || size_t(largest) < needed) {
    bkPrintf("CFWorldNodeParticleSystem: ERROR - no room to simulate %d particles: they move unsimulated\n",
             particleCount);
    return;
  }
  _TBCollisionSphere sphere{{0.0f, 0.0f, 0.0f, 1.0f}, boundingRadius};
  nodePosition(sphere.centre);
  simSystem = bcParticleSystemCreate(nullptr, particleCount, 0, 1.0f, BBODYTYPE_SPHERE, &sphere, 0, nullptr, 32);
  if (!simSystem) return;
  simSystem->bodies[0]->flags |= kEmitterBodyFlag;
  simSystem->userData = this;
  simSystem->owner = this;
  simSystem->deleteCallback = forgetSimulated;
  if (_TBSimulation* simulation = fNearestSimulation(this)) bcSimulationAddSystem(simulation, simSystem, nullptr, nullptr);
}

void CFWorldNodeParticleSystem::FreeParticles() {
  // The callback is cleared first so that deleting the system does not run forgetSimulated on this
  // node. The system then leaves its simulation before it is deleted. With nothing allocated the
  // whole method does nothing, so shutdown, unload and the destructor may all call it.
  if (simSystem) {
    simSystem->deleteCallback = nullptr;
    if (simSystem->simulation) bcSimulationRemoveSystem(simSystem->simulation, simSystem);
    bcSystemDelete(simSystem);
    simSystem = nullptr;
  }
  if (particles) bkHeapFree(particles);
  particles = nullptr;
  particleCount = 0;
}

// Frees every slot without calling the removed callback. A timer of zero lets the next Update emit
// as soon as any time is counted off, and the stored position keeps that emission from trailing
// back to where the emitter was before.
void CFWorldNodeParticleSystem::Reset() {
  CFWorldNodeEffect::Reset();
  emissionTimer = 0.0f;
  nodePosition(previousEmitterPosition);
  for (int i = 0; particles && i < particleCount; ++i) particles[i].life = 0.0f;
}

// Takes the first free slot and returns null when there is none. With initialiseIt the added
// callback is called inside initialise; without it the callback is called here, and the callback
// or the caller must give the slot a life above zero, or it still counts as free.
_TFParticle* CFWorldNodeParticleSystem::AddParticle(int initialiseIt) {
  for (int i = 0; particles && i < particleCount; ++i) {
    _TFParticle* slot = &particles[i];
    if (slot->life > 0.0f) continue;
    if (initialiseIt) {
      initialise(slot, nullptr);
      if (!(slot->life > 0.0f)) return nullptr;  // drawn with no life: not made
    } else if (addedCallback) {
      addedCallback(this, slot, addedCallbackData);
    }
    return slot;
  }
  return nullptr;
}

// The draws of the shared generator come in this order; emission is the one with an Emission.
void CFWorldNodeParticleSystem::initialise(_TFParticle* q, const Emission* e) {
  const TECDefaultParticleSystemParameters& p = *Parameters();
  // A particle added by hand starts at the outer radius. An emitted one is drawn between the two
  // radii, so 1 and 3 with a draw of 0.5 give 2; if the outer is not larger, the inner is used and
  // no draw is spent.
  float offset = p.emitRadiusMax;
  if (e) offset = p.emitRadiusMax > p.emitRadiusMin ? p.emitRadiusMin + (p.emitRadiusMax - p.emitRadiusMin) * draw()
                                                    : p.emitRadiusMin;
  float node[4];
  nodePosition(node);
  if (!e || p.evenSpread) {
    std::memcpy(q->position, node, sizeof node);
  } else {
    // Spreads the emission along the path since the last Update, so that a fast emitter leaves a
    // trail and not clumps. Particle 1 of 4 gets a 0.75 and b 0.25, a quarter of the way back;
    // particle 0 sits on the node.
    const float a = (e->n - e->k) / e->n, b = e->k / e->n;
    for (int c = 0; c < 3; ++c) q->position[c] = a * node[c] + b * previousEmitterPosition[c];
  }
  q->position[3] = 1.0f;
  q->flags |= FPARTICLE_NEW;
  const float life = p.particleLife + p.lifeRange * draw();
  q->life = q->totalLife = life;
  const int frames = atlasFrames(p.frameCount);
  q->startFrame = q->frame = int8_t(p.randomStartFrame ? bkRandomDraw() % frames : 0);
  q->rotation = (p.startAngle + p.startAngleRange * draw()) * kPi / 180.0f;
  if (p.particleSpin != 0.0f || p.spinRange != 0.0f) {
    // The draw is centred, so the range adds up to half of itself either way. A result slower than
    // minSpin is raised to it with its sign kept: 0.1 with a minimum of 0.5 gives 0.5, and -0.1
    // gives -0.5. Dividing by life makes s set the total change over the particle's life.
    float s = p.particleSpin + p.spinRange * (draw() - 0.5f);
    if (std::fabs(s) < p.minSpin) s = s > 0.0f ? p.minSpin : -p.minSpin;
    q->spin = s * 2.0f * kPi / life;
  } else {
    q->spin = 0.0f;
  }
  // Size is the distance from the centre to a corner of the quad, hence the half: a particleSize
  // of 2 puts the corners 1 away.
  q->size = 0.5f * p.particleSize + p.sizeRange * draw();
  q->sizeRate = 0.5f * p.sizeGrowth + p.sizeRange * draw() / life;
  float direction[4][4];
  if (p.evenSpread) {
    if (e) bmVanillaMatXYRotation(direction, e->angle[0], e->angle[1]);
    else bmVanillaMatXYRotation(direction, 0.0f, 0.0f);
  } else {
    // The spread is a full angle in degrees, centred on the node's forward axis: a spreadX of 60
    // gives tilts from -30 to 30 degrees, returned here in radians.
    const float x = 2.0f * kPi * p.spreadX * (draw() - 0.5f) / 360.0f;
    const float y = 2.0f * kPi * p.spreadY * (draw() - 0.5f) / 360.0f;
    bmVanillaMatXYRotation(direction, x, y);
  }
  const float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float along[4];
  bmVanillaMatMultiply33Vector2(along, direction, forward);
  float orientation[4][4];
  static const float kIdentity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  bmVanillaQuatToMatrix(orientation, currentTransform ? currentTransform->rotation : kIdentity);
  bmVanillaMatMultiply33Vector2(q->velocity, orientation, along);
  q->velocity[3] = 1.0f;
  // Must run before the speed is applied, while velocity is still a unit direction; afterwards the
  // start offset would grow with the speed.
  for (int c = 0; c < 3; ++c) q->position[c] += q->velocity[c] * offset;
  const float speed = p.speed + p.speedRange * draw();
  for (int c = 0; c < 3; ++c) q->velocity[c] *= speed;
  // Only a transform with the moving flag has a motion to read, so the flag guards the cast as
  // well.
  if (p.inheritVelocity && currentTransform && (currentTransform->flags & FTRANSFORM_MOVING)) {
    const float* v = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
    for (int c = 0; c < 3; ++c) q->velocity[c] += v[c] * 60.0f;
  }
  // The slot may still hold the link of the particle that used it before.
  q->simParticle = nullptr;
  // Written so that NaN is refused too. The return comes after all the draws and before the
  // physics record and the added callback, so a particle without life leaves no trace in either.
  if (!(life > 0.0f)) {
    q->life = 0.0f;  // no life to live: the slot stays free
    return;
  }
  if (simSystem) {
    q->simParticle = bcParticleSystemEmitManual(simSystem, life);
    if (q->simParticle) {
      std::memcpy(q->simParticle->position, q->position, sizeof q->position);
      // Both positions start equal, so the physics sees no movement from wherever the record was
      // last used.
      std::memcpy(q->simParticle->previousPosition, q->position, sizeof q->position);
      std::memcpy(q->simParticle->velocity, q->velocity, sizeof q->velocity);
    }
  }
  if (addedCallback) addedCallback(this, q, addedCallbackData);
}

void CFWorldNodeParticleSystem::emit(const TECDefaultParticleSystemParameters& p) {
  // An interval that is not a positive number emits once an Update.
  const bool timed = p.emitInterval > 0.0f && std::isfinite(p.emitInterval);
  // Counts the intervals that have passed, rounded up. A timer of -0.25 with an interval of 0.1
  // gives m 3 and leaves the timer at 0.05; an emitCount of 2 then makes n 6. An infinite interval
  // would give 0 times infinity, a NaN timer, which is why timed asks for a finite one.
  const float m = timed ? std::ceil(-emissionTimer / p.emitInterval) : 1.0f;
  emissionTimer = timed ? emissionTimer + m * p.emitInterval : 0.0f;
  Emission e{0.0f, m * float(p.emitCount), {0.0f, 0.0f}};
  const float a = kPi * p.spreadX / 360.0f, b = kPi * p.spreadY / 360.0f;
  // One pass over the slots. When the pool is full the rest of the emission is dropped, not
  // postponed, because the timer has already been moved on.
  for (int i = 0; i < particleCount && e.n - e.k > 0.05f; ++i) {
    if (particles[i].life > 0.0f) continue;
    e.angle[0] = -a - 2.0f * a * e.k / e.n;
    e.angle[1] = -b - 2.0f * b * e.k / e.n;
    initialise(&particles[i], &e);
    // Advances even if the particle was drawn with no life, so that one is not replaced by
    // another.
    e.k += 1.0f;
  }
}

// Returns how many particles were alive on entry. One that expires during this step still counts,
// so Update marks a switched-off effect finished one call later.
int CFWorldNodeParticleSystem::move(const TECDefaultParticleSystemParameters& p) {
  const float dt = CFSystem::deltaTSeconds;
  int live = 0;
  for (int i = 0; i < particleCount; ++i) {
    _TFParticle& q = particles[i];
    if (!(q.life > 0.0f)) continue;
    ++live;
    // With a physics system the node leaves velocity, drag and the floor alone; only rotation,
    // size and life are advanced here, and the position is copied back at the end.
    if (!simSystem) {
      if (p.useAcceleration)
        for (int c = 0; c < 3; ++c) q.velocity[c] += p.acceleration[c] * dt;
      // Velocity is updated before position, so the position moves with the new velocity. A drag
      // of 0.5 over 0.1 seconds keeps 0.95 of the speed.
      for (int c = 0; c < 3; ++c) q.velocity[c] *= 1.0f - p.drag * dt;
      for (int c = 0; c < 3; ++c) q.position[c] += q.velocity[c] * dt;
      if (p.floorBounce && q.position[1] < p.floorHeight) {
        q.position[1] = p.floorHeight;
        // Only a falling particle is turned round, so one already rising is put back on the floor
        // without a second bounce. With a restitution of 0.5, a speed of -4 becomes 2.
        if (q.velocity[1] < 0.0f) {
          q.velocity[1] = -q.velocity[1] * p.restitution;
          if (bounceCallback) bounceCallback(this, &q, bounceCallbackData);
        }
      }
    }
    q.rotation += q.spin * dt;
    q.size += q.sizeRate * dt;
    q.life -= dt;
    // Called once for a particle, since later steps skip its slot. By then its life is at or below
    // zero, so AddParticle may hand out the same slot again.
    if (q.life <= 0.0f && removedCallback) removedCallback(this, &q, removedCallbackData);
    if (simSystem && q.simParticle) {
      std::memcpy(q.position, q.simParticle->position, 3 * sizeof(float));
      q.position[3] = 1.0f;
    }
  }
  return live;
}

void CFWorldNodeParticleSystem::Update() {
  if (!particles) return;
  const TECDefaultParticleSystemParameters* p = Parameters();
  if (!p) return;
  const float d = currentTransform ? bmVanillaSqrtApprox(currentTransform->GetCameraSquaredDist()) : 0.0f;
  float f;
  // Distance slows the emission and does not change the opacity. With fadeNear 10 and fadeFar 30,
  // a camera 20 away gives 0.5 and the timer runs at half speed. Distances that are equal or
  // reversed make a hard cut at fadeFar, which also avoids dividing by zero.
  if (p->fadeFar <= p->fadeNear) f = d < p->fadeFar ? 1.0f : 0.0f;
  else f = d < p->fadeNear ? 1.0f : d > p->fadeFar ? 0.0f : (p->fadeFar - d) / (p->fadeFar - p->fadeNear);
  // Holding the timer at zero stops new particles, because only a negative timer emits, while
  // those already alive live out their time.
  if (effectFlags & FEFFECT_SWITCHINGOFF) emissionTimer = 0.0f;
  else emissionTimer -= CFSystem::deltaTSeconds * f;
  if (emissionTimer < 0.0f) emit(*p);
  const int live = move(*p);
  if ((effectFlags & FEFFECT_SWITCHINGOFF) && live == 0) effectFlags |= FEFFECT_FINISHED;
  // Comes after emit, which still needs the position of the previous Update.
  nodePosition(previousEmitterPosition);
  CFWorldNodeEffect::Update();
}

int CFWorldNodeParticleSystem::CalculateBounds() {
  const TECDefaultParticleSystemParameters* p = Parameters();
  if (!p) return 1;
  const float life = p->particleLife + p->lifeRange;
  const float speed = p->speed + p->speedRange;
  const float g = p->useAcceleration ? std::sqrt(p->acceleration[0] * p->acceleration[0] +
                                                 p->acceleration[1] * p->acceleration[1] +
                                                 p->acceleration[2] * p->acceleration[2])
                                     : 0.0f;
  // Adds the start radius, the distance flown in the longest life, the pull of the acceleration
  // and the size. A radius of 1, speed 2, life 3, acceleration 2 and size 0.5 without growth give
  // 1 + 6 + 9 + 0.5 = 16.5. The box is a cube about the node because particles may leave in any
  // direction.
  const float r = p->emitRadiusMax + speed * life + 0.5f * g * life * life + (p->particleSize + p->sizeRange) +
                  0.5f * p->sizeGrowth * life;
  for (int c = 0; c < 3; ++c) {
    boundsMin[c] = -r;
    boundsMax[c] = r;
  }
  boundingRadius = r;
  return 1;
}

float CFWorldNodeParticleSystem::FadeOf(const _TFParticle& q) const {
  const TECDefaultParticleSystemParameters& p = *Parameters();
  // With 0.5 seconds left and a fadeOut of 2 the result is 0.25. Where the two fades overlap, the
  // fade-out wins. A fade length of zero never reaches its division, since a live particle's life
  // is above zero and normally not above its total.
  if (q.life < p.fadeOut) return q.life / p.fadeOut;
  if (q.life + p.fadeIn > q.totalLife) return (q.totalLife - q.life) / p.fadeIn;
  return 1.0f;
}

void CFWorldNodeParticleSystem::WriteQuad(_TFParticle& q, _TBPrimVertex* v, const float* up, const float* right) {
  const TECDefaultParticleSystemParameters& p = *Parameters();
  // The eighth of a turn taken off sets the quad upright at zero rotation: s is about -0.71 and c
  // 0.71, so corner 1 is lower right and corner 2 upper right. Corners 3 and 4 then fall upper
  // left and lower left, the order the texture coordinates below rely on.
  const float theta = 2.0f * kPi * q.rotation - 0.25f * kPi;
  const float c = bmVanillaCosApprox(theta), s = bmVanillaSinApprox(theta);
  float a[3], b[3];  // corner 1's and corner 2's offsets over size; 3 and 4 are their opposites
  for (int k = 0; k < 3; ++k) {
    a[k] = s * up[k] + c * right[k];
    b[k] = c * up[k] - s * right[k];
  }
  float h[4];
  bmVanillaVectorNorm(h, q.velocity);
  const float sign[4] = {1.0f, 1.0f, -1.0f, -1.0f};
  const float* offsets[4] = {a, b, a, b};
  const int frames = atlasFrames(p.frameCount);
  float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  if (frames > 1) {
    if (!p.frameByRate || p.frameRate > 0.0f) {
      // By rate, t counts full runs through the atlas; otherwise it is the part of the life
      // already spent. With 4 frames, start frame 2 and a quarter of the life left, t is 0.75,
      // which adds 3 and wraps 5 to frame 1.
      const float t = p.frameByRate ? p.frameRate * (q.totalLife - q.life) : 1.0f - q.life / q.totalLife;
      const int f = (q.startFrame + truncated(t * float(frames))) % frames;
      // The remainder of a negative number is negative in C++, so it is lifted back into the range
      // of frames.
      q.frame = int8_t(f < 0 ? f + frames : f);
    }
    atlasRectangle(frames, ((q.frame % frames) + frames) % frames, uv);
  }
  const float us[4] = {uv[2], uv[2], uv[0], uv[0]}, vs[4] = {uv[3], uv[1], uv[1], uv[3]};
  uint8_t colour[4];
  if (!(particleFlags & FPARTICLESYS_SAMECOLOURS)) {
    // The part of the life still left weighs the start colour: from 200 to 100 with a quarter left
    // gives 50 + 75 = 125. Alpha is faded on top of this blend.
    const float k = q.life / q.totalLife;
    float x[4];
    for (int i = 0; i < 4; ++i) x[i] = float(p.startColour[i]) * k + float(p.endColour[i]) * (1.0f - k);
    x[3] *= FadeOf(q);
    for (int i = 0; i < 4; ++i) colour[i] = channel(x[i]);
  } else {
    // Fixed point with 256 as full strength, over the same fade spans as FadeOf. Halfway through
    // the fade-out k is 128, and an alpha of 200 becomes 100.
    int k = 256;
    if (q.life < p.fadeOut) k = truncated(256.0f * q.life / p.fadeOut);
    else if (q.life + p.fadeIn > q.totalLife) k = truncated(256.0f * (q.totalLife - q.life) / p.fadeIn);
    std::memcpy(colour, p.startColour, 3);
    colour[3] = channel(float((int(p.startColour[3]) * k) >> 8));
  }
  for (int i = 0; i < 4; ++i) {
    const float* o = offsets[i];
    v[i].x = q.position[0] + sign[i] * q.size * o[0];
    v[i].y = q.position[1] + sign[i] * q.size * o[1];
    v[i].z = q.position[2] + sign[i] * q.size * o[2];
    // The normal is half the corner's direction and half the direction of flight, so it varies
    // across the flat quad.
    v[i].nx = 0.5f * sign[i] * o[0] + 0.5f * h[0];
    v[i].ny = 0.5f * sign[i] * o[1] + 0.5f * h[1];
    v[i].nz = 0.5f * sign[i] * o[2] + 0.5f * h[2];
    v[i].r = colour[0];
    v[i].g = colour[1];
    v[i].b = colour[2];
    v[i].a = colour[3];
    v[i].u = us[i];
    v[i].v = vs[i];
  }
}

int CFWorldNodeParticleSystem::writeQuads(_TBPrimVertex* out, int available, const float* up, const float* right) {
  CFVertexStaging staging(out, available);
  // Stops when the buffer has no room for another quad, so later slots go undrawn. ReshapeQuad
  // gets the finished quad before it is committed and may still change it.
  for (int i = 0; i < particleCount && staging.HasRoom(); ++i) {
    if (!(particles[i].life > 0.0f)) continue;
    _TBPrimVertex* quad = staging.NextQuad();
    WriteQuad(particles[i], quad, up, right);
    ReshapeQuad(i, quad, up, right);
    staging.Commit();
  }
  return staging.Finish();
}

void CFWorldNodeParticleSystem::Render_Foreground(TFRoomViewInfo*) {
  const TECDefaultParticleSystemParameters* p = Parameters();
  if (!fCurrentCamera || !particles || !p) return;
  if (p->normalMapped) {
    fRenderNormalMapped();
    return;
  }
  _TBTexture* texture = nullptr;
  if (p->texture.client && p->texture.client->IsLoaded())
    texture = reinterpret_cast<_TBTexture*>(static_cast<CFResource*>(p->texture.client)->resource);
  if (texture && texture->frameCount > 1) bdSetTextureFrameByTime(texture, truncated(1000.0f * phaseTimer));
  bdSetTexture(0, texture);
  // The quads are written in world space, so no object matrix may be applied to them.
  bdSetIdentityObjectMatrix();
  CFMode_World* world = World();
  int available = 0;
  void* locked = lockVertices(world, &available);
  if (!locked) return;
  // During a camera blend the view comes from the temporary transform, and the quads must face
  // that one to stay square to the screen.
  const CFTransform* eye = fCurrentCamera->blendState != FCHANGE_NONE && fCurrentCamera->blendSource
                               ? &CFCamera::tempTransform
                               : fCurrentCamera->transform;
  static const float kIdentity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float up[4], right[4];
  bmVanillaQuatToUpVector(up, eye ? eye->rotation : kIdentity);
  bmVanillaQuatToRightVector(right, eye ? eye->rotation : kIdentity);
  const int count = writeQuads(static_cast<_TBPrimVertex*>(locked), available, up, right);
  // The buffer is locked by now and has to be released even when no quad was written; the render
  // states stay untouched.
  if (count == 0) {
    unlockAndDraw(world, 0);
    return;
  }
  // A render-state block from the second class replaces the settings below entirely. Without one,
  // the node flag can keep the states already in force.
  if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(secondEntityClass)) {
    frSetRenderStateBlock(block);
  } else if (!(nodeFlags & kKeepRenderStates)) {
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, p->blendMode == 4 ? 0 : 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(p->blendMode), 0);
  }
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  unlockAndDraw(world, count);
}

void CFWorldNodeParticleSystem::DebugRenderExtended() {
  bdPushRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  // Render_Foreground sets blending itself, so the state is locked around the call and unlocked
  // again before the old value is popped. The null view is accepted because that method does not
  // use its argument.
  bdLockRenderState(BDRENDERSTATE_BLENDING);
  Render_Foreground(nullptr);
  bdUnlockRenderState(BDRENDERSTATE_BLENDING);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
}

CFWorldNode* NodeFactory_CFWorldNodeParticleSystem() { return bkNew(0x100D) CFWorldNodeParticleSystem(); }

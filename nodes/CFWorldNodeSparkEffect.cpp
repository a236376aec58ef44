/*
 * Emits sparks from a fixed pool and draws the recent path of each as a textured ribbon on the
 * screen. PostLoadFixup allocates the pool, with a ring of projected positions for each spark, and
 * may create a particle system to move them. Update emits what is due, ages and moves live sparks
 * and records their new screen positions; Render_Foreground builds one triangle strip from those
 * rings. A slot is free when its life is not above zero, which is the test these methods share.
 */
#include "nodes/CFWorldNodeSparkEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "collision/collision.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/inertia.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "kernel/thread.h"
#include "nodes/CECSimpleEffectClasses.h"
#include "nodes/effect_drawing.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/systems/particle_system.h"

namespace {

constexpr float kPi = 3.14159265359f;
// Vertices staged in the locked cache before they are copied out (the cache holds 455).
constexpr int kStagedVertices = 340;
constexpr int kSystemMaterial = 0;
constexpr int kSystemTriangles = 32;

float draw01() { return float(bkRandomDraw()) / 32767.0f; }

const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};

/// The screen entry of a world position: projected x, y and depth, and the screen width of one unit there.
void project(float* entry, const float* position) {
  const float p[4] = {position[0], position[1], position[2], 1.0f};
  bdProjectVertices(entry, p, 1);
  float width = 0.0f;
  bdWorldToScreenSizeX(p, 1.0f, &width);
  // Written last, so the width replaces whatever the projection left in the fourth element.
  entry[3] = width;
}

}  // namespace

CFWorldNodeSparkEffect::CFWorldNodeSparkEffect() : CFWorldNodeEffect(0) {
  effectFlags = FEFFECT_FINISHED | FEFFECT_LINGERING;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE,
                  FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY | FPOLL_VISIBLE);
}

CFWorldNodeSparkEffect::~CFWorldNodeSparkEffect() {
  deleteSystem();  // a node never shut down still gives its system back
  // The rings lie in the same block as the sparks, so this one call frees both.
  bkHeapFree(sparks);
  sparks = nullptr;
}

void CFWorldNodeSparkEffect::deleteSystem() {
  if (!simSystem) return;
  // The system leaves its simulation before it is deleted, so the simulation does not keep a
  // pointer to it.
  if (simSystem->simulation) bcSimulationRemoveSystem(simSystem->simulation, simSystem);
  bcSystemDelete(simSystem);
  simSystem = nullptr;
}

void CFWorldNodeSparkEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECDefaultSparkEffectParameters& p = fSparkEffectParameters(currentParameters);
  deleteSystem();
  bkHeapFree(sparks);
  sparks = nullptr;
  sparkCount = 0;
  // The limits protect other code: Render_Foreground divides by historyLength - 2, so the minimum
  // must stay above 2, and the maximum must let ring indices fit the int8_t cast of tailIndex and
  // 2 × historyLength vertices fit the staging area.
  historyLength = std::clamp(p.pointsPerSpark, FSPARK_MINHISTORY, FSPARK_MAXHISTORY);
  const int count = std::max(p.maxSparks, 0);
  const size_t bytes = size_t(count) * (sizeof(_TFSpark) + size_t(historyLength) * 4 * sizeof(float));
  // The allocator takes a 32-bit size, so a larger total is refused rather than cut short. A ring
  // of 10 points adds 160 bytes to each spark.
  sparks = bytes <= 0xFFFFFFFFu ? static_cast<_TFSpark*>(bkHeapAlloc(unsigned(bytes), "File", 0, 0x2001)) : nullptr;
  const float* at = currentTransform ? currentTransform->position : kOrigin;
  bmVanillaVectorSet(previousEmitterPosition, at[0], at[1], at[2], 1.0f);
  // sparkCount is still 0 here, so after a failed allocation the loops over the sparks do nothing.
  if (!sparks) return;
  sparkCount = count;
  // The rings follow the last spark in the block. With 10 points each, the ring of spark 3 starts
  // at entry 30.
  auto* history = reinterpret_cast<float(*)[4]>(sparks + count);
  for (int i = 0; i < count; ++i) {
    _TFSpark& s = sparks[i];
    std::memset(&s, 0, sizeof s);
    s.screenHistory = history + size_t(i) * size_t(historyLength);
    // The width is drawn once for each slot; emit does not change it, so a reused slot keeps it.
    s.size = p.width + p.widthRandom * draw01();
  }
  if (!p.simulated) return;
  _TBSimulation* simulation = fNearestSimulation(this);
  if (!simulation) return;
  _TBCollisionSphere bounds{{at[0], at[1], at[2], 1.0f}, boundingRadius};
  simSystem = bcParticleSystemCreate(nullptr, sparkCount, kSystemMaterial, 1.0f, BBODYTYPE_SPHERE, &bounds, 0,
                                     nullptr, kSystemTriangles);
  if (!simSystem) return;
  simSystem->bodies[0]->flags |= BBODYFLAG_NOGRAVITY;
  simSystem->userData = this;
  bcSimulationAddSystem(simulation, simSystem, nullptr, nullptr);
}

void CFWorldNodeSparkEffect::PreShutdown(int pass) {
  CFWorldNodeEffect::PreShutdown(pass);
  // Once simSystem is null, Update no longer reads the simParticle pointers, which belonged to the
  // deleted system.
  if (pass == fFirstShutdownPassNumber) deleteSystem();
}

void CFWorldNodeSparkEffect::Reset() {
  CFWorldNodeEffect::Reset();
  emissionTimer = 0.0f;
  for (int i = 0; i < sparkCount; ++i) sparks[i].life = 0.0f;
}

void CFWorldNodeSparkEffect::emit(const float rotation[4][4]) {
  const TECDefaultSparkEffectParameters& p = fSparkEffectParameters(currentParameters);
  const float* at = currentTransform ? currentTransform->position : kOrigin;
  const bool moving = p.inheritVelocity && currentTransform && (currentTransform->flags & FTRANSFORM_MOVING);
  int next = 0;  // the bursts of one frame scan the slots once
  while (emissionTimer < 0.0f) {
    // The timer is below zero by the time overdue, and each round pays back one interval. With an
    // interval of 0.1 and a timer of -0.25, three bursts go out and 0.05 is left. The interval has
    // to be above zero for the timer to climb.
    emissionTimer += p.emitInterval;
    const int n = p.sparksPerEmission;
    float remaining = float(n);
    float radius = p.minStartDistance;
    if (p.maxStartDistance > p.minStartDistance)
      radius = p.minStartDistance + (p.maxStartDistance - p.minStartDistance) * draw01();
    float ax = -kPi * p.spreadAngleX / 360.0f, ay = -kPi * p.spreadAngleY / 360.0f;
    const float stepX = n > 0 ? -2.0f * kPi * p.spreadAngleX / 360.0f / float(n) : 0.0f;
    const float stepY = n > 0 ? -2.0f * kPi * p.spreadAngleY / 360.0f / float(n) : 0.0f;
    for (; next < sparkCount && remaining > 0.05f; ++next) {
      _TFSpark& s = sparks[next];
      if (s.life > 0.0f) continue;
      // Spreads a burst along the emitter's path since the last update, so a fast emitter leaves
      // no clumps. With n = 4, f runs 1, 0.75, 0.5, 0.25, from the present position back towards
      // the previous one.
      const float f = remaining / float(n);
      for (int k = 0; k < 3; ++k) s.position[k] = f * at[k] + (1.0f - f) * previousEmitterPosition[k];
      s.position[3] = 1.0f;
      s.headIndex = 0;
      s.tailIndex = 0;
      // Records the point before the start distance is added. Head and tail are equal now, so
      // there is nothing to draw until Update records a second point.
      project(s.screenHistory[0], s.position);
      s.life = s.totalLife = p.lifetime + p.lifetimeRandom * draw01();
      float spread[4][4];
      if (p.evenSpread) {
        bmVanillaMatXYRotation(spread, ax, ay);
        ax += stepX;
        ay += stepY;
      } else {
        const float r1 = draw01(), r2 = draw01();
        // Each angle falls within half the spread on either side: a spread of 90 degrees gives -45
        // to 45.
        bmVanillaMatXYRotation(spread, 2.0f * kPi * p.spreadAngleX * (r1 - 0.5f) / 360.0f,
                               2.0f * kPi * p.spreadAngleY * (r2 - 0.5f) / 360.0f);
      }
      const float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
      float turned[4], direction[4];
      // The spread turns the forward axis first and the node's rotation comes second, so the
      // sparks fan out around the node's own z axis.
      bmVanillaMatMultiply33Vector2(turned, spread, forward);
      bmVanillaMatMultiply33Vector2(direction, rotation, turned);
      bmVanillaVectorCMulAdd(s.position, direction, radius);
      bmVanillaVectorCMul(s.velocity, direction, p.speed + p.speedRandom * draw01());
      s.velocity[3] = 1.0f;
      if (moving) {
        const float* motion = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
        // Update multiplies velocity by a time in seconds, so the factor 60 turns motion per
        // sixtieth of a second into motion per second. The cast relies on the FTRANSFORM_MOVING
        // test made for moving.
        for (int k = 0; k < 3; ++k) s.velocity[k] += motion[k] * 60.0f;
      }
      s.simParticle = simSystem ? bcParticleSystemEmitManual(simSystem, s.life) : nullptr;
      if (s.simParticle) {
        std::memcpy(s.simParticle->position, s.position, sizeof s.position);
        // Setting both positions alike gives the new particle no apparent movement from wherever
        // its slot was last used.
        std::memcpy(s.simParticle->previousPosition, s.position, sizeof s.position);
        std::memcpy(s.simParticle->velocity, s.velocity, sizeof s.velocity);
      }
      remaining -= 1.0f;
    }
    // Past the last slot the bursts still due wait, with the timer, for slots to come free.
    if (next >= sparkCount) return;
  }
}

void CFWorldNodeSparkEffect::Update() {
  const TECDefaultSparkEffectParameters& p = fSparkEffectParameters(currentParameters);
  const float dt = CFSystem::deltaTSeconds;
  // Sparks hold world positions, so no object matrix may be left over when project is called for
  // them below.
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(1, 0);
  // Holding the timer at 0 keeps the test below from passing, so no sparks are added while the
  // live ones run out.
  if (effectFlags & FEFFECT_SWITCHINGOFF)
    emissionTimer = 0.0f;
  else
    emissionTimer -= dt;
  if (emissionTimer < 0.0f) {
    float rotation[4][4];
    if (currentTransform)
      currentTransform->GetMatrixNoScale(rotation);
    else
      std::memcpy(rotation, bIdentityMatrix, sizeof rotation);
    emit(rotation);
  }
  int alive = 0;
  const float keep = 1.0f - p.drag * dt;
  for (int i = 0; i < sparkCount; ++i) {
    _TFSpark& s = sparks[i];
    if (!(s.life > 0.0f)) continue;
    // Counted before ageing, so a spark that dies in this update still counts and the effect
    // finishes one update later.
    ++alive;
    s.life -= dt;
    if (simSystem) {
      if (s.simParticle) std::memcpy(s.position, s.simParticle->position, 3 * sizeof(float));
      s.position[3] = 1.0f;
    } else {
      for (int k = 0; k < 3; ++k) {
        // Velocity changes first and the new value moves the spark. From rest, with gravity -10, a
        // step of 0.1 and no drag, velocity becomes -1 and the position moves by -0.1.
        s.velocity[k] = (s.velocity[k] + p.gravity[k] * dt) * keep;
        s.position[k] += s.velocity[k] * dt;
      }
    }
    // Simulated sparks keep their path too, or they would never be drawn.
    s.headIndex = uint8_t((s.headIndex + 1) % historyLength);
    project(s.screenHistory[s.headIndex], s.position);
    // When the head catches the tail, the oldest point has just been overwritten, so the tail
    // moves on. In a ring of 4 with tail 0, the head going from 3 to 0 pushes the tail to 1.
    if (s.tailIndex == s.headIndex) s.tailIndex = int8_t((s.tailIndex + 1) % historyLength);
  }
  if ((effectFlags & FEFFECT_SWITCHINGOFF) && alive == 0) effectFlags |= FEFFECT_FINISHED;
  const float* at = currentTransform ? currentTransform->position : kOrigin;
  // Stored after emission, because emit needs the position from the update before.
  bmVanillaVectorSet(previousEmitterPosition, at[0], at[1], at[2], 1.0f);
  CFWorldNodeEffect::Update();
}

void CFWorldNodeSparkEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECDefaultSparkEffectParameters& p = fSparkEffectParameters(currentParameters);
  bdSetTexture(0, fEffectTexture(p.texture));
  bdSetIdentityObjectMatrix();
  // The rings already hold screen positions, so the vertices must not be projected a second time.
  bdSetProjectionMode(0, 0);
  int available = 0;
  auto* locked = static_cast<_TBPrimVertex*>(fLockEffectVertices(this, &available));
  if (!locked) return;
  auto* staging = static_cast<_TBPrimVertex*>(bLockedCache);
  if (!staging || !sparks) {
    // From the lock onwards, each way out ends in fDrawEffectVertices, with a count of 0 when
    // there is nothing to show.
    fDrawEffectVertices(this, 0, BDPRIMTYPE_TRIANGLESTRIP);
    return;
  }
  const int h = historyLength;
  // A full ring gives h - 1 pairs, so the texture runs from 0 at the head to 1 at the last pair:
  // with h = 10, nine pairs in steps of 0.125.
  const float tStep = 1.0f / float(h - 2);
  const float width = feSystem ? float(feSystem->width) : float(bDisplayInfo.width);
  const float height = feSystem ? float(feSystem->height) : float(bDisplayInfo.height);
  int copied = 0, staged = 0;
  bool wrote = false, joinPending = false;
  _TBPrimVertex last{};
  auto append = [&](float x, float y, float z, uint8_t alpha, float u, float v) {
    _TBPrimVertex& out = staging[staged++];
    out = _TBPrimVertex{};
    out.x = x, out.y = y, out.z = z;
    out.r = p.colour[0], out.g = p.colour[1], out.b = p.colour[2], out.a = alpha;
    out.u = u, out.v = v;
    last = out;
  };
  auto flush = [&] {
    bkSRAMReadToMemory(locked + copied, staging, unsigned(staged) * unsigned(sizeof(_TBPrimVertex)));
    copied += staged;
    staged = 0;
  };
  for (int i = 0; i < sparkCount; ++i) {
    const _TFSpark& s = sparks[i];
    if (!(s.life > 0.0f)) continue;
    // A spark writes at most its pairs and two join vertices: 2 × h. The room counts what is staged too.
    if (available - copied - staged < 2 * h) break;
    // Fades over the last fadeOutTime of life: at half that time k is 128, and an alpha of 127
    // becomes 63. As life is above zero here, the division is reached only with a fadeOutTime
    // above zero.
    const int k = s.life < p.fadeOutTime ? int(256.0f * s.life / p.fadeOutTime) : 256;
    const uint8_t alpha = uint8_t((p.colour[3] * k) >> 8);
    if (wrote && !joinPending) {
      // Repeating the last vertex here and the first one of the next ribbon links the two through
      // triangles without area, so one strip can hold all the sparks drawn. If a spark adds no
      // pair, joinPending stays set and the next spark uses the same join.
      _TBPrimVertex join = last;
      join.r = p.colour[0], join.g = p.colour[1], join.b = p.colour[2], join.a = 0;
      staging[staged++] = last = join;
      joinPending = true;
    }
    float t = 0.0f;
    // Walks from the newest point back to the oldest. The tail serves only as the earlier end of
    // the last segment, and t moves on for skipped points too.
    for (int c = s.headIndex; c != s.tailIndex; c = (c + h - 1) % h, t += tStep) {
      const float* e = s.screenHistory[c];
      const float* before = s.screenHistory[(c + h - 1) % h];
      // Both ends must lie within the depth range, since the ribbon's direction is taken from the
      // two together.
      if (e[2] < 0.0f || e[2] > 1.0f || before[2] < 0.0f || before[2] > 1.0f) continue;
      if (e[0] < -width || e[0] > width || e[1] < -height || e[1] > height) continue;
      float d[2] = {e[0] - before[0], e[1] - before[1]};
      const float length = std::sqrt(d[0] * d[0] + d[1] * d[1]);
      // A spark that did not move on the screen keeps a zero direction, so its pair falls together
      // in one point instead of dividing by zero.
      if (length > 0.0f) d[0] /= length, d[1] /= length;
      const float half = 0.5f * s.size * e[3];
      // The segment's direction turned by a right angle: (1, 0) with a half width of 2 gives the
      // offset (0, -2).
      const float ox = half * d[1], oy = -half * d[0];
      if (joinPending) {
        append(e[0] + ox, e[1] + oy, e[2], 0, 0.0f, 0.0f);
        joinPending = false;
      }
      append(e[0] + ox, e[1] + oy, e[2], alpha, 0.0f, t);
      append(e[0] - ox, e[1] - oy, e[2], alpha, 1.0f, t);
      wrote = true;
    }
    // Empties the staging area while one more spark is still sure to fit: with h = 10 it flushes
    // from 320 vertices, and a spark adds at most 20.
    if (staged >= kStagedVertices - 2 * h) flush();
  }
  if (staged > 0) flush();
  // Two vertices are a single pair and form no triangle.
  if (copied <= 2) {
    fDrawEffectVertices(this, 0, BDPRIMTYPE_TRIANGLESTRIP);
    return;
  }
  if (!fEffectOwnRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, 3, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, p.blendMode != 4 ? 1 : 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(p.blendMode), 0);
  }
  fDrawEffectVertices(this, copied, BDPRIMTYPE_TRIANGLESTRIP);
}

void CFWorldNodeSparkEffect::DebugRenderExtended() {
  bdPushRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  // The lock keeps blending off while Render_Foreground sets its own states. It has to be undone
  // before the pop, which brings the earlier value back.
  bdLockRenderState(BDRENDERSTATE_BLENDING);
  Render_Foreground(nullptr);
  bdUnlockRenderState(BDRENDERSTATE_BLENDING);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
}

CFWorldNode* NodeFactory_CFWorldNodeSparkEffect() { return bkNew(0x100D) CFWorldNodeSparkEffect(); }

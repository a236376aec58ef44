/*
 * Adds a ribbon to each living particle of a particle system. A second array, indexed like the
 * particles, holds the tail points: Update sets and moves them, and Render_Foreground draws a
 * camera-facing quad from particle to tail after the base has drawn. The array is allocated after
 * the base's particles and freed before them; it can be null, so both check it first.
 */
#include "nodes/CFWorldNodeTrailParticleSystem.h"

#include <cmath>

#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "nodes/CECParticleSystemClasses.h"
#include "nodes/effect_drawing.h"
#include "world/CFEntityClass.h"

namespace {
// Null unless the class is the trail class or descends from it; only then does the cast below fit
// its parameters.
const TECDefaultTrailParticleSystemParameters* trailParameters(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_DEFAULTTRAILPARTICLESYSTEM &&
             !c->HasParentClass(FENTCLASS_DEFAULTTRAILPARTICLESYSTEM)))
    return nullptr;
  return reinterpret_cast<const TECDefaultTrailParticleSystemParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

// Clamps before narrowing, so 300 gives 255 and not 44, and a negative gives 0.
uint8_t channel(float x) { return uint8_t(x > 0.0f ? (x < 255.0f ? int(x) : 255) : 0); }
}  // namespace

CFWorldNodeTrailParticleSystem::~CFWorldNodeTrailParticleSystem() {
  // The particle system's destructor frees its own slots only.
  bkHeapFree(tailPositions);
  tailPositions = nullptr;
}

void CFWorldNodeTrailParticleSystem::AllocateParticles() {
  CFWorldNodeParticleSystem::AllocateParticles();
  // Without particles there are no tails, and an array already there is kept. No tail is written
  // here; Update fills it when its particle is new.
  if (!particles || tailPositions) return;
  tailPositions = static_cast<float(*)[4]>(
      bkHeapAlloc(unsigned(particleCount > 0 ? particleCount : 1) * 16u, const_cast<char*>("File"), 0, 0x2001));
}

void CFWorldNodeTrailParticleSystem::FreeParticles() {
  bkHeapFree(tailPositions);
  tailPositions = nullptr;
  CFWorldNodeParticleSystem::FreeParticles();
}

void CFWorldNodeTrailParticleSystem::Update() {
  CFWorldNodeParticleSystem::Update();
  if (CFWorldNodeEffect::deleted || !particles || !tailPositions) return;
  const TECDefaultTrailParticleSystemParameters* p = trailParameters(currentParameters);
  if (!p) return;
  const float k = std::pow(p->tailFollow, CFSystem::deltaT60ths);
  for (int i = 0; i < particleCount; ++i) {
    _TFParticle& q = particles[i];
    if (q.life <= 0.0f) continue;
    float* tail = tailPositions[i];
    // The tail starts on a new particle; otherwise the ribbon would stretch from where the slot's
    // last particle left it. Clearing the flag lets the tail follow from the next update.
    if (q.flags & FPARTICLE_NEW) {
      for (int c = 0; c < 4; ++c) tail[c] = q.position[c];
      q.flags &= uint8_t(~FPARTICLE_NEW);
      continue;
    }
    for (int c = 0; c < 3; ++c) tail[c] = (1.0f - k) * tail[c] + k * q.position[c];
  }
}

void CFWorldNodeTrailParticleSystem::Render_Foreground(TFRoomViewInfo* view) {
  if (!fCurrentCamera || !particles || !tailPositions) return;
  CFWorldNodeParticleSystem::Render_Foreground(view);
  const TECDefaultTrailParticleSystemParameters* p = trailParameters(currentParameters);
  if (!p) return;
  bdSetTexture(0, fEffectTexture(p->trailTexture));
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(fLockEffectVertices(this, &available));
  if (!out) return;
  float forward[3];
  fEffectViewDirection(forward);
  float start[4], end[4];
  for (int c = 0; c < 4; ++c) start[c] = float(p->base.startColour[c]), end[c] = float(p->base.endColour[c]);
  bdSetProjectionMode(1, 0);
  const float halfWidth = 0.5f * p->trailWidth;
  int count = 0;
  // Whole quads only: with room for 10 vertices two are written, and the remaining particles go
  // without a ribbon.
  for (int i = 0; i < particleCount && available - count >= 4; ++i) {
    const _TFParticle& q = particles[i];
    if (q.life <= 0.0f) continue;
    const float* tail = tailPositions[i];
    float d[3] = {tail[0] - q.position[0], tail[1] - q.position[1], tail[2] - q.position[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A new ribbon has no length: no direction, a quad of no area.
    for (float& c : d) c = length > 0.0f ? c / length : 0.0f;
    float side[3];
    // Perpendicular to both the view and the ribbon, so the width faces the camera. A ribbon seen
    // end-on gives a zero product, which the test below turns into no width instead of a division
    // by zero.
    bmVanillaVectorCross(side, forward, d);
    const float across = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
    for (float& c : side) c = across > 0.0f ? c * halfWidth / across : 0.0f;
    // 1 at full life, falling towards 0: with start 200, end 100 and a quarter of the life left,
    // 200 * 0.25 + 100 * 0.75 = 125.
    const float share = q.life / q.totalLife;
    float x[4];
    for (int c = 0; c < 4; ++c) x[c] = start[c] * share + end[c] * (1.0f - share);
    x[3] *= FadeOf(q);
    // The corners go round the quad, two at the particle and two at the tail; the signs swap at
    // the tail so that the sides do not cross.
    const float* at[4] = {q.position, q.position, tail, tail};
    const float sign[4] = {1.0f, -1.0f, -1.0f, 1.0f};
    const float us[4] = {1.0f, 0.0f, 0.0f, 1.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int v = 0; v < 4; ++v) {
      _TBPrimVertex& o = out[count + v];
      o.x = at[v][0] + sign[v] * side[0];
      o.y = at[v][1] + sign[v] * side[1];
      o.z = at[v][2] + sign[v] * side[2];
      o.r = channel(x[0]), o.g = channel(x[1]), o.b = channel(x[2]), o.a = channel(x[3]);
      o.u = us[v], o.v = vs[v];
    }
    count += 4;
  }
  fDrawEffectVertices(this, count, BDPRIMTYPE_QUADLIST_ORDERED);
}

CFWorldNode* NodeFactory_CFWorldNodeTrailParticleSystem() {
  return bkNew(0x100D) CFWorldNodeTrailParticleSystem();
}

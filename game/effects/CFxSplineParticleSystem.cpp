/*
 * Spreads a particle system's particles along a spline. PostLoadFixup finds the spline, works out
 * the spacing, centres the node on the curve and installs a callback; for each new particle the
 * callback moves it to the point at emitDistance and then advances that distance, wrapping at the
 * end. Particles of a flat block are drawn here as quads lying on the ground, and the rest by the
 * base class. The flat quads share one static orientation, which the node factory fills.
 */
#include "game/effects/CFxSplineParticleSystem.h"

#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineBase.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/fVertexStaging.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFMode_World.h"
#include "world/fSaveStream.h"

namespace {
// With this bit in nodeFlags and no render-state block, Render_Foreground leaves the cull, depth,
// lighting and blending states as it finds them.
constexpr uint32_t kKeepRenderStates = 0x00000020u;

// Converting a NaN or an out-of-range float to int is undefined in C++, so those give 0. The limit
// is the largest float below 2^31.
int truncated(float x) { return x > -2147483520.0f && x < 2147483520.0f ? int(x) : 0; }
// Clamps before converting: 300 gives 255, while negative values and NaN give 0.
uint8_t channel(float x) { return uint8_t(x > 0.0f ? (x < 255.0f ? int(x) : 255) : 0); }
// Any other count is treated as a single frame, and the quad then keeps its plain texture
// coordinates.
int atlasFrames(int32_t count) { return count == 2 || count == 4 || count == 8 || count == 16 ? count : 1; }
}  // namespace

float CFxSplineParticleSystem::ms_mOrient[3][4] = {};

const TECSplineParticleEffectParameters* CFxSplineParticleSystem::SplineValues() const {
  CFEntityClass* c = entityClass;
  // The cast below is valid only for the spline particle class or one derived from it; any other
  // class gives null.
  if (!c || (c->classId != FENTCLASS_SPLINEPARTICLEEFFECT && !c->HasParentClass(FENTCLASS_SPLINEPARTICLEEFFECT)))
    return nullptr;
  return reinterpret_cast<const TECSplineParticleEffectParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

void CFxSplineParticleSystem::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeParticleSystem::PostLoadFixup(world, pass);
  // The work below reads the length, bounds and position of another node, the spline, so it waits
  // for the last pass.
  if (pass != fLastFixupPassNumber) return;
  const TECSplineParticleEffectParameters* v = SplineValues();
  spline = v ? gSplineBaseOf(v->spline.node) : nullptr;
  emitDistance = 0.0f;
  if (!spline) {
    if (v && v->spline.crc)
      bkPrintf("CFxSplineParticleSystem: WARNING - node 0x%08X: 0x%08X is no spline; particles start at the emitter\n",
               nameCrc, v->spline.crc);
    // Returning here leaves the callback uninstalled, so new particles are not moved.
    return;
  }
  const float length = spline->splineLength;
  if (v->density != 0.0f) {
    // The density counts places per 1000 units. A density of 50 gives a step of 20, and a length
    // of 205 then has 10 + 1 = 11 places, from 0 to 200.
    step = 1000.0f / v->density;
    placeCount = truncated(length / step) + 1;
  } else {
    // A density of 0 shares the length out among the particles: 10 particles on 200 units also
    // give a step of 20.
    placeCount = particleCount;
    step = placeCount > 0 ? length / float(placeCount) : 0.0f;
  }
  if (placeCount < 0) placeCount = 0;
  float centre[3], spread = 0.0f;
  for (int k = 0; k < 3; ++k) {
    centre[k] = 0.5f * (spline->boundsMin[k] + spline->boundsMax[k]);
    const float d = centre[k] - spline->boundsMin[k];
    spread += d * d;
  }
  CFTransform* local = nextTransform ? nextTransform : currentTransform;
  const float* at = spline->currentTransform ? spline->currentTransform->position : nullptr;
  if (local) {
    // The spline's bounds are relative to its own position, so that is added to put the node at
    // the middle of the curve.
    for (int k = 0; k < 3; ++k) local->position[k] = (at ? at[k] : 0.0f) + centre[k];
    local->flags |= FTRANSFORM_CHANGED;
  }
  // The box must hold the curve plus the particles' own reach. Half sizes of 30, 40 and 0 give 50,
  // and a radius of 5 makes h 55. The new radius reaches the corners of that cube: 55 times the
  // square root of 3, about 95.3.
  const float h = boundingRadius + std::sqrt(spread);
  for (int k = 0; k < 3; ++k) boundsMin[k] = -h, boundsMax[k] = h;
  boundingRadius = 1.7320508f * h;
  Teleport();
  addedCallback = ParticleAddedCallbackStatic;
  addedCallbackData = nullptr;
}

void CFxSplineParticleSystem::ParticleAddedCallbackStatic(CFWorldNodeParticleSystem* system, _TFParticle* particle,
                                                          void*) {
  static_cast<CFxSplineParticleSystem*>(system)->ParticleAddedCallback(particle);
}

// Turns a distance along the curve into a curve parameter: the whole part is the segment, the
// fraction the share of its length. With segments of 10 and 20, a distance of 15 leaves 5 in the
// second and gives 1.25. Past the last segment the result is the segment count, the end of the
// curve.
float CFxSplineParticleSystem::ParameterAt(float distance) const {
  if (!spline || !spline->segments) return 0.0f;
  for (int i = 0; i < spline->segmentCount; ++i) {
    const float length = spline->segments[i].length;
    // A place at a segment's end is still that segment's.
    if (distance > length) {
      distance -= length;
      continue;
    }
    return float(i) + (length > 0.0f ? distance / length : 0.0f);
  }
  return float(spline->segmentCount);
}

void CFxSplineParticleSystem::ParticleAddedCallback(_TFParticle* particle) {
  const TECSplineParticleEffectParameters* v = SplineValues();
  if (!v || !spline) return;
  if (v->flat) particle->velocity[1] = 0.0f;
  float point[4];
  // The place is read before emitDistance advances, so the first particle starts at distance 0.
  spline->GetPointOnCurve(ParameterAt(emitDistance), point, 1, 0);
  const float* node = currentTransform ? currentTransform->position : nullptr;
  // Takes the node's position off and adds the curve point, so an offset the particle had from the
  // node becomes an offset from the curve.
  for (int k = 0; k < 3; ++k) particle->position[k] += point[k] - (node ? node[k] : 0.0f);
  for (int k = 0; k < 3; ++k) particle->position[k] += v->jitter[k] * (float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f);
  if (v->randomPlacement) {
    // With restart the place is chosen afresh; without it the distance moves on by 1 to placeCount
    // steps. For a step of 20 and k = 3 that is a jump to 60, or 80 further on.
    const int k = placeCount > 0 ? bkRandomDraw() % placeCount : 0;
    if (v->restart) emitDistance = step * float(k);
    else emitDistance += step * float(k + 1);
  } else {
    emitDistance += step;
  }
  const float length = spline->splineLength;
  // With a length of 205, 220 goes back to 0 under restart and otherwise carries on at 15.
  if (emitDistance > length) {
    if (v->restart) {
      emitDistance = 0.0f;
    } else if (length > 0.0f && std::isfinite(emitDistance)) {
      // As taking the length off while it is over: a whole number of lengths over leaves the end.
      emitDistance = std::fmod(emitDistance, length);
      if (emitDistance == 0.0f) emitDistance = length;
    } else {
      emitDistance = 0.0f;  // no length to wrap by: every place is the start
    }
  }
}

int CFxSplineParticleSystem::UserFunction1(void*) {
  if (!g_ppSaveDataPos) return 0;
  // UserFunction2 must align and read exactly as this writes, or the rest of the save stream would
  // be read out of step.
  g_ppSaveDataPos->Align();
  g_ppSaveDataPos->PutInt(nodeFlags);
  return 0;
}

int CFxSplineParticleSystem::UserFunction2(void*) {
  if (!g_ppSaveDataPos) return 0;
  g_ppSaveDataPos->Align();
  const uint32_t flags = g_ppSaveDataPos->GetInt();
  if (!g_ppSaveDataPos->ok()) {
    bkPrintf("CFxSplineParticleSystem: ERROR - node 0x%08X: the saved record is cut short\n", nameCrc);
    return 0;
  }
  // Assigned only after the stream reports no error, so a short record leaves the node's flags
  // unchanged.
  nodeFlags = flags;
  return 0;
}

void CFxSplineParticleSystem::Render_Foreground(TFRoomViewInfo* view) {
  const TECSplineParticleEffectParameters* v = SplineValues();
  const TECDefaultParticleSystemParameters* p = Parameters();
  if (!v || !v->flat || !p) {
    CFWorldNodeParticleSystem::Render_Foreground(view);
    return;
  }
  if (!particles) return;
  _TBTexture* texture = nullptr;
  if (p->texture.client && p->texture.client->IsLoaded())
    texture = reinterpret_cast<_TBTexture*>(static_cast<CFResource*>(p->texture.client)->resource);
  if (texture && texture->frameCount > 1) bdSetTextureFrameByTime(texture, truncated(1000.0f * phaseTimer));
  bdSetTexture(0, texture);
  bdSetIdentityObjectMatrix();
  CFMode_World* world = World();
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 4) : nullptr);
  // A missing world ends here too, which is why world is used without a test further down.
  if (!out) return;
  const int frames = atlasFrames(p->frameCount);
  CFVertexStaging staging(out, available);
  for (int i = 0; i < particleCount && staging.HasRoom(); ++i) {
    _TFParticle& a = particles[i];
    // Skips dead particles and those with a NaN life. It also keeps the fade-out from dividing by
    // 0, since a life above 0 is never below a fadeOut of 0.
    if (!(a.life > 0.0f)) continue;
    int colour[4];
    if (!(particleFlags & FPARTICLESYS_SAMECOLOURS)) {
      // k is the share of life left, 1 at birth, so the colour runs from start to end. The fade
      // touches only the alpha: a life of 0.25 with a fadeOut of 0.5 halves it.
      const float k = a.life / a.totalLife;
      float fade = 1.0f;
      if (a.life < p->fadeOut) fade = a.life / p->fadeOut;
      else if (a.life + p->fadeIn > a.totalLife) fade = (a.totalLife - a.life) / p->fadeIn;
      float x[4];
      for (int c = 0; c < 4; ++c) x[c] = float(p->startColour[c]) * k + float(p->endColour[c]) * (1.0f - k);
      x[3] *= fade;
      for (int c = 0; c < 4; ++c) colour[c] = channel(x[c]);
    } else {
      // The same fade in whole 256ths, with the start colour kept throughout: alpha 100 at factor
      // 128 gives 50.
      int factor = 256;
      if (a.life < p->fadeOut) factor = truncated(256.0f * a.life / p->fadeOut);
      else if (a.life + p->fadeIn > a.totalLife) factor = truncated(256.0f * (a.totalLife - a.life) / p->fadeIn);
      for (int c = 0; c < 3; ++c) colour[c] = p->startColour[c];
      colour[3] = (int(p->startColour[3]) * factor) >> 8;
    }
    _TBPrimVertex* quad = staging.NextQuad();
    UtilPlotRotatedQuad3D(a.position, ms_mOrient, a.size, a.rotation, 0, 0, colour[0], colour[1], colour[2],
                          colour[3], quad);
    if (frames > 1) {
      if (!p->randomStartFrame) {
        // The frame follows the age: life 1.5 of 2 with 8 frames gives 0.25 * 8 = frame 2. The
        // double remainder keeps a negative result in range, so -1 becomes 7.
        const int f = truncated((1.0f - a.life / a.totalLife) * float(frames));
        a.frame = int8_t(((f % frames) + frames) % frames);
      }
      float r[4];
      fParticleAtlasRectangle(frames, ((a.frame % frames) + frames) % frames, r);
      const float uv[4][2] = {{r[2], r[3]}, {r[2], r[1]}, {r[0], r[3]}, {r[0], r[1]}};
      // Replaces the coordinates the plot call just wrote, so this has to come after it.
      for (int k = 0; k < 4; ++k) quad[k].u = uv[k][0], quad[k].v = uv[k][1];
    }
    staging.Commit();
  }
  const int written = staging.Finish();
  char* label = const_cast<char*>("ParticleDecal");
  if (written == 0) {
    // The buffer is locked by now, so it is handed back even when no particle was written.
    world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_QUADLIST, label);
    return;
  }
  if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(secondEntityClass)) {
    frSetRenderStateBlock(block);
  } else if (!(nodeFlags & kKeepRenderStates)) {
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    // Blend mode 4 is drawn with blending off.
    bdSetRenderState(BDRENDERSTATE_BLENDING, p->blendMode == 4 ? 0 : 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(p->blendMode), 0);
  }
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  world->UnlockAndDraw3DVertexBuffer(written, BDPRIMTYPE_QUADLIST, label);
}

CFWorldNode* NodeFactory_CFxSplineParticleSystem() {
  // The family's shared flat frame: a quarter turn about X.
  const float a = 1.5707963705062866f, c = std::cos(a), s = std::sin(a);
  const float m[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, c, s, 0.0f}, {0.0f, -s, c, 0.0f}};
  // Filled on each call, with the same values every time, so nodes made earlier are not disturbed.
  // A node made without this factory having run would find the frame all zeros and its flat quads
  // without size.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 4; ++k) CFxSplineParticleSystem::ms_mOrient[i][k] = m[i][k];
  return gNodeFactory<CFxSplineParticleSystem>();
}

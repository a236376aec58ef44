/*
 * Keeps the trail as a ring of points and draws it as one triangle strip. The fix-up sizes the
 * ring from the point lifetime and interval; Update writes the points due at headIndex, moves the
 * head past them, then ages and moves the live ones. Render_Foreground walks the ring from the
 * head, so from oldest to newest. Without a ring pointCount is 0, which leaves the loops over it
 * empty, and nothing is emitted or drawn.
 */
#include "nodes/CFWorldNodeSingleTrailEffect.h"

#include <cstring>

#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/CECSimpleEffectClasses.h"
#include "nodes/effect_drawing.h"

namespace {

// A ring beyond this many points is refused before it is counted in an int.
constexpr float kMaxTrailPoints = 1048576.0f;

// A draw of 0 gives -1 and one of 32767 gives 1.
float centredDraw() { return 2.0f * float(bkRandomDraw()) / 32767.0f - 1.0f; }

// The remainder of a negative number is negative in C++, hence the second step: wrap(-1, 5) is 4.
// n must not be 0, which holds wherever a ring exists.
int wrap(int i, int n) { return ((i % n) + n) % n; }

const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

CFWorldNodeSingleTrailEffect::CFWorldNodeSingleTrailEffect() : CFWorldNodeEffect(0) {
  effectFlags = FEFFECT_FINISHED | FEFFECT_LINGERING;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND, FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY);
}

CFWorldNodeSingleTrailEffect::~CFWorldNodeSingleTrailEffect() {
  bkHeapFree(trailPoints);
  trailPoints = nullptr;
}

void CFWorldNodeSingleTrailEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECDefaultSingleTrailEffectParameters& p = fSingleTrailEffectParameters(currentParameters);
  hasRandomVelocity = p.randomVelocity[0] != 0.0f || p.randomVelocity[1] != 0.0f || p.randomVelocity[2] != 0.0f;
  // A repeated first pass builds the ring anew, so the old one is freed and the counters cleared
  // before any early return.
  bkHeapFree(trailPoints);
  trailPoints = nullptr;
  pointCount = 0;
  headIndex = 0;
  const float ratio = p.pointLifetime / p.pointInterval;
  // Written as a negated "less than" so that a NaN ratio is refused too, before the conversion to
  // int.
  if (!(ratio < kMaxTrailPoints)) {
    bkPrintf("CFWorldNodeSingleTrailEffect::PostLoadFixup: ERROR - a ring of %g points is too large, no trail\n",
             double(ratio));
    return;
  }
  // A lifetime of 1 s at an interval of 0.25 s gives 4 + 1 = 5 points. A ratio of 0 or less still
  // gives one, so wrap has a valid size.
  const int count = ratio > 0.0f ? int(ratio) + 1 : 1;
  trailPoints = static_cast<_TFTrailPoint*>(
      bkHeapAlloc(unsigned(count) * unsigned(sizeof(_TFTrailPoint)), "File", 0, 0x2001));
  if (!trailPoints) {
    bkPrintf("CFWorldNodeSingleTrailEffect::PostLoadFixup: ERROR - no memory for a ring of %d points, no trail\n",
             count);
    return;
  }
  pointCount = count;
  const float* at = currentTransform ? currentTransform->position : kOrigin;
  for (int i = 0; i < count; ++i) {
    // Zeroed life means dead. The position still matters, because the renderer takes a direction
    // from a dead neighbour.
    std::memset(&trailPoints[i], 0, sizeof(_TFTrailPoint));
    bmVanillaVectorCopy(trailPoints[i].position, at);
  }
  if (!(nodeFlags & FNODE_BOUNDSGIVEN)) {
    for (int k = 0; k < 3; ++k) boundsMin[k] = boundsMax[k] = -256.0f;
  }
}

void CFWorldNodeSingleTrailEffect::Reset() {
  CFWorldNodeEffect::Reset();
  for (int i = 0; i < pointCount; ++i) trailPoints[i].life = -1.0f;
}

void CFWorldNodeSingleTrailEffect::Update() {
  const TECDefaultSingleTrailEffectParameters& p = fSingleTrailEffectParameters(currentParameters);
  const float dt = CFSystem::deltaTSeconds;
  // Holding the timer at 0 keeps the loop below from running, so no point is dropped while the
  // effect switches off.
  if (effectFlags & FEFFECT_SWITCHINGOFF)
    emissionTimer = 0.0f;
  else
    emissionTimer -= dt;
  int n = 0;
  // Counts the points due this frame. With an interval of 0.1, a timer of 0.02 and a frame of
  // 0.25, the timer goes from -0.23 to 0.07 in three steps, so n = 3.
  while (emissionTimer < 0.0f) {
    emissionTimer += p.pointInterval;
    ++n;
  }
  if (n > 0 && trailPoints) {
    const int m = n - 1;
    // Copies: with more points due than the ring holds, the in-between points overwrite these slots.
    _TFTrailPoint newest{};
    bmVanillaVectorCopy(newest.position, currentTransform ? currentTransform->position : kOrigin);
    newest.position[3] = 1.0f;
    newest.life = p.pointLifetime;
    newest.width = p.startWidth;
    newest.velocity[3] = 1.0f;
    if (hasRandomVelocity)
      for (int k = 0; k < 3; ++k) newest.velocity[k] = p.randomVelocity[k] * centredDraw();
    // The node's motion replaces the random velocity and is not added to it. The flag must be
    // tested before the cast to a moving transform.
    if (p.inheritVelocity && currentTransform && (currentTransform->flags & FTRANSFORM_MOVING)) {
      const float* motion = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
      for (int k = 0; k < 3; ++k) newest.velocity[k] = motion[k] * 60.0f;
    }
    // The newest point takes the last of the n slots; the m slots before it are for the points in
    // between.
    trailPoints[wrap(headIndex + m, pointCount)] = newest;
    if (m > 0) {
      const _TFTrailPoint previous = trailPoints[wrap(headIndex - 1, pointCount)];
      const _TFTrailPoint& before = trailPoints[wrap(headIndex - 2, pointCount)];
      // The curve needs the direction between the last two points, so unless both are alive the
      // in-between slots are left as they are.
      if (previous.life > 0.0f && before.life > 0.0f) {
        float d1[4], d2[4], g[4];
        bmVanillaVectorSub(d1, previous.position, before.position);
        bmVanillaVectorNorm(d1, d1);
        bmVanillaVectorSub(d2, newest.position, previous.position);
        const float length = bmVanillaVectorNorm(d2, d2);
        // The old direction counts less the sharper the turn: its factor is 1 straight on, 0.5 at
        // a right angle and 0 on a reversal.
        bmVanillaVectorCMul(g, d1, 0.5f * (1.0f + bmVanillaVectorDot(d1, d2)));
        for (int k = 0; k < m; ++k) {
          // f stays below 1, as the newest point is already stored. For n = 2, a length of 4 and a
          // right-angled turn, f = 0.5 puts the point 1 along d2 and 0.5 along d1 from the
          // previous one.
          const float f = float(k + 1) / float(n);
          _TFTrailPoint& q = trailPoints[wrap(headIndex + k, pointCount)];
          q.life = newest.life * f + previous.life * (1.0f - f);
          q.width = newest.width * f + previous.width * (1.0f - f);
          for (int c = 0; c < 4; ++c) {
            q.velocity[c] = newest.velocity[c] * f + previous.velocity[c] * (1.0f - f);
            q.position[c] = previous.position[c] + (f * d2[c] + (1.0f - f) * g[c]) * (length * f);
          }
          q.position[3] = 1.0f;
        }
      }
    }
    headIndex = wrap(headIndex + n, pointCount);
  }
  int alive = 0;
  for (int i = 0; i < pointCount; ++i) {
    _TFTrailPoint& q = trailPoints[i];
    // Dead points are not moved again, so their last position stays in the ring.
    if (!(q.life > 0.0f)) continue;
    ++alive;
    q.life -= dt;
    for (int c = 0; c < 3; ++c) {
      q.position[c] += q.velocity[c] * dt;
      q.velocity[c] += p.acceleration[c] * dt;
    }
    q.width += p.widthGrowth * dt;
  }
  // alive was counted before the ageing step, so a point that runs out in this update delays the
  // finish to the next one.
  if ((effectFlags & FEFFECT_SWITCHINGOFF) && alive == 0) effectFlags |= FEFFECT_FINISHED;
  CFWorldNodeEffect::Update();
}

void CFWorldNodeSingleTrailEffect::Render_Foreground(TFRoomViewInfo*) {
  float view[3];
  if (!trailPoints || !fEffectViewDirection(view)) return;
  int available = 0;
  auto* v = static_cast<_TBPrimVertex*>(fLockEffectVertices(this, &available));
  if (!v) return;
  const TECDefaultSingleTrailEffectParameters& p = fSingleTrailEffectParameters(currentParameters);
  int count = 0;
  const float* previous = nullptr;
  // Each drawn point adds two vertices, but the loop stops once fewer than four are left.
  for (int i = 0; i < pointCount && available - count >= 4; ++i) {
    const _TFTrailPoint& q = trailPoints[wrap(headIndex + i, pointCount)];
    const float* last = previous;
    // Set before the dead points are skipped, so the first live point after a dead one still has a
    // direction. The oldest slot only supplies a position.
    previous = q.position;
    if (i == 0 || !(q.life > 0.0f)) continue;
    float d[4], side[4];
    bmVanillaVectorSub(d, last, q.position);
    bmVanillaVectorNorm(d, d);
    // A side at right angles to both the trail and the view direction turns the ribbon to the
    // camera. Half the width goes to each edge.
    bmVanillaVectorCross(side, d, view);
    bmVanillaVectorScaleToLength(side, 0.5f * q.width);
    uint8_t colour[4];
    // All four channels fade together: 200 with 0.5 s left of a 2 s fade becomes 50. A fade time
    // of 0 never reaches the division, as life is above 0 here.
    for (int c = 0; c < 4; ++c)
      colour[c] = q.life < p.fadeOutTime ? uint8_t(float(p.colour[c]) * (q.life / p.fadeOutTime)) : p.colour[c];
    // Runs by place in the ring and not by distance: with 5 points and textureAlong 1, i = 1 gives
    // 0.8 and i = 4 gives 0.2.
    const float along = 1.0f - p.textureAlong * float(i) / float(pointCount);
    for (int k = 0; k < 2; ++k) {
      _TBPrimVertex& out = v[count++];
      const float sign = k == 0 ? 1.0f : -1.0f;
      out.x = q.position[0] + sign * side[0];
      out.y = q.position[1] + sign * side[1];
      out.z = q.position[2] + sign * side[2];
      out.r = colour[0], out.g = colour[1], out.b = colour[2], out.a = colour[3];
      out.u = k == 0 ? 0.0f : p.textureAcross;
      out.v = along;
    }
  }
  // Two vertices make no triangle. The locked vertices are still handed back through the draw
  // call, with a count of 0.
  if (count <= 2) {
    fDrawEffectVertices(this, 0, BDPRIMTYPE_TRIANGLESTRIP);
    return;
  }
  bdSetTexture(0, fEffectTexture(p.texture));
  bdSetProjectionMode(1, 0);
  // The ring holds positions taken from the node's transform, not offsets from it, so no object
  // matrix may be applied on top.
  bdSetIdentityObjectMatrix();
  if (!fEffectOwnRenderStates(this)) fSetEffectBlendStates(p.blendMode);
  fDrawEffectVertices(this, count, BDPRIMTYPE_TRIANGLESTRIP);
}

CFWorldNode* NodeFactory_CFWorldNodeSingleTrailEffect() { return bkNew(0x100D) CFWorldNodeSingleTrailEffect(); }

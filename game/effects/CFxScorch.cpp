/*
 * Lays a ribbon of scorch marks through a ring of points that age on their own. AddScorchPoint
 * decides whether a new position starts a trail, shifts the latest point or adds one or more, and
 * AddPoint stores the result with its sideways direction. Update lowers each point's life from 1
 * to -1, and the draw turns life into grey and alpha. Several trails share one ring and one strip;
 * a joined value of 0 marks where a trail starts.
 */
#include "game/effects/CFxScorch.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/vector.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"

namespace {
constexpr int kRepeatUV = 3;
// A writable array because the draw call takes a plain char pointer.
char kLabel[] = "Scorch";

/// A block length that must be above 0 to divide by: its default otherwise.
float positiveOr(float value, float fallback) { return value > 0.0f && std::isfinite(value) ? value : fallback; }
}  // namespace

CFxScorch::CFxScorch() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_VISIBLE, FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

const TECScorchEffectParameters& CFxScorch::Parameters() const { return fScorchEffectParameters(currentParameters); }

void CFxScorch::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  halfWidth = 0.5f * Parameters().width;
  logging = feEnvGetInt("particlelog", nullptr, 0) & 1;
}

void CFxScorch::Update() {
  CFWorldNodeEffect::Update();
  // The base's update can leave the node deleted; the points are not touched after that.
  if (CFWorldNodeEffect::deleted) return;
  const float loss = Parameters().fadeRate * CFSystem::deltaTSeconds;
  for (int k = 0; k < pointCount; ++k) {
    SPoint& p = points[RingIndex(k)];
    // Life runs from 1 (fresh) through 0 (burnt) to -1 (gone). At a fade rate of 0.5 each half
    // takes 2 seconds.
    if (p.life > -1.0f) p.life = std::max(-1.0f, p.life - loss);
  }
}

// With advance set it takes the next slot; otherwise it rewrites the current point in place.
// endMark makes the point the start of a trail.
void CFxScorch::AddPoint(const float* base, float lift, float u, const float* direction, int endMark, int advance) {
  bool takeSlot = advance != 0;
  // If the point before the current one is itself a trail start, a new start reuses the current
  // slot, so repeated starts do not use up the ring.
  if (takeSlot && endMark && previous >= 0 && points[previous].joined == 0.0f) takeSlot = false;
  if (current < 0) takeSlot = true;  // nothing to rewrite yet
  if (takeSlot) {
    previous = current;
    if (pointCount < capacity) {
      current += 1;
      pointCount += 1;
    } else {
      // The full ring gives up its oldest point: with 4 slots and start 0, the new point goes into
      // slot 0 and start becomes 1.
      current = start;
      start = (start + 1) % capacity;
    }
  }
  SPoint& p = points[current];
  // Set only for a new slot, so a trail start that is rewritten in place keeps its 0.
  if (takeSlot) p.joined = 1.0f;
  float raised[3] = {direction[0], direction[1], direction[2]};
  bmVanillaVectorScaleToLength(raised, lift);
  for (int k = 0; k < 3; ++k) p.position[k] = base[k] + raised[k];
  if (pointCount > 1 && previous >= 0) {
    SPoint& before = points[previous];
    const float d[3] = {p.position[0] - before.position[0], p.position[1] - before.position[1],
                        p.position[2] - before.position[2]};
    // Cross product of the travel and the surface direction, so the ribbon lies flat across the
    // path: travel along +z with direction +y gives -x.
    float side[3] = {d[1] * direction[2] - d[2] * direction[1], d[2] * direction[0] - d[0] * direction[2],
                     d[0] * direction[1] - d[1] * direction[0]};
    const float length = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
    // Two points in the same place give no direction; the side becomes 0 and the ribbon has no
    // width there.
    for (int k = 0; k < 3; ++k) p.side[k] = length > 0.0f ? side[k] / length : 0.0f;
    p.side[3] = 1.0f;
    // A trail's first point has nothing earlier to measure from, so it takes over the side of the
    // second.
    if (pointCount == 2 || before.joined == 0.0f)
      for (int k = 0; k < 4; ++k) before.side[k] = p.side[k];
  }
  p.life = 1.0f;
  p.u = u;
  if (endMark) p.joined = 0.0f;
}

void CFxScorch::AddScorchPoint(const float* point, const float* direction, const float* centre, float lift,
                               int newTrail) {
  if (!point || !direction) return;
  // A first point without a trail to continue would measure from nowhere and rewrite no slot.
  if (newTrail || current < 0) {
    AddPoint(point, lift, 0.0f, direction, 1, 1);
    for (int k = 0; k < 3; ++k) lastPoint[k] = point[k], lastDirection[k] = direction[k];
    texCoord = 0.0f;
    if (logging)
      bkPrintf("CFxScorch: 0x%08X: trail started at (%.1f, %.1f, %.1f)\n", nameCrc, point[0], point[1], point[2]);
    return;
  }
  const TECScorchEffectParameters& s = Parameters();
  const TECScorchEffectParameters& defaults = fScorchEffectParameters(nullptr);
  const float maxGap = positiveOr(s.maxGap, defaults.maxGap);
  const float textureLength = positiveOr(s.textureLength, defaults.textureLength);
  const float d = std::sqrt(bmVanillaVectorSquaredDistance(point, lastPoint));
  const float du = d / textureLength;
  // Below the minimum spacing the latest point just follows the new position. lastPoint and
  // texCoord stay put, so the distance is still measured from the last point that was kept and
  // small moves add up until a new slot is due.
  if (d < s.minSpacing) {
    AddPoint(point, lift, texCoord + du, direction, 0, 0);
    return;
  }
  // A long step is filled in along an arc around centre: distance 25 with a gap of 10 gives n = 3,
  // so two points at 1/3 and 2/3 and then the end point below. Without a centre one straight
  // segment spans the gap.
  if (d >= maxGap && centre) {
    // At most a ring's worth of swept points: the rest would only overwrite each other.
    const float steps = std::floor(d / maxGap) + 1.0f;
    const int n = std::isfinite(steps) ? int(std::min<float>(steps, float(SCORCH_MAX_POINTS))) : SCORCH_MAX_POINTS;
    const float rA = std::hypot(lastPoint[0] - centre[0], lastPoint[2] - centre[2]);
    const float rB = std::hypot(point[0] - centre[0], point[2] - centre[2]);
    for (int k = 1; k < n; ++k) {
      const float t = float(k) / float(n);
      float q[4] = {lastPoint[0] - centre[0] + t * (point[0] - lastPoint[0]), 0.0f,
                    lastPoint[2] - centre[2] + t * (point[2] - lastPoint[2]), 1.0f};
      // Pushes the point on the chord out to the blended radius: halfway through a quarter turn at
      // radius 10 the chord is only 7.07 from the centre. Height is not part of this and is
      // blended in a straight line.
      bmVectorXZScaleToLength(q, (1.0f - t) * rA + t * rB);
      q[0] += centre[0];
      q[2] += centre[2];
      q[1] = (1.0f - t) * lastPoint[1] + t * point[1];
      float dir[3];
      for (int c = 0; c < 3; ++c) dir[c] = lastDirection[c] + t * (direction[c] - lastDirection[c]);
      AddPoint(q, lift, texCoord + t * du, dir, 0, 1);
    }
  }
  AddPoint(point, lift, texCoord + du, direction, 0, 1);
  for (int k = 0; k < 3; ++k) lastPoint[k] = point[k], lastDirection[k] = direction[k];
  texCoord += du;
}

void CFxScorch::Render_Foreground(TFRoomViewInfo*) {
  if (pointCount <= 1) return;
  CFMode_World* world = World();
  if (!world) return;
  int available = 0;
  const int count = 2 * pointCount;
  auto* v = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, count));
  if (!v) return;
  const TECScorchEffectParameters& s = Parameters();
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  // u keeps growing with the trail's length, so the texture has to repeat.
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kRepeatUV, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetTexture(0, fEffectTexture(s.texture));
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(1, 0);
  const int g0 = s.burntGrey, g1 = s.freshGrey, a0 = s.burntAlpha, a1 = s.freshAlpha;
  for (int k = 0; k < pointCount; ++k) {
    const SPoint& p = points[RingIndex(k)];
    int grey, alpha;
    // The first half of life blends fresh to burnt: greys 200 and 40 at life 0.5 give 120. The
    // second half keeps the burnt grey and fades its alpha: 160 at life -0.25 gives 120.
    if (p.life > 0.0f) {
      grey = (g0 + int(std::floor(float(g1 - g0) * p.life))) & 0xFF;
      alpha = (a0 + int(std::floor(float(a1 - a0) * p.life))) & 0xFF;
    } else {
      grey = g0;
      alpha = int(std::floor(float(a0) * (1.0f + p.life))) & 0xFF;
    }
    _TBPrimVertex* pair = v + 2 * k;
    for (int e = 0; e < 2; ++e) {
      const float sign = e == 0 ? halfWidth : -halfWidth;
      _TBPrimVertex& out = pair[e];
      out.x = p.position[0] + sign * p.side[0];
      out.y = p.position[1] + sign * p.side[1];
      out.z = p.position[2] + sign * p.side[2];
      out.nx = 0.0f, out.ny = 1.0f, out.nz = 0.0f;
      out.r = out.g = out.b = uint8_t(grey);
      out.a = uint8_t(alpha);
      out.u = p.u;
      out.v = float(e);
    }
    // All trails share one strip, so the piece between the end of one and the start of the next
    // must not show. Clearing the alpha of both pairs makes it transparent; it also lets each
    // trail fade in from its first point.
    if (p.joined == 0.0f || alpha == 0) {
      pair[0].a = pair[1].a = 0;
      if (k > 0) pair[-1].a = pair[-2].a = 0;
    }
  }
  world->UnlockAndDraw3DVertexBuffer(count, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
}

CFWorldNode* NodeFactory_CFxScorch() { return gNodeFactory<CFxScorch>(); }

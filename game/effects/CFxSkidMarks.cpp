/*
 * Records where a wheel skids and draws the record as one triangle strip. AddPoint writes a
 * position, a sideways unit vector and a shade under the same ring index; Render_Foreground walks
 * the ring from the oldest point and puts two vertices at each, half a width to either side.
 * Separate marks share the strip, so a break point, with w at 0, hides the stretch that would join
 * them.
 */
#include "game/effects/CFxSkidMarks.h"

#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "nodes/effect_drawing.h"
#include "world/CFMode_World.h"

namespace {
char kLabel[] = "SkidMark";
}  // namespace

CFxSkidMarks::CFxSkidMarks() : CFWorldNodeEffect(0) {
  // FPOLL_TESTVISIBILITY is in the mask but not in the value, which turns the test off. The points
  // are in world space and may lie far from the node.
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_VISIBLE, FPOLL_FOREGROUND | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
}

const TECSkidmarkEffectParameters& CFxSkidMarks::Values() const {
  return fSkidmarkEffectParameters(currentParameters ? currentParameters : entityClass);
}

void CFxSkidMarks::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) halfWidth = 0.5f * Values().width;
}

void CFxSkidMarks::AddPoint(float* position, float lift, unsigned char shade, const float* normal, int startNewMark,
                            int advance) {
  if (!position || !normal) return;
  // Without a head there is nothing to move: the first call takes a point.
  if (current < 0) advance = 1;
  bool takeSlot = advance != 0;
  // When the point before the head is already a break, a new break reuses the head instead of
  // taking a slot, so a mark of a single point uses up no room in the ring.
  if (takeSlot && startNewMark && previous >= 0 && points[previous][3] == 0.0f) takeSlot = false;
  if (takeSlot) {
    previous = current;
    if (pointCount < capacity) {
      current += 1;
      pointCount += 1;
    } else {
      // Once the ring is full the oldest point is overwritten: the 201st point goes into slot 0
      // and oldest becomes 1.
      current = oldest;
      oldest = (oldest + 1) % capacity;
    }
  }
  float* p = points[current];
  p[0] = position[0], p[1] = position[1] + lift, p[2] = position[2];
  if (advance) p[3] = 1.0f;
  if (pointCount > 1 && previous >= 0) {
    const float* before = points[previous];
    const float d[3] = {p[0] - before[0], p[1] - before[1], p[2] - before[2]};
    // Cross product of the travel direction and the normal. Travel along (0, 0, 1) on ground with
    // normal (0, 1, 0) gives (-1, 0, 0).
    float side[3] = {d[1] * normal[2] - d[2] * normal[1], d[2] * normal[0] - d[0] * normal[2],
                     d[0] * normal[1] - d[1] * normal[0]};
    const float length = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
    float* s = sides[current];
    // A head that has not moved from the previous point has no direction. Its side becomes 0 and
    // the pair falls together, instead of a division by 0.
    for (int k = 0; k < 3; ++k) s[k] = length > 0.0f ? side[k] / length : 0.0f;
    s[3] = 1.0f;
    // The first point had nothing before it, and a break's own side came from the jump between
    // marks, so both take the side of the point that follows.
    if (pointCount == 2 || before[3] == 0.0f)
      for (int k = 0; k < 4; ++k) sides[previous][k] = s[k];
  }
  if (startNewMark) {
    p[3] = 0.0f;
    shades[current] = 0;
  } else if (advance) {
    shades[current] = shade;
  }
}

void CFxSkidMarks::Render_Foreground(TFRoomViewInfo*) {
  if (pointCount < 2) return;
  CFMode_World* world = World();
  if (!world) return;
  const int count = 2 * pointCount;
  int available = 0;
  auto* v = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, count));
  if (!v) return;
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 3, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  // Null without a texture: the marks are drawn plain.
  bdSetTexture(0, fEffectTexture(Values().texture));
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(1, 0);
  // Drawn in the order laid, not slot order, or a wrapped ring would join its newest point to its
  // oldest.
  for (int k = 0; k < pointCount; ++k) {
    const int i = RingIndex(k);
    const float* p = points[i];
    const float* s = sides[i];
    _TBPrimVertex* pair = v + 2 * k;
    for (int e = 0; e < 2; ++e) {
      const float w = e == 0 ? halfWidth : -halfWidth;
      _TBPrimVertex& out = pair[e];
      out.x = p[0] + w * s[0], out.y = p[1] + w * s[1], out.z = p[2] + w * s[2];
      out.nx = 0.0f, out.ny = 1.0f, out.nz = 0.0f;
      out.r = out.g = out.b = shades[i];
      out.a = 127;
      out.u = float(e);
      // Only u changes, from 0 to 1 across the strip, so the texture gives the mark's
      // cross-section and does not run along it.
      out.v = 0.5f;
    }
    if (p[3] == 0.0f) {
      pair[0].a = pair[1].a = 0;
      // The pair before the break is cleared too, so the joining stretch is transparent at both
      // ends. A break at k = 5 clears vertices 8 to 11. The oldest point has no pair before it.
      if (k > 0) pair[-1].a = pair[-2].a = 0;
    }
  }
  world->UnlockAndDraw3DVertexBuffer(count, BDPRIMTYPE_TRIANGLESTRIP, kLabel);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
}

CFWorldNode* NodeFactory_CFxSkidMarks() { return gNodeFactory<CFxSkidMarks>(); }

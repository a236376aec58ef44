/*
 * Turns the positions of two transforms into a row of points with a width each, and that row into
 * a triangle strip. The first fix-up pass takes a counted reference on both transforms and
 * allocates one block for points and widths; while points is null, nothing is rebuilt or drawn.
 * Update rewrites the block from the transforms' present positions and Render_Foreground reads it,
 * so a moved end shows after the next Update. The destructor gives back the references and the
 * block, as does a repeated fix-up before it takes new ones.
 */
#include "nodes/CFWorldNodeElectricityEffect.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/CECSimpleEffectClasses.h"
#include "nodes/effect_drawing.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

/// A centred draw of the shared generator, -1 to 1.
float centredDraw() { return 2.0f * float(bkRandomDraw()) / 32767.0f - 1.0f; }

CFTransform* hold(CFTransform* t) {
  if (t) t->AddRef(FREF_STRONG);
  return t;
}
// Takes the pointer by reference and nulls it, so a second call on the same end releases nothing.
void letGo(CFTransform*& t) {
  if (t) t->Release(FREF_STRONG);
  t = nullptr;
}

/// The end's transform: the named node's, or null when the name found no node.
CFTransform* endOf(CFWorldNode* self, CFWorldNode* named) {
  if (named) {
    // CalculateBounds depends on this end's position as well as on the effect's own, so an end
    // that is not static sets the flag on the effect node.
    if (!(named->nodeFlags & FNODE_STATIC)) self->nodeFlags |= FNODE_BOUNDSEVERYTEST;
    return named->currentTransform;
  }
  if (!(self->nodeFlags & FNODE_STATIC)) self->nodeFlags |= FNODE_BOUNDSEVERYTEST;
  return nullptr;
}

// A null transform reads as the world origin, so Update needs no null test for its ends.
const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float* positionOf(const CFTransform* t) { return t ? t->position : kOrigin; }

}  // namespace

CFWorldNodeElectricityEffect::CFWorldNodeElectricityEffect() : CFWorldNodeEffect(0) {
  effectFlags = FEFFECT_FINISHED;
  SetPollingFlags(FPOLL_UPDATE | FPOLL_FOREGROUND, FPOLL_UPDATE | FPOLL_FOREGROUND);
}

CFWorldNodeElectricityEffect::~CFWorldNodeElectricityEffect() {
  letGo(startTransform);
  letGo(endTransform);
  // The widths lie in the same block as the points, so this one call frees both.
  bkHeapFree(points);
  points = nullptr;
  widths = nullptr;
}

void CFWorldNodeElectricityEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECDefaultSingleElectricityEffectParameters& p = fSingleElectricityEffectParameters(currentParameters);
  // A node fixed up again takes its ends and points afresh.
  letGo(startTransform);
  letGo(endTransform);
  bkHeapFree(points);
  points = nullptr;
  widths = nullptr;
  pointCount = 0;
  CFTransform* start = endOf(this, p.startNode.node);
  CFTransform* end = endOf(this, p.endNode.node);
  // A named node may itself have no transform; then, as with no node named, the effect's own
  // transform serves as that end.
  startTransform = hold(start ? start : currentTransform);
  endTransform = hold(end ? end : currentTransform);
  // Update writes both a first and a last point and divides by n - 1, so fewer than two points
  // cannot work.
  const int n = std::max(p.pointCount, 2);
  // A point takes 20 bytes, 16 for its four floats and 4 for its width: 8 points make 160 bytes,
  // with the widths starting at byte 128.
  points = static_cast<float(*)[4]>(bkHeapCalloc(unsigned(n) * 20u, 0, "File", 0, 0x2001));
  if (!points) return;
  widths = reinterpret_cast<float*>(points + n);
  pointCount = n;
}

void CFWorldNodeElectricityEffect::Update() {
  if (points) {
    const TECDefaultSingleElectricityEffectParameters& p = fSingleElectricityEffectParameters(currentParameters);
    const int n = pointCount;
    const float* s = positionOf(startTransform);
    const float* e = positionOf(endTransform);
    float d[4], step[4], a[4], b[4];
    bmVanillaVectorSub(d, e, s);
    const float spans = float(n - 1);
    bmVanillaVectorCDiv(step, d, spans);
    float u[4];
    // u runs along the bolt, a is level and at right angles to it, and b is at right angles to
    // both. The spiral's circle lies in the plane of a and b.
    bmVanillaVectorNorm(u, d);
    const float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    bmVanillaVectorCross(a, u, up);
    bmVanillaVectorNorm(a, a);
    bmVanillaVectorCross(b, a, u);
    bmVanillaVectorNorm(b, b);
    // A period of 0 would make every point NaN: such a spiral stands still.
    const float turn = p.wavePeriod != 0.0f ? phaseTimer / p.wavePeriod : 0.0f;
    bmVanillaVectorSet(points[0], s[0], s[1], s[2], 1.0f);
    // The two end points are left out of spiral and jitter, so the bolt stays attached to its
    // ends.
    for (int i = 1; i < n - 1; ++i) {
      float* q = points[i];
      bmVanillaVectorCMulAdd(q, step, float(i), s);
      if (p.waveAmplitude != 0.0f) {
        // The spiral makes waveCount turns along the bolt, and turn rotates it once per
        // wavePeriod. With 9 points, waveCount 2 and turn 0, point 1 has theta at a quarter
        // circle, so its whole offset lies along a.
        const float theta = kTwoPi * (turn + float(i) * p.waveCount / spans);
        const float sa = p.waveAmplitude * std::sin(theta), cb = p.waveAmplitude * std::cos(theta);
        for (int k = 0; k < 3; ++k) q[k] += sa * a[k] + cb * b[k];
      }
      if (p.jitter > 0.0f)
        for (int k = 0; k < 3; ++k) q[k] += p.jitter * centredDraw();
      q[3] = 1.0f;
    }
    float* last = points[n - 1];
    bmVanillaVectorCMulAdd(last, step, spans, s);
    last[3] = 1.0f;
    widths[0] = p.startWidth;
    for (int i = 1; i < n - 1; ++i) {
      const float t = float(i) / spans;
      // Two straight ramps meet at middleWidth. With 5 points, t = 0.25 gives half of startWidth
      // plus half of middleWidth, and t = 0.5 gives middleWidth itself.
      widths[i] = i < n / 2 ? 2.0f * (p.middleWidth * t + p.startWidth * (0.5f - t))
                            : 2.0f * (p.middleWidth * (1.0f - t) + p.endWidth * (t - 0.5f));
    }
    widths[n - 1] = p.endWidth;
  }
  // Kept last because the base Update may delete this node; no member may be touched after it.
  CFWorldNodeEffect::Update();
}

int CFWorldNodeElectricityEffect::CalculateBounds() {
  if (!currentTransform) return 1;
  float inverse[4][4];
  currentTransform->GetInverseMatrix(inverse);
  float ends[2][4];
  const CFTransform* transforms[2] = {startTransform, endTransform};
  for (int k = 0; k < 2; ++k) {
    if (transforms[k] == currentTransform || !transforms[k])
      bmVanillaVectorSet(ends[k], 0.0f, 0.0f, 0.0f, 1.0f);
    else
      bmVanillaMatMultiplyVector2(ends[k], inverse, transforms[k]->position);
  }
  float m[3];
  for (int k = 0; k < 3; ++k) {
    boundsMin[k] = std::min(ends[0][k], ends[1][k]);
    boundsMax[k] = std::max(ends[0][k], ends[1][k]);
    m[k] = std::max(std::fabs(boundsMin[k]), std::fabs(boundsMax[k]));
  }
  const float* sc = currentTransform->scale;
  // The radius is measured from the node's origin, not from the middle of the box, so it uses the
  // larger absolute bound of each axis. Ends at (0, 0, 0) and (3, 4, 0) give 5 at scale 1.
  boundingRadius = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]) * std::max({sc[0], sc[1], sc[2]});
  return 1;
}

void CFWorldNodeElectricityEffect::Render_Foreground(TFRoomViewInfo*) {
  if (!points) return;
  int available = 0;
  auto* v = static_cast<_TBPrimVertex*>(fLockEffectVertices(this, &available));
  if (!v) return;
  const int n = pointCount;
  // The strip needs two vertices a point. When they do not fit, a draw of 0 vertices still follows
  // the successful lock.
  if (available < 2 * n) {
    fDrawEffectVertices(this, 0, BDPRIMTYPE_TRIANGLESTRIP);
    return;
  }
  const TECDefaultSingleElectricityEffectParameters& p = fSingleElectricityEffectParameters(currentParameters);
  if (_TBTexture* texture = fEffectTexture(p.texture)) bdSetTexture(0, texture);
  float view[3];
  fEffectViewDirection(view);
  for (int i = 0; i < n; ++i) {
    // The ribbon's direction at a point comes from its neighbours on both sides; an end point uses
    // itself and its one neighbour.
    float g[4], side[4];
    if (i == 0)
      bmVanillaVectorSub(g, points[0], points[1]);
    else if (i == n - 1)
      bmVanillaVectorSub(g, points[n - 2], points[n - 1]);
    else
      bmVanillaVectorSub(g, points[i - 1], points[i + 1]);
    // At right angles to both ribbon and view, side turns the flat of the ribbon to the camera. It
    // is applied both ways, so the ribbon is twice widths[i] across.
    bmVanillaVectorCross(side, g, view);
    bmVanillaVectorNorm(side, side);
    bmVanillaVectorCMul(side, widths[i]);
    for (int k = 0; k < 2; ++k) {
      _TBPrimVertex& out = v[2 * i + k];
      const float sign = k == 0 ? -1.0f : 1.0f;
      out.x = points[i][0] + sign * side[0];
      out.y = points[i][1] + sign * side[1];
      out.z = points[i][2] + sign * side[2];
      out.r = p.colour[0], out.g = p.colour[1], out.b = p.colour[2], out.a = p.colour[3];
      out.u = float(k), out.v = 0.5f;
    }
  }
  if (!fEffectOwnRenderStates(this)) fSetEffectBlendStates(p.blendMode);
  // The points are already in world space, so no object matrix may move them again.
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(1, 0);
  fDrawEffectVertices(this, 2 * n, BDPRIMTYPE_TRIANGLESTRIP);
}

CFWorldNode* NodeFactory_CFWorldNodeElectricityEffect() { return bkNew(0x100D) CFWorldNodeElectricityEffect(); }

/*
 * Simulates a flame as a ring of rising sections and draws it as one triangle strip. PostLoadFixup
 * has to run first: it sizes the flame and makes the ring, or marks the effect refused, after
 * which Update finishes it and Draw shows nothing. Update moves the sections, drops those past the
 * top and adds new ones at the base. Both render passes end in Draw, which gets the place from
 * Base, the vertices from PlotFlame and the alpha cut-off from Threshold. All of them rely on the
 * ring running from the newest, lowest section at the head to the oldest at the tail.
 */
#include "game/effects/CFireEffect.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CNoiseGenerator.h"
#include "game/effects/FxQuads.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kDegrees = 0.017453292f;
constexpr float kNoiseRate = 1.7f;  // noise units per second
// Two vertices for each point of the ribbon: the base, up to 9 sections and the top, so 22.
constexpr int kMostVerts = 2 * (FIRE_EFFECT_SECTIONS + 2);

// k counts from the newest section. With capacity 9 and head 7, k = 3 lands in slot 10 % 9 = 1.
// The capacity must not be 0.
TFireSection& section(const CLoopArray& ring, int k) {
  return *static_cast<TFireSection*>(ring.Slot((ring.head + k) % ring.capacity));
}
}  // namespace

CFireEffect::CFireEffect() : sections(sizeof(TFireSection), 0, "fire sections") {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
}

CFireEffect::~CFireEffect() {
  if (sections.data) bkHeapFree(sections.data);
  sections.data = nullptr;
}

TECFireEffectParameters* CFireEffect::Values() const {
  return gFxParameters<TECFireEffectParameters>(currentParameters, FENTCLASS_FIREEFFECT);
}

void CFireEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECFireEffectParameters* v = Values();
  if (!v) return;
  const float* s = currentTransform ? currentTransform->scale : nullptr;
  height = FIRE_EFFECT_HEIGHT_FACTOR * g_fireGuideCylinder.height * (s ? s[1] : 1.0f);
  // A node scaled unevenly gets the mean of x and z: scales of 2 and 4 widen the flame 3 times.
  radius = g_fireGuideCylinder.radius * (s ? 0.5f * (s[0] + s[2]) : 1.0f);
  // The speed is in proportion to the radius, so larger fires rise faster. A riseVariation of 0.2
  // puts the factor at 0.8 for a draw of 0 and 1.2 for 32767.
  riseSpeed = v->riseSpeed * radius * (1.0f + v->riseVariation * (2.0f * float(bkRandomDraw()) / 32767.0f - 1.0f));
  // PlotFlame divides by height and radius, so neither may be 0. Written as negations, the tests
  // also catch NaN.
  if (!(height > 0.0f) || !(radius > 0.0f) || !(riseSpeed > 0.0f)) {
    refused = 1;
    gFxRefuse(this, "CFireEffect", "a height, radius or rise speed of 0 or less");
    return;
  }
  sections.Init(sizeof(TFireSection), FIRE_EFFECT_SECTIONS, nullptr);
  boundingRadius = std::max(height, radius);
  for (int c = 0; c < 3; ++c) boundsMin[c] = -radius, boundsMax[c] = radius;
  boundsMin[1] = 0.0f, boundsMax[1] = height;
  // A sky fire is drawn around the camera, far from the bounds just set, so it is flagged always
  // visible.
  if (v->skyFire) SetPollingFlags(FPOLL_MIDGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE,
                                  FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE |
                                      FPOLL_TESTVISIBILITY);
}

void CFireEffect::Update() {
  const TECFireEffectParameters* v = Values();
  if (refused) effectFlags |= FEFFECT_FINISHED;
  if (v && !refused && sections.data) {
    const float dt = CFSystem::deltaTSeconds;
    noiseTime += kNoiseRate * dt;
    // The texture scrolls by the block's own riseSpeed, not by the member of that name, which
    // includes the radius and the random variation.
    scroll += v->riseSpeed * dt;
    int alive = 0;
    for (int k = 0; k < sections.used; ++k) {
      TFireSection& f = section(sections, k);
      f.speed += v->acceleration * dt;
      f.height += f.speed * dt;
      // alive ends as one past the last section still below the top; as older sections are higher,
      // this cuts from the back.
      if (f.height < height) alive = k + 1;
    }
    // Those above the top go: the oldest are at the back of the ring.
    sections.used = alive;
    // The head stays put and the tail is worked out again: head 7 with 4 alive in a ring of 9
    // gives tail 1.
    if (alive > 0) sections.tail = (sections.head + alive - 1) % sections.capacity;
    const float spacing = height / float(FIRE_EFFECT_SECTIONS - 1);
    // A flame 80 high starts a section each time the newest has climbed 10. At most one is added
    // per update, however long the step.
    if (sections.used == 0 || section(sections, 0).height >= spacing) {
      // The section keeps the scroll value of its birth as its v, so the texture travels up with
      // it.
      if (auto* f = static_cast<TFireSection*>(sections.GetNew(1))) *f = TFireSection{0.0f, riseSpeed, scroll, {}};
    }
  }
  CFWorldNodeEffect::Update();
}

int CFireEffect::Threshold() const {
  const TECFireEffectParameters* v = Values();
  if (!v) return 0;
  // Noise of 0.25 gives n = 0.75, which between thresholds 40 and 120 yields 100.
  const float n = std::clamp(0.5f + CNoiseGenerator::Noise1(noiseTime), 0.0f, 1.0f);
  return int(float(v->alphaThreshold[0]) + (float(v->alphaThreshold[1]) - float(v->alphaThreshold[0])) * n);
}

void CFireEffect::Base(float* out) const {
  const TECFireEffectParameters* v = Values();
  if (v && v->skyFire) {
    // A heading of 0 lies along +z and 90 along +x. As the place is taken from the camera each
    // time, the viewer never gets closer to it.
    const float h = v->skyHeading * kDegrees;
    out[0] = bViewInfo.position[0] + FIRE_EFFECT_SKY_DISTANCE * std::sin(h);
    out[1] = bViewInfo.position[1] + v->skyHeight;
    out[2] = bViewInfo.position[2] + FIRE_EFFECT_SKY_DISTANCE * std::cos(h);
    return;
  }
  for (int c = 0; c < 3; ++c) out[c] = currentTransform ? currentTransform->position[c] : 0.0f;
}

int CFireEffect::PlotFlame(_TBPrimVertex* out, const float* base) {
  const TECFireEffectParameters* v = Values();
  if (!v || !sections.data) return 0;
  // The ribbon's points from the base up: the base, the sections from the newest (lowest) to the oldest, the top.
  float heights[FIRE_EFFECT_SECTIONS + 2], vs[FIRE_EFFECT_SECTIONS + 2];
  int n = 0;
  heights[n] = 0.0f, vs[n++] = scroll;
  for (int k = 0; k < sections.used; ++k) {
    const TFireSection& f = section(sections, k);
    heights[n] = f.height, vs[n++] = f.v;
  }
  // Above the last section v falls by 1 for each 2 radii of height. With height 100, radius 10 and
  // the last section at 80 with v 3, the top gets 3 - 20 / 20 = 2.
  heights[n] = height, vs[n] = n > 1 ? vs[n - 1] - (height - heights[n - 1]) / (2.0f * radius) : scroll - 1.0f;
  ++n;
  // Across the view, in the horizontal plane.
  const float* right = bViewInfo.cameraOrientation[0];
  float side[2] = {right[0], right[2]};
  const float l = std::sqrt(side[0] * side[0] + side[1] * side[1]);
  // Looking with the camera's right axis almost vertical leaves no horizontal direction, so the x
  // axis stands in.
  if (l > 1e-4f) side[0] /= l, side[1] /= l; else side[0] = 1.0f, side[1] = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float t = heights[i] / height;
    // The width runs linearly from radius at the base to topWidth times radius at the top.
    const float w = radius * (1.0f + (v->topWidth - 1.0f) * t);
    const uint8_t a = uint8_t(std::clamp(127.0f * (1.0f - t), 0.0f, 127.0f));
    for (int e = 0; e < 2; ++e) {
      _TBPrimVertex& q = out[2 * i + e];
      const float k = e == 0 ? -w : w;
      q.x = base[0] + k * side[0], q.y = base[1] + heights[i], q.z = base[2] + k * side[1];
      q.nx = q.ny = 0.0f, q.nz = 1.0f;
      q.r = q.g = q.b = 127, q.a = a;
      q.u = float(e), q.v = vs[i];
    }
  }
  return 2 * n;
}

void CFireEffect::Draw() {
  const TECFireEffectParameters* v = Values();
  if (!v || refused || (effectFlags & FEFFECT_FINISHED)) return;
  float base[3];
  Base(base);
  _TBPrimVertex strip[kMostVerts];
  const int count = PlotFlame(strip, base);
  if (count < 4) return;
  // Must be undone at the end of the method, so no return may be added in between.
  if (v->skyFire) bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  gFxBeginQuads(fEffectTexture(v->flame), 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, v->blending, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
  // Threshold works on 0-255 while the flame's vertex alpha stops at 127, hence the half.
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATEREQUAL, uint32_t(Threshold() / 2));
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, strip, count);
  if (_TBTexture* overlay = fEffectTexture(v->overlay)) {
    // Shifting v in place makes the overlay slide against the flame on the same outline; the strip
    // is not used again after this.
    for (int i = 0; i < count; ++i) strip[i].v += 0.5f * scroll;
    gFxBeginQuads(overlay, 1);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, strip, count);
  }
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 0, 0);
  if (_TBTexture* glow = fEffectTexture(v->glow)) {
    const float centre[4] = {base[0], base[1] + 0.4f * height, base[2], 1.0f};
    float w = 0.0f;
    const float depth = bdWorldToScreenSizeX(centre, 2.0f * radius, &w);
    const float onScreen = depth > 0.0f && bViewInfo.vpWidth > 0.0f ? w / bViewInfo.vpWidth : 0.0f;
    // The glow starts at 0.06 of the viewport's width and is full at 0.09; at 0.075 f is 0.5 and
    // the sprite's alpha 40.
    const float f = std::clamp((onScreen - FIRE_EFFECT_GLOW_START) / FIRE_EFFECT_GLOW_FADE, 0.0f, 1.0f);
    if (f > 0.0f) {
      _TBPrimVertex quad[4];
      UtilPlotFlatSprite3D(centre, 1.5f * std::max(radius, 0.5f * height), 0.0f, 0, 0, 127, 90, 40, int(80.0f * f),
                           quad);
      gFxBeginQuads(glow, 1);
      bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
    }
  }
  if (v->skyFire) bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
}

void CFireEffect::Render_Foreground(TFRoomViewInfo*) { Draw(); }
void CFireEffect::Render_Midground(TFRoomViewInfo*) { Draw(); }

CFWorldNode* NodeFactory_CFireEffect() { return gNodeFactory<CFireEffect>(); }

/*
 * Records pairs of edge positions into a ring buffer and turns them into a fading triangle strip.
 * Update samples both bones through EdgesNow and stores them with AddPoint; Render_Foreground lets
 * PlotTrail walk the ring backwards from head and draws the result. The shared state is head and
 * count: count says how many slots, going back from head, are valid, whatever the other slots
 * still hold. A block refused in PostLoadFixup is finished by Update and skipped when drawing.
 */
#include "game/effects/CSwipeEffect.h"

#include <algorithm>

#include "display/primitive.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/FxQuads.h"
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"
#include "kernel/maths/matrix.h"
#include "nodes/effect_drawing.h"

namespace {
// With an interval of 2, a wait of 4 exceeds 3.8 and gains a midpoint, while a wait of 3 does not.
constexpr float kFillIn = 1.9f;  // intervals a frame may last before a point is filled in

bool zero(const float* v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }

void toFrame(float* p, const float (*inverse)[4]) {
  const float in[4] = {p[0], p[1], p[2], 1.0f};
  float out[4];
  bmVanillaMatMultiplyVector2(out, inverse, in);
  for (int c = 0; c < 3; ++c) p[c] = out[c];
}
}  // namespace

CSwipeEffect::CSwipeEffect() {
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE,
                  FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
  effectFlags |= FEFFECT_LINGERING;
}

TECSwipeEffectParameters* CSwipeEffect::Values() const {
  return gFxParameters<TECSwipeEffectParameters>(currentParameters, FENTCLASS_SWIPEEFFECT);
}

void CSwipeEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECSwipeEffectParameters* v = Values();
  // Negating the comparison also refuses a NaN interval, which a plain test for 0 or less would
  // let through.
  if (v && (v->length == 0 || !(v->interval > 0.0f))) {
    refused = 1;
    gFxRefuse(this, "CSwipeEffect", v->length == 0 ? "a trail of 0 points" : "an interval of 0 or less");
  }
}

void CSwipeEffect::Reset() {
  CFWorldNodeEffect::Reset();
  count = 0;
  sinceLast = lingerClock = 0.0f;
}

bool CSwipeEffect::EdgesNow(float* first, float* second) {
  const TECSwipeEffectParameters* v = Values();
  CFWorldNode* prop = v ? v->prop.node : nullptr;
  CFActorResource* actor =
      prop && prop->type < FNODE_NUMADVANCEDTYPES ? static_cast<CFWorldNodeAdvanced*>(prop)->ActorResource() : nullptr;
  if (!actor || !actor->instance) return false;
  float a[4] = {}, b[4] = {};
  float o1[4] = {v->firstOffset[0], v->firstOffset[1], v->firstOffset[2], 1.0f};
  float o2[4] = {v->secondOffset[0], v->secondOffset[1], v->secondOffset[2], 1.0f};
  if (!actor->GetNodeInfo(v->firstBone, a, zero(o1) ? nullptr : o1, nullptr)) return false;
  if (!actor->GetNodeInfo(v->secondBone, b, zero(o2) ? nullptr : o2, nullptr)) return false;
  // Written only once both bones are found, so a failed lookup leaves the caller's arrays
  // untouched.
  for (int c = 0; c < 3; ++c) first[c] = a[c], second[c] = b[c];
  // Render_Foreground multiplies these points by the prop's current matrix, so the whole trail
  // follows the prop; both places must agree on when this applies.
  if (v->local && prop->currentTransform) {
    float inverse[4][4];
    prop->currentTransform->GetInverseMatrix(inverse);
    toFrame(first, inverse);
    toFrame(second, inverse);
  }
  return true;
}

void CSwipeEffect::AddPoint(const float* first, const float* second) {
  const TECSwipeEffectParameters* v = Values();
  const int most = v ? std::min<int>(v->length, SWIPE_EFFECT_MAX_POINTS) : 1;
  // With a length of 10, count stops at 10 and the eleventh point back is simply no longer read,
  // though its slot is overwritten only when head comes round to it.
  head = (head + 1) % SWIPE_EFFECT_MAX_POINTS;
  for (int c = 0; c < 3; ++c) points[head][0][c] = first[c], points[head][1][c] = second[c];
  count = std::min(count + 1, most);
}

void CSwipeEffect::Update() {
  const TECSwipeEffectParameters* v = Values();
  if (refused) effectFlags |= FEFFECT_FINISHED;
  if (v && !refused && !(effectFlags & FEFFECT_FINISHED)) {
    const float dt = CFSystem::deltaTSeconds;
    if (effectFlags & FEFFECT_SWITCHINGOFF) {
      lingerClock += dt;
      if (lingerClock >= v->linger) effectFlags |= FEFFECT_FINISHED;
    } else {
      sinceLast += 60.0f * dt;
      float a[3], b[3];
      // If the bones can't be read, sinceLast keeps growing, so the next frame that finds them
      // records at once.
      if (sinceLast >= v->interval && EdgesNow(a, b)) {
        if (v->fillIn && sinceLast > kFillIn * v->interval && count > 0) {
          float ma[3], mb[3];
          for (int c = 0; c < 3; ++c)
            ma[c] = 0.5f * (a[c] + points[head][0][c]), mb[c] = 0.5f * (b[c] + points[head][1][c]);
          AddPoint(ma, mb);
        }
        AddPoint(a, b);
        // Overshoot is dropped rather than carried over, so one frame adds two points at most.
        sinceLast = 0.0f;
      }
    }
  }
  CFWorldNodeEffect::Update();
}

int CSwipeEffect::PlotTrail(_TBPrimVertex* out) const {
  const TECSwipeEffectParameters* v = Values();
  // The division by count - 1 below relies on this.
  if (!v || count < 2) return 0;
  const bool textured = fEffectTexture(v->texture) != nullptr;
  // Without a texture the colour is doubled and capped: 100 becomes 200, 200 becomes 255.
  const int k = textured ? 1 : 2;
  const uint8_t r = uint8_t(std::min(v->colour[0] * k, 255)), g = uint8_t(std::min(v->colour[1] * k, 255)),
                b = uint8_t(std::min(v->colour[2] * k, 255));
  for (int i = 0; i < count; ++i) {
    // Adding the size keeps the remainder positive: with head 1, i = 3 gives slot 253.
    const int slot = (head - i + SWIPE_EFFECT_MAX_POINTS) % SWIPE_EFFECT_MAX_POINTS;
    // Runs from 0 at the newest point to 1 at the oldest; of five points the third gets 0.5 and so
    // half the alpha.
    const float t = float(i) / float(count - 1);
    const uint8_t a = uint8_t(float(v->colour[3]) * (1.0f - t));
    for (int e = 0; e < 2; ++e) {
      _TBPrimVertex& q = out[2 * i + e];
      const float* p = points[slot][e];
      q.x = p[0], q.y = p[1], q.z = p[2];
      q.nx = q.ny = 0.0f, q.nz = 1.0f;
      q.r = r, q.g = g, q.b = b;
      q.a = e == 0 && v->softEdge ? 0 : a;
      q.u = v->repeat * t, q.v = float(e);
    }
  }
  return 2 * count;
}

void CSwipeEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECSwipeEffectParameters* v = Values();
  if (!v || refused || (effectFlags & FEFFECT_FINISHED)) return;
  _TBPrimVertex strip[2 * SWIPE_EFFECT_MAX_POINTS];
  const int n = PlotTrail(strip);
  if (n < 4) return;
  gFxBeginQuads(fEffectTexture(v->texture), v->blendMode);
  CFWorldNode* prop = v->prop.node;
  if (v->local && prop && prop->currentTransform) {
    float m[4][4];
    prop->currentTransform->GetMatrix(m);
    bdSetObjectMatrix(m);
  }
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, strip, n);
  bdSetIdentityObjectMatrix();
}

CFWorldNode* NodeFactory_CSwipeEffect() { return gNodeFactory<CSwipeEffect>(); }

/*
 * Runs the twister from a single phase value: Update advances it, and the shared curves turn it
 * into spin, alpha, scale and wind. Render_Foreground only reads what Update left in phase and
 * spin. Switching on reaches TakeLeaves through the effect callback, and LetLeavesGo undoes it
 * when the phase reaches 2. The curves are static and must be built by GlobalInitAtGameStart
 * first; until then each lookup gives 0 and nothing is drawn.
 */
#include "game/effects/CFxTwister.h"

#include <algorithm>
#include <cmath>

#include "actor/meshdraw.h"
#include "display/renderstate.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFallingLeaves.h"
#include "game/effects/CWindManager.h"
#include "game/effects/FxActors.h"
#include "game/effects/FxQuads.h"
#include "game/entityclasses/effects/CECTeleportTwisterSkyFireClasses.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"

CFxTwisterEnvelope CFxTwister::ms_xSpinSpeedEnvelope;
CFxTwisterEnvelope CFxTwister::ms_xAlphaEnvelope;
CFxTwisterEnvelope CFxTwister::ms_xYScaleEnvelope;
CFxTwisterEnvelope CFxTwister::ms_xXZScaleEnvelope;

namespace {
constexpr float kTwoPi = 6.28318531f;

// When the heap has no room the count stays 0, so Lookup returns 0 instead of reading missing
// keys.
void makeEnvelope(CFxTwisterEnvelope& e, std::initializer_list<std::pair<float, float>> keys) {
  e.keys = static_cast<float(*)[2]>(bkHeapAlloc(int(keys.size() * sizeof(float[2])), "CFxTwister", 0, 0));
  e.count = e.keys ? int32_t(keys.size()) : 0;
  int i = 0;
  for (const auto& k : keys)
    if (e.keys) e.keys[i][0] = k.first, e.keys[i++][1] = k.second;
}

void freeEnvelope(CFxTwisterEnvelope& e) {
  if (e.keys) bkHeapFree(e.keys);
  e.keys = nullptr;
  e.count = 0;
}

// Null when no node is linked, when it is not an effect, or when it is an effect of another class.
CFallingLeaves* leavesOf(const TECTwisterEffectParameters* v) {
  CFWorldNode* n = v ? v->leaves.node : nullptr;
  return n && n->type == FNODETYPE_EFFECT ? dynamic_cast<CFallingLeaves*>(n) : nullptr;
}
}  // namespace

float CFxTwisterEnvelope::Lookup(float x) const {
  if (count <= 0) return 0.0f;
  if (x <= keys[0][0]) return keys[0][1];
  for (int i = 1; i < count; ++i) {
    // Stops at the first key at or above x, so keys[i - 1] lies below x. On the spin curve, 0.3
    // falls halfway between 0 and 0.6 and gives 0.2 + 1.0 * 0.5 = 0.7.
    if (x > keys[i][0]) continue;
    const float span = keys[i][0] - keys[i - 1][0];
    // Two keys at the same x would divide by zero; the later one wins instead.
    const float f = span > 0.0f ? (x - keys[i - 1][0]) / span : 1.0f;
    return keys[i - 1][1] + (keys[i][1] - keys[i - 1][1]) * f;
  }
  return keys[count - 1][1];
}

void CFxTwister::GlobalInitAtGameStart() {
  // Frees the arrays of an earlier call, so that repeated initialising does not leak them.
  GlobalShutdownAtGameEnd();
  makeEnvelope(ms_xSpinSpeedEnvelope, {{0.0f, 0.2f}, {0.6f, 1.2f}, {1.0f, 1.5f}, {2.0f, 0.3f}});
  makeEnvelope(ms_xAlphaEnvelope, {{0.0f, 0.0f}, {0.4f, 1.0f}, {1.5f, 1.0f}, {2.0f, 0.0f}});
  makeEnvelope(ms_xYScaleEnvelope, {{0.0f, 0.2f}, {1.0f, 1.0f}, {2.0f, 1.3f}});
  makeEnvelope(ms_xXZScaleEnvelope, {{0.0f, 0.3f}, {1.0f, 1.0f}, {1.6f, 1.1f}, {2.0f, 0.2f}});
}

void CFxTwister::GlobalShutdownAtGameEnd() {
  for (CFxTwisterEnvelope* e : {&ms_xSpinSpeedEnvelope, &ms_xAlphaEnvelope, &ms_xYScaleEnvelope, &ms_xXZScaleEnvelope})
    freeEnvelope(*e);
}

CFxTwister::CFxTwister() {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
  effectFlags |= FEFFECT_LINGERING;
}

CFxTwister::~CFxTwister() {
  // The manager's list holds the address of this member, so it has to be taken off before the
  // node's memory goes.
  if (CLeafManager* m = gLeafManager()) m->RemoveSphere(&sphere);
  ReleaseActors();
}

TECTwisterEffectParameters* CFxTwister::Values() const {
  return gFxParameters<TECTwisterEffectParameters>(currentParameters, FENTCLASS_TWISTEREFFECT);
}

void CFxTwister::ReleaseActors() {
  for (int k = 0; k < 2; ++k) gFxReleaseActor(actors[k], actorTransforms[k]);
}

void CFxTwister::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECTwisterEffectParameters* v = Values();
  if (!v) return;
  const float* s = currentTransform ? currentTransform->scale : nullptr;
  // Written as a negated test so that a NaN scale is refused too.
  if (s && !(s[0] > 0.0f && s[1] > 0.0f && s[2] > 0.0f)) {
    refused = 1;
    gFxRefuse(this, "CFxTwister", "a scale of 0 or less");
    return;
  }
  radius = TWISTER_RADIUS;
  for (int c = 0; c < 3; ++c) boundsMin[c] = -radius, boundsMax[c] = radius;
  // Overrides the loop's y range: the twister stands on its node, from 0 up to 400. The bounding
  // radius is therefore 400, the larger of height and radius.
  boundsMin[1] = 0.0f, boundsMax[1] = TWISTER_HEIGHT;
  boundsMin[3] = boundsMax[3] = 1.0f;
  boundingRadius = std::max(radius, TWISTER_HEIGHT);
  effectCallback = EffectCallback;
  effectCallbackData = nullptr;
}

void CFxTwister::RegisterResourceClients(CFMode_World* world, unsigned int global, unsigned int local) {
  CFWorldNodeEffect::RegisterResourceClients(world, global, local);
  const TECTwisterEffectParameters* v = Values();
  // Registering again would otherwise lose the pair of actors made before.
  ReleaseActors();
  if (!v) return;
  actors[0] = gFxMakeActor(world, global, local, v->firstActor, &actorTransforms[0]);
  actors[1] = gFxMakeActor(world, global, local, v->secondActor, &actorTransforms[1]);
}

void CFxTwister::UnregisterResourceClients() {
  ReleaseActors();
  CFWorldNodeEffect::UnregisterResourceClients();
}

void CFxTwister::EffectCallback(CFWorldNodeEffect* node, void*, EFEffectCallbackReason reason) {
  // The cast holds because PostLoadFixup installs this callback on the twister itself.
  if (reason == FEFFECT_SWITCHEDON) static_cast<CFxTwister*>(node)->TakeLeaves();
}

void CFxTwister::TakeLeaves() {
  if (refused) return;
  if (CFallingLeaves* leaves = leavesOf(Values())) {
    leaves->AssignToNode(this, radius);
    leaves->SwitchOn();
  }
  // The sphere keeps pointers to these two members, so the positions and velocities Update writes
  // reach the leaf manager without listing the sphere again.
  sphere.position = blowPoint;
  sphere.velocity = blowVelocity;
  sphere.radius = radius;
  sphere.speed = 0.0f;
  sphere.pushFactor = 0.05f;
  sphere.liftFactor = 0.4f;
  sphere.kickScale = 0.1f;
  sphere.kickUpSpeedBase = 15.0f;
  sphere.kickUpSpeedRandom = 5.0f;
  sphere.kickSideSpeedRandom = 0.1f;
  sphere.kickChanceScale = 250.0f;
  sphere.power = LEAFBLOWINGPOWER_STRONG;
  if (CLeafManager* m = gLeafManager()) m->AddSphere(&sphere);
}

void CFxTwister::LetLeavesGo() {
  if (CLeafManager* m = gLeafManager()) m->RemoveSphere(&sphere);
  if (CFallingLeaves* leaves = leavesOf(Values())) leaves->SwitchOff();
}

void CFxTwister::Reset() {
  CFWorldNodeEffect::Reset();
  phase = 0.0f;
}

void CFxTwister::Update() {
  const TECTwisterEffectParameters* v = Values();
  if (refused) effectFlags |= FEFFECT_FINISHED;
  if (v && !refused && !(effectFlags & FEFFECT_FINISHED) && currentTransform) {
    const float dt = CFSystem::deltaTSeconds;
    // Switching off during the rise jumps straight to the fall: from phase 0.4 with a step of 0.1
    // s, the next phase is 1.1.
    if (effectFlags & FEFFECT_SWITCHINGOFF)
      phase = std::max(phase, 1.0f) + dt / TWISTER_FALL_TIME;
    else
      phase = std::min(phase + dt / TWISTER_RISE_TIME, 1.0f);
    // Wrapped at 64 turns to keep float precision. The wrap does not show for spin factors that
    // are multiples of 1/64, since these still make whole turns.
    spin = std::fmod(spin + kTwoPi * ms_xSpinSpeedEnvelope.Lookup(phase) * dt, kTwoPi * 64.0f);
    // The point the leaves are blown from circles the axis with the second actor.
    const float a = spin * v->secondSpin, r = 0.5f * radius;
    const float* p = currentTransform->position;
    blowPoint[0] = p[0] + r * std::sin(a), blowPoint[1] = p[1] + 50.0f, blowPoint[2] = p[2] + r * std::cos(a);
    // Speed along the circle, divided by 60 for a step of a sixtieth of a second. At phase 1 with
    // a factor of 1, 1.5 turns a second on a circle of 75 give about 11.8. The cosine and negative
    // sine below are the direction of travel at angle a.
    const float w = kTwoPi * ms_xSpinSpeedEnvelope.Lookup(phase) * v->secondSpin * r / 60.0f;
    blowVelocity[0] = w * std::cos(a), blowVelocity[1] = 2.0f, blowVelocity[2] = -w * std::sin(a);
    if (CWindManager* wind = static_cast<CWindManager*>(g_globalData.m_pxWindManager)) {
      // The wind follows the alpha curve, so it swells and dies with the visible twister.
      const float out[3] = {TWISTER_WIND * ms_xAlphaEnvelope.Lookup(phase), 0.0f, 0.0f};
      wind->AddSource(p, out, 4.0f * radius * radius, WINDSOURCE_RADIAL);
    }
    // The leaves it has gathered (every one out of play) are whirled up from the circling point, a few a frame.
    if (CFallingLeaves* leaves = leavesOf(v); leaves && phase < 1.5f) {
      // An offset from the node, not a world position; its height is 0 although blowPoint lies 50
      // higher.
      const float local[4] = {blowPoint[0] - p[0], 0.0f, blowPoint[2] - p[2], 1.0f};
      leaves->KickupLeaves(blowVelocity, 1.0f, local, TWISTER_KICKS, 0.3f * radius, 6.0f, 4.0f, 0.3f, 0,
                           LEAFBLOWINGPOWER_STRONG);
    }
    if (phase >= 2.0f) {
      // The flag also keeps this block from running again, so the leaves are let go once.
      effectFlags |= FEFFECT_FINISHED;
      LetLeavesGo();
    }
  }
  // Called last so that the base sees a finished flag set in this same update.
  CFWorldNodeEffect::Update();
}

void CFxTwister::Render_Foreground(TFRoomViewInfo*) {
  const TECTwisterEffectParameters* v = Values();
  if (!v || refused || !currentTransform || (effectFlags & FEFFECT_FINISHED)) return;
  // Phase 0.2 gives 0.5 on the curve and 63 here. Values below 1/127 become 0 and save both draws.
  const int alpha = std::clamp(int(127.0f * ms_xAlphaEnvelope.Lookup(phase)), 0, 127);
  if (alpha == 0) return;
  const float xz = ms_xXZScaleEnvelope.Lookup(phase), y = ms_xYScaleEnvelope.Lookup(phase);
  const float factors[2] = {v->firstSpin, v->secondSpin};
  const int32_t modes[2] = {v->firstBlendMode, v->secondBlendMode};
  for (int k = 0; k < 2; ++k) {
    CFActorResource* a = actors[k];
    CFTransform* t = actorTransforms[k];
    if (!a || !a->instance || !t) continue;
    // The actors have transforms of their own, so position and scale are copied from the node at
    // each draw. A node scale of 2 at phase 0 gives 0.6 across and 0.4 in height.
    for (int c = 0; c < 4; ++c) t->position[c] = currentTransform->position[c];
    const float* s = currentTransform->scale;
    t->scale[0] = s[0] * xz, t->scale[1] = s[1] * y, t->scale[2] = s[2] * xz, t->scale[3] = 1.0f;
    bmVanillaQuatYRotation(t->rotation, spin * factors[k]);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(modes[k]), 0);
    // Holds the block's blend mode against the actor's own render modes during the draw.
    bdLockRenderState(BDRENDERSTATE_BLENDMODE);
    gFxDrawActor(a, float(alpha) / 127.0f);
    bdUnlockRenderState(BDRENDERSTATE_BLENDMODE);
  }
}

CFWorldNode* NodeFactory_CFxTwister() { return gNodeFactory<CFxTwister>(); }

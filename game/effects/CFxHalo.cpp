/*
 * Draws pulsing glow sprites, gathering many halos into one locked vertex buffer so that
 * neighbours with the same texture and blend mode share a draw. PostLoadFixup and Reset place each
 * halo in its pulse, Update advances the pulse and mixes the colour, and Render_Foreground appends
 * one quad. The buffer, write position, texture and blend mode are static and shared by the halos,
 * so the start callback must lock before they render and the end callback must draw what they
 * wrote. A change of texture or blend mode flushes the run and locks a new one.
 */
#include "game/effects/CFxHalo.h"

#include <algorithm>

#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameDisplay.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/EffectBatches.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

// Null while no buffer is locked, in which case halos skip their drawing.
_TBPrimVertex* CFxHalo::s_verts = nullptr;
_TBPrimVertex* CFxHalo::s_currVert = nullptr;
int CFxHalo::s_vertsAvail = 0;
_TBTexture* CFxHalo::s_pxCurrTexture = nullptr;
// Tells a run that has not chosen a texture from one that chose null, which is a valid untextured
// run.
int CFxHalo::s_bRunTextureSet = 0;
int CFxHalo::s_eAlphaBlendMode = 4;
// Carries on from one halo's fix-up to the next, which spreads their pulses.
float CFxHalo::s_fStaggerFraction = 0.0f;

namespace {
constexpr float kPi = 3.14159265f;
constexpr int kNoBlendMode = 4;
constexpr float kFastFall = 0.1f;  // seconds the slow-rise mode takes to fall back

int written() { return CFxHalo::s_verts ? int(CFxHalo::s_currVert - CFxHalo::s_verts) : 0; }
}  // namespace

CFxHalo::CFxHalo() : CFWorldNodeEffect(0) { SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND); }

TECHaloEffectParameters* CFxHalo::Values() const { return fHaloEffectParameters(currentParameters); }

void CFxHalo::PickDirection(const TECHaloEffectParameters& v) {
  direction = 1.0f;
  if (v.randomStart) direction = (bkRandomDraw() & 1) ? 1.0f : -1.0f;
  // Position 0 shows colour 1 and position 1 shows colour 2.
  pulsePosition = 0.0f;
}

void CFxHalo::EnterStagger(const TECHaloEffectParameters& v) {
  const float p = v.period;
  if (v.pulseMode == HALO_PULSE_LATEDOUBLEBLINK) {
    // The first blink is delayed by a negative phase. With a period of 3 the phase starts at -1
    // and colour 2 shows until about -0.2, where truncation to 0 in Update brings up colour 1.
    phaseTime = -p / 3.0f;
    return;
  }
  phaseTime = v.staggerFraction * p;
  // A start past the hold belongs to the opposite half of the pulse. In slow-rise mode with period
  // 4, hold 2 and fraction 0.75, a rising halo has phase 3: it becomes a falling one at phase 1,
  // and the 0.1 second fall has already brought it to 0.
  if (phaseTime > hold) {
    if (direction > 0.0f) pulsePosition = 1.0f;
    direction = -direction;
    phaseTime -= hold;
  }
  if (v.pulseMode == HALO_PULSE_SLOWRISE) ramp = direction > 0.0f ? v.rampTime : kFastFall;
  if (v.pulseMode != HALO_PULSE_DOUBLEBLINK && ramp > 0.0f)
    pulsePosition = std::clamp(pulsePosition + direction * phaseTime / ramp, 0.0f, 1.0f);
}

void CFxHalo::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  TECHaloEffectParameters* v = Values();
  if (!v) {
    bkPrintf("CFxHalo::PostLoadFixup: WARNING - halo without a halo block, not drawn\n");
    return;
  }
  // Squared so that rendering can compare with the squared camera distance and needs no root.
  fadeStartSquared = v->fadeStart * v->fadeStart;
  fadeEndSquared = v->fadeEnd * v->fadeEnd;
  drawLayers[FRENDERPASS_FOREGROUND] = 80;
  if (currentTransform)
    currentTransform->SetFlags(v->directional ? FTRANSFORM_HAS_ROTATION : 0u,
                               FTRANSFORM_HAS_SCALE | FTRANSFORM_HAS_ROTATION);
  hold = 0.0f;
  ramp = v->rampTime;
  PickDirection(*v);
  if (v->pulseMode != HALO_PULSE_LATEDOUBLEBLINK) {
    if (v->staggerStep != 0.0f) {
      // The fraction wraps into 0 to 1: from 0, a step of 0.3 gives 0.3, 0.6, 0.9 and then 0.2.
      // The single correction is enough for steps between -1 and 1.
      s_fStaggerFraction += v->staggerStep;
      if (s_fStaggerFraction >= 1.0f)
        s_fStaggerFraction -= 1.0f;
      else if (s_fStaggerFraction < 0.0f)
        s_fStaggerFraction += 1.0f;
      v->staggerFraction = s_fStaggerFraction;
    }
    hold = v->pulseMode == HALO_PULSE_SLOWRISE ? v->period * 0.5f : v->period;
  }
  // This reads direction, hold and ramp, so it must follow their setup above.
  EnterStagger(*v);
  smooth = 1;
  const float h = v->halfSize;
  for (int c = 0; c < 3; ++c) boundsMin[c] = -h, boundsMax[c] = h;
  boundsMin[3] = boundsMax[3] = 1.0f;
  boundingRadius = h;
  std::copy(v->colour1, v->colour1 + 4, colour);
}

void CFxHalo::Reset() {
  CFWorldNodeEffect::Reset();
  const TECHaloEffectParameters* v = Values();
  if (!v) return;
  PickDirection(*v);
  EnterStagger(*v);
}

void CFxHalo::Update() {
  const TECHaloEffectParameters* v = Values();
  if (!v) {
    CFWorldNodeEffect::Update();
    return;
  }
  const float dt = CFSystem::deltaTSeconds;
  const float p = v->period;
  switch (v->pulseMode) {
    case HALO_PULSE_STEADY: std::copy(v->colour1, v->colour1 + 4, colour); break;
    case HALO_PULSE_DOUBLEBLINK:
    case HALO_PULSE_LATEDOUBLEBLINK: {
      // Only 0 and 2 pick colour 1: any count past those is 3 (a period near 0 would overflow the count).
      const float q = p / 15.0f;
      const float blinks = q > 0.0f ? phaseTime / q : 0.0f;
      const int k = blinks > -1.0f && blinks < 3.0f ? int(blinks) : 3;
      if (phaseTime > p) phaseTime -= p;
      const uint8_t* shown = k == 0 || k == 2 ? v->colour1 : v->colour2;
      std::copy(shown, shown + 4, colour);
      phaseTime += dt;
      break;
    }
    default: {
      // The current half is over. Until the flip below, direction still names the half that has
      // ended, so a negative value here means that a rise comes next.
      if (phaseTime > hold) {
        if (v->pulseMode == HALO_PULSE_RANDOMHOLD) {
          hold = p * 2.0f * (float(bkRandomDraw()) / 32767.0f);
          ramp = v->rampTime;
        } else if (v->pulseMode == HALO_PULSE_REGULAR) {
          hold = p;
          ramp = v->rampTime;
        } else {
          hold = p * 0.5f;
          ramp = direction < 0.0f ? v->rampTime : kFastFall;
        }
        // The sine curve and the straight line agree at 0 and 1, so easing is chosen when the ramp
        // starts at an end and the hold gives it nearly enough time to finish.
        smooth = (pulsePosition == 0.0f || pulsePosition == 1.0f) && hold > 0.9f * ramp ? 1 : 0;
        // Duty moves time between the halves and keeps their sum: in regular mode with period 1
        // and duty 0.25, the rising half lasts 0.5 and the falling half 1.5.
        if (v->duty != 0.5f) hold *= direction < 0.0f ? 2.0f * v->duty : 2.0f * (1.0f - v->duty);
        // The coming half is the fall, and this gives it at least the 0.1 seconds it needs to
        // reach colour 1.
        if (v->pulseMode == HALO_PULSE_SLOWRISE && direction > 0.0f) hold = std::max(hold, ramp);
        phaseTime = 0.0f;
        direction = -direction;
        // Without a ramp the colour switches at once; direction has already been flipped to the
        // new half.
        if (ramp <= 0.0f) {
          const uint8_t* shown = direction > 0.0f ? v->colour2 : v->colour1;
          std::copy(shown, shown + 4, colour);
        }
      }
      if (ramp > 0.0f) {
        pulsePosition = std::clamp(pulsePosition + direction * dt / ramp, 0.0f, 1.0f);
        const float f = smooth ? 0.5f + 0.5f * bmVanillaSinApprox(kPi * pulsePosition - kPi * 0.5f) : pulsePosition;
        // Each product is truncated separately, so mixing 255 with 255 at f = 0.5 gives 127 + 127
        // = 254.
        for (int c = 0; c < 4; ++c)
          colour[c] = uint8_t(int(float(v->colour1[c]) * (1.0f - f)) + int(float(v->colour2[c]) * f));
      }
      phaseTime += dt;
      break;
    }
  }
  CFWorldNodeEffect::Update();
}

void CFxHalo::Lock(CFMode_World* world) {
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
  int available = 0;
  s_verts = world ? static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 0)) : nullptr;
  s_currVert = s_verts;
  // A failed lock leaves no room, so halos are skipped until a later lock succeeds.
  s_vertsAvail = s_verts ? available : 0;
  s_pxCurrTexture = nullptr;
  s_bRunTextureSet = 0;
  s_eAlphaBlendMode = kNoBlendMode;
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, HALO_EFFECT_BLEND_MODE, 0);
}

void CFxHalo::DrawWritten(CFMode_World* world) {
  const int n = written();
  if (n > 0) {
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  }
  char label[] = "3D Verts";
  // The buffer is handed back even when nothing was written, with a count of 0.
  if (world && s_verts) world->UnlockAndDraw3DVertexBuffer(n >= 4 ? n : 0, BDPRIMTYPE_QUADLIST, label);
  s_verts = s_currVert = nullptr;
  s_vertsAvail = 0;
}

void CFxHalo::Flush(CFMode_World* world) {
  // Vertices already written are drawn with the states bound at this moment, so a run must be
  // drawn before its texture or blend mode changes.
  DrawWritten(world);
  Lock(world);
}

void CFxHalo::RenderCallback_StartBatch(CFMode_World* world, void*) { Lock(world); }

void CFxHalo::RenderCallback_EndBatch(CFMode_World* world, void*) { DrawWritten(world); }

void CFxHalo::Render_Foreground(TFRoomViewInfo*) {
  const TECHaloEffectParameters* v = Values();
  if (!v || !currentTransform) return;
  // A halo needs four free vertices: with 10 available, two fit and a third is dropped.
  auto roomLeft = [] { return s_verts && written() <= s_vertsAvail - 4; };
  if (!roomLeft()) return;
  alphaFactor = 1.0f;
  float s = v->halfSize;
  if (v->directional) {
    float forward[4];
    bmVanillaQuatToForwardVector(forward, currentTransform->rotation);
    const float* viewAxis = bViewInfo.cameraOrientation[2];
    // The cosine between the halo's forward direction and the way back to the viewer: 1 when it
    // faces the view head on, negative when it points away. At 0.5 the halo has half its alpha and
    // 0.75 of its size.
    const float c = -(forward[0] * viewAxis[0] + forward[1] * viewAxis[1] + forward[2] * viewAxis[2]);
    if (c < 0.0f) return;
    alphaFactor = c;
    s = v->halfSize * (0.5f + 0.5f * c);
  }
  if (pollingFlags & FPOLL_TESTVISIBILITY) {
    const float d2 = cameraDistanceSquared;
    if (d2 > fadeStartSquared) {
      if (d2 > fadeEndSquared) {
        alphaFactor = 0.0f;
        return;
      }
      // The fade is linear in squared distance: from 10 to 20 units, a halo at 15 keeps about
      // 0.58. Reaching this line means the end lies beyond the start, so the divisor is above
      // zero.
      alphaFactor = 1.0f - (d2 - fadeStartSquared) / (fadeEndSquared - fadeStartSquared);
    }
  }
  float p[4] = {currentTransform->position[0], currentTransform->position[1], currentTransform->position[2], 1.0f};
  if (v->depthOffset != 0.0f && g_globalData.m_pxCameraMotion) {
    const float at[4] = {p[0], p[1], p[2], 1.0f};
    g_globalData.m_pxCameraMotion->AdjustDepth(p, at, v->depthOffset);
  }
  const int alpha = int(float(colour[3]) * alphaFactor);

  // A halo whose block names no texture, or whose texture is not loaded, draws untextured in a run of its own.
  _TBTexture* x = fEffectTexture(v->texture);
  const int m = v->blendMode;
  CFMode_World* world = g_globalData.m_pxCurrentWorld;
  if (!s_bRunTextureSet || x != s_pxCurrTexture) {
    // A freshly locked run has neither texture nor blend mode, so its first halo binds its own
    // without a flush.
    if (s_bRunTextureSet || (s_eAlphaBlendMode != m && s_eAlphaBlendMode != kNoBlendMode)) Flush(world);
    bdSetTexture(0, x);
    s_pxCurrTexture = x;
    s_bRunTextureSet = 1;
    if (s_eAlphaBlendMode != m) {
      s_eAlphaBlendMode = m;
      bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(m), 0);
    }
  } else if (s_eAlphaBlendMode != m) {
    if (s_eAlphaBlendMode != kNoBlendMode) {
      Flush(world);
      // The new run keeps the texture bound for this halo.
      s_pxCurrTexture = x;
      s_bRunTextureSet = 1;
    }
    s_eAlphaBlendMode = m;
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(m), 0);
  }
  // A flush locked again: the new lock may have failed or be short.
  if (!roomLeft()) return;
  UtilPlotFlatSprite3D(p, s, 0.0f, 0, 0, colour[0], colour[1], colour[2], alpha, s_currVert);
  s_currVert += 4;
}

CFWorldNode* NodeFactory_CFxHalo() { return gNodeFactory<CFxHalo>(); }

void gInstallHaloBatch() {
  g_haloBatchHooks = THaloBatchHooks{CFxHalo::RenderCallback_StartBatch, CFxHalo::RenderCallback_EndBatch};
}

/*
 * Draws flat rings that widen and fade. PostLoadFixup writes the ring vertices once at a fixed
 * base radius, and after that only the transform scale changes. Switching the effect on, or Reset,
 * runs Start, which turns the block's lifetime and fade fraction into a growth rate and a fade
 * rate. Update applies both rates, and Render_Foreground turns the alpha into a global alpha or an
 * alpha-test threshold. The render-state block is static and shared by all shockwaves, so the
 * blend mode is written into it before each draw.
 */
#include "game/effects/CFxShockwave.h"

#include <algorithm>
#include <cmath>

#include "actor/meshdraw.h"
#include "display/primitive.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "kernel/debug.h"
#include "nodes/effect_drawing.h"

TBRenderStateBlock CFxShockwave::ms_xRenderStateBlock;

namespace {
constexpr float kDefaultLifetime = 0.5f;
constexpr float kDefaultFadeFraction = 0.2f;
constexpr unsigned kVertexUsage = 16;

// A null transform is skipped, so Start can pass both of the node's transforms without testing
// them.
void setScale(CFTransform* t, float s) {
  if (!t) return;
  t->scale[0] = t->scale[1] = t->scale[2] = s;
  t->scale[3] = 1.0f;
}
}  // namespace

CFxShockwave::CFxShockwave() : CFWorldNodeEffect(0) {
  // Each new shockwave sets the shared block up again. That loses nothing, as Render_Foreground
  // writes the blend mode before each use.
  bdInitRenderStateBlock(&ms_xRenderStateBlock);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_DEPTHWRITE, 0, 0);
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
  effectFlags |= FEFFECT_LINGERING;
}

CFxShockwave::~CFxShockwave() {
  if (vertexBuffer) bdVertexBufferDestroy(vertexBuffer);
  vertexBuffer = nullptr;
}

TECShockwaveEffectParameters* CFxShockwave::Values() const { return fShockwaveEffectParameters(currentParameters); }

void CFxShockwave::EffectCallback(CFWorldNodeEffect* node, void*, EFEffectCallbackReason reason) {
  // The cast holds because PostLoadFixup installs this callback only on its own node.
  if (reason == FEFFECT_SWITCHEDON) static_cast<CFxShockwave*>(node)->Start();
}

void CFxShockwave::Start() {
  const TECShockwaveEffectParameters* v = Values();
  if (!v) return;
  // Written as "not greater than 0" so that a NaN fails too. A fade fraction of exactly 0 is
  // allowed and means no fade.
  float l = v->lifetime, f = v->fadeFraction;
  // Both divide below.
  if (!(l > 0.0f) || (f != 0.0f && !(l * f > 0.0f))) {
    bkPrintf("CFxShockwave: WARNING - lifetime %g with fade fraction %g, %g and %g used\n", double(l), double(f),
             double(kDefaultLifetime), double(kDefaultFadeFraction));
    l = kDefaultLifetime;
    f = kDefaultFadeFraction;
  }
  scale = 0.0f;
  // The rings are built at the base radius of 10, so the final scale is finalRadius / 10, reached
  // after l seconds. A final radius of 50 over 0.5 s gives a rate of 10 per second and a scale of
  // 5 at the end.
  growthRate = v->finalRadius / (l * SHOCKWAVE_EFFECT_BASE_RADIUS);
  // The fade is taken out of the lifetime, not added to it: 0.5 s with a fraction of 0.2 leaves
  // 0.4 s here and 0.1 s of fade, at 127 / 0.1 = 1270 alpha per second.
  lifetime = l * (1.0f - f);
  // Both transforms are cleared, since Update writes only one of them and the other would still
  // hold the size of the last run.
  setScale(currentTransform, 0.0f);
  setScale(nextTransform, 0.0f);
  alpha = 127.0f;
  if (f != 0.0f) {
    effectFlags |= FEFFECT_LINGERING;
    fadeRate = 127.0f / (l * f);
  } else {
    effectFlags &= ~FEFFECT_LINGERING;
  }
  effectFlags &= ~(FEFFECT_NOLIFETIME | FEFFECT_DELETEWHENFINISHED);
}

void CFxShockwave::Reset() {
  // The base goes first, so the lifetime, flags and scale that Start writes are the ones that
  // stay.
  CFWorldNodeEffect::Reset();
  Start();
}

void CFxShockwave::Update() {
  if (vertexBuffer && Values()) {
    scale += growthRate * CFSystem::deltaTSeconds;
    setScale(nextTransform ? nextTransform : currentTransform, scale);
    if (effectFlags & FEFFECT_SWITCHINGOFF) {
      alpha -= fadeRate * CFSystem::deltaTSeconds;
      if (alpha <= 0.0f) effectFlags |= FEFFECT_FINISHED;
    }
  }
  CFWorldNodeEffect::Update();
}

void CFxShockwave::InitVerts(const float* normal) {
  const TECShockwaveEffectParameters* v = Values();
  if (!v || !vertexBuffer) return;
  auto* verts = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  const float centre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float sizeFactor = 1.0f, alphaFactor = 1.0f;
  for (int i = 0; i < ringsBuilt; ++i) {
    // The loop runs even when the lock fails, because the bounds below need the final sizeFactor.
    if (verts)
      UtilDrawDecal(centre, normal, SHOCKWAVE_EFFECT_BASE_RADIUS * sizeFactor, v->colour[0], v->colour[1],
                    v->colour[2], int(float(v->colour[3]) * alphaFactor), verts + 4 * i, 0.0f, 1.0f);
    // Each ring is scaled from the one before: a factor of 0.8 gives base radii of 10, 8 and 6.4.
    sizeFactor *= v->ringSizeFactor;
    alphaFactor *= v->ringAlphaFactor;
  }
  bdVertexBufferUnlock(vertexBuffer);
  // After the loop sizeFactor is one step past the last ring, so growing rings get bounds with
  // room to spare: three rings at 1.5 end at 2.25, while the bounds use 3.375. With shrinking
  // rings the first is the largest and finalRadius is enough.
  const float b = sizeFactor > 1.0f ? v->finalRadius * sizeFactor : v->finalRadius;
  for (int c = 0; c < 3; ++c) boundsMin[c] = -b, boundsMax[c] = b;
  boundsMin[3] = boundsMax[3] = 1.0f;
  boundingRadius = b;
}

void CFxShockwave::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  // One pass only, or the vertex buffer would be created again and the first one lost.
  if (pass != fFirstFixupPassNumber) return;
  const TECShockwaveEffectParameters* v = Values();
  if (currentTransform) currentTransform->SetFlags(FTRANSFORM_HAS_SCALE, FTRANSFORM_HAS_SCALE);
  ringsBuilt = v ? v->ringCount : 0;
  if (ringsBuilt > 0 && !bdVertexBufferCreate(&vertexBuffer, 4 * ringsBuilt, 0, kVertexUsage, 1)) vertexBuffer = nullptr;
  if (!vertexBuffer) {
    bkPrintf("CFxShockwave::PostLoadFixup: WARNING - %s, the shockwave is not drawn\n",
             !v ? "no shockwave block" : ringsBuilt == 0 ? "no rings" : "no vertex buffer for its rings");
    ringsBuilt = 0;
  }
  ShowNode(0);
  EnableNode(0);
  effectCallback = EffectCallback;
  effectCallbackData = nullptr;
  const float up[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  // Needs the buffer and ringsBuilt from above; without a buffer it returns at once and leaves the
  // bounds alone.
  InitVerts(up);
  effectFlags &= ~FEFFECT_NOLIFETIME;
}

void CFxShockwave::Render_Foreground(TFRoomViewInfo*) {
  const TECShockwaveEffectParameters* v = Values();
  if (!v || !vertexBuffer || !currentTransform) return;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetRenderStateBlockState(&ms_xRenderStateBlock, BDRENDERSTATE_BLENDMODE, uint32_t(v->blendMode), 0);
  bdSetRenderStateBlock(&ms_xRenderStateBlock);
  float m[4][4];
  currentTransform->GetMatrix(m);
  bdSetObjectMatrix(m);
  // A block without a texture, or one not loaded, draws the rings untextured.
  bdSetTexture(0, fEffectTexture(v->texture));
  // The last frame of a fade may take the alpha below 0.
  const float a = std::clamp(alpha, 0.0f, 127.0f);
  const int shown = int(a);
  if (v->dissolve) {
    // The threshold rises as the alpha falls: alpha 127 gives 0 and every texel passes, 63.5 gives
    // 127, and 0 gives 255.
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATEREQUAL, uint32_t(int(255.0f * (1.0f - a / 127.0f))));
  } else {
    bSetGlobalAlpha(shown);
    bGlobalActorAlphaScale = shown;
  }
  // A blended block may hold more rings than the buffer was built for: only those built are drawn.
  const int rings = std::min<int>(v->ringCount, ringsBuilt);
  bdDrawPrimitiveVB(BDPRIMTYPE_QUADLIST, vertexBuffer, 0, 4 * rings);
  if (v->dissolve) {
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  } else {
    // The global alpha outlives this draw, so it goes back to full or whatever is drawn next would
    // be faded as well.
    bSetGlobalAlpha(127);
    bGlobalActorAlphaScale = 127;
  }
}

CFWorldNode* NodeFactory_CFxShockwave() { return gNodeFactory<CFxShockwave>(); }

/*
 * Turns camera motion into the brightness of a screen pattern and draws that pattern at the end of
 * a render batch. Update measures how far the camera moved and turned, eases the fade and rewrites
 * the greys of the object quad. The batch callbacks know only a style number, so they find their
 * node through the instance table, which PostLoadFixup fills and the destructor empties.
 * StartBatch prepares the alpha mask before the layer draws, and EndBatch calls Render afterwards,
 * so the two must run as a pair around the layer.
 */
#include "game/effects/CFxHalftone.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/core/EffectBatches.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/MybClear.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECScreenPatternClasses.h"
#include "kernel/debug.h"
#include "nodes/effect_drawing.h"

int HALFTONE_EFFECT_STYLE_EFFECTS = 0;
int HALFTONE_EFFECT_RGB = 16;
int HALFTONE_EFFECT_RGB_UNFADED = 32;
float HALFTONE_EFFECT_SPEED_FAC = 10.0f;
float HALFTONE_EFFECT_TURN_FAC = 1000000.0f;
float HALFTONE_EFFECT_FADE_ON_SPEED = 0.5f;
float HALFTONE_EFFECT_FADE_OFF_SPEED = 2.0f;
float HALFTONE_EFFECT_MIN_ALPHA = 0.25f;
float HALFTONE_EFFECT_UV_UNFADED = 20.0f;

CFxHalftone* CFxHalftone::s_pxFxHalftoneInstance[HALFTONE_EFFECT_STYLES] = {};

namespace {
// Smaller fade changes leave the quad alone: at grey 16 a change of 1/127 is only about 0.13 of a
// grey level.
constexpr float kFadeChangeDrawn = 1.0f / 127.0f;
constexpr unsigned kClearAlpha = 8;
constexpr unsigned kWrapRepeat = 3;
constexpr unsigned kWrapClamp = 12;
constexpr unsigned kBlendAddByDestinationAlpha = 11;
constexpr unsigned kBlendModeBatch = 1;
constexpr unsigned kColourWriteAll = 1;
constexpr unsigned kColourWriteColour = 14;  // red, green and blue: the alpha mask stays
constexpr int kLocked[] = {BDRENDERSTATE_BLENDING, BDRENDERSTATE_BLENDMODE, BDRENDERSTATE_ALPHATEST,
                           BDRENDERSTATE_DEPTHWRITE, BDRENDERSTATE_DEPTHCOMPARE};

// The pattern repeats `repeats` times across the screen, in square cells.
void buildQuad(_TBPrimVertex (&q)[4], float repeats, int grey) {
  // The vertical count follows the screen's shape: on a 4:3 screen 32 repeats across give 24 down.
  float w, h;
  UtilScreenHalfSize(&w, &h);
  UtilPlotScreenQuad(q, repeats, repeats * h / w, grey);
}

/// The style a batch draws (-1: the effects batch) and its node, or null.
CFxHalftone* batchNode(void* data, bool* effects) {
  // The pointer carries a plain number and is never dereferenced; the signed type lets -1 survive
  // the cast.
  const intptr_t style = reinterpret_cast<intptr_t>(data);
  *effects = style == -1;
  const intptr_t drawn = *effects ? HALFTONE_EFFECT_STYLE_EFFECTS : style;
  // The range test comes after the effects style is substituted, so it also covers a tuned value
  // outside the table. The entry itself is null while no node is registered for the style.
  if (drawn < 0 || drawn >= HALFTONE_EFFECT_STYLES) return nullptr;
  return CFxHalftone::s_pxFxHalftoneInstance[drawn];
}
}  // namespace

// Both quads take their shape from the screen size at construction. Update later changes only the
// greys of the object quad, so the effects quad keeps its full brightness.
CFxHalftone::CFxHalftone() {
  SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  buildQuad(objectQuad, HALFTONE_EFFECT_UV, HALFTONE_EFFECT_RGB);
  buildQuad(effectsQuad, HALFTONE_EFFECT_UV_UNFADED, HALFTONE_EFFECT_RGB_UNFADED);
}

CFxHalftone::~CFxHalftone() {
  // The style stays -1 unless PostLoadFixup registered the node, and the test keeps that value
  // from indexing the table.
  if (style >= 0) s_pxFxHalftoneInstance[style] = nullptr;
}

void CFxHalftone::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeAdvanced::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  const TECHalftoneEffectParameters* p = fHalftoneEffectParameters(entityClass);
  if (!p || p->style < 0) return;
  // The instance table has one entry per style.
  if (p->style >= HALFTONE_EFFECT_STYLES) {
    bkPrintf("CFxHalftone::PostLoadFixup: WARNING - style %d is not 0 or 1, the pattern is not drawn\n",
             int(p->style));
    return;
  }
  style = p->style;
  s_pxFxHalftoneInstance[style] = this;
}

void CFxHalftone::Update() {
  if (!fCurrentCamera) return;  // nothing to measure the view by
  const float* at = bViewInfo.position;
  float d[3];
  for (int i = 0; i < 3; ++i) d[i] = at[i] - previousCameraPosition[i];
  // The distance is per update: a move of 0.05 units takes 0.5 off the target.
  const float speedLoss = HALFTONE_EFFECT_SPEED_FAC * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float dir[4];
  const float* forward = bViewInfo.cameraOrientation[2];
  const float length = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
  // The direction is scaled to length 100, so the dot product below is divided by 100 x 100 to
  // give the cosine. On the first update the previous direction is still zero, which makes c 0 and
  // sends the target to its minimum.
  for (int i = 0; i < 3; ++i) dir[i] = length > 0.0f ? forward[i] * 100.0f / length : 0.0f;
  dir[3] = 1.0f;
  float c = (dir[0] * previousViewDirection[0] + dir[1] * previousViewDirection[1] +
             dir[2] * previousViewDirection[2]) / 10000.0f;
  // Rounding can lift the cosine just above 1, which would turn the loss into a gain and push the
  // target past full.
  if (c > 1.0f) c = 1.0f;
  // The large factor makes tiny turns count: 0.001 radians gives 1 - c of about 0.0000005, a loss
  // of about 0.5.
  const float turnLoss = HALFTONE_EFFECT_TURN_FAC * (1.0f - c);
  std::memcpy(previousCameraPosition, at, sizeof previousCameraPosition);
  std::memcpy(previousViewDirection, dir, sizeof previousViewDirection);

  float target = 1.0f - speedLoss - turnLoss;
  if (target < HALFTONE_EFFECT_MIN_ALPHA) target = HALFTONE_EFFECT_MIN_ALPHA;
  fadeTarget = target;
  // At the default speeds the drop from 1 to 0.25 takes 0.375 seconds and the climb back 1.5
  // seconds.
  fadeSpeed = fade <= target ? HALFTONE_EFFECT_FADE_ON_SPEED : HALFTONE_EFFECT_FADE_OFF_SPEED;
  const float step = fadeSpeed * CFSystem::deltaTSeconds;
  // Landing on the target when it is less than a step away stops the fade from swinging around it.
  if (std::fabs(target - fade) < step)
    fade = target;
  else
    fade += fade < target ? step : -step;
  if (std::fabs(fade - appliedFade) > kFadeChangeDrawn) {
    appliedFade = fade;
    // At the lowest fade, 0.25, the default grey of 16 becomes 4.
    const uint8_t g = uint8_t(int(float(HALFTONE_EFFECT_RGB) * fade));
    for (_TBPrimVertex& v : objectQuad) v.r = v.g = v.b = g;
  }
}

void CFxHalftone::Render(int unfaded) {
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, kBlendAddByDestinationAlpha, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapRepeat, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  const CGameDisplay* display = g_globalData.m_pxCameraMotion;
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, display ? unsigned(display->m_nColourWriteMode) : kColourWriteColour,
                   0);
  bdSetIdentityObjectMatrix();
  const TECHalftoneEffectParameters* p = fHalftoneEffectParameters(entityClass);
  bdSetTexture(0, p ? fEffectTexture(p->texture) : nullptr);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, unfaded ? effectsQuad : objectQuad, 4);
  // Texture wrap, colour write and projection are put back here; blending, lighting and depth keep
  // the quad's settings.
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapClamp, 0);
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, kColourWriteAll, 0);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
}

void CFxHalftone::RenderCallback_StartBatch(CFMode_World*, void* data) {
  bool effects = false;
  if (!batchNode(data, &effects)) return;
  // Alpha 0 means no pattern, so whatever the layer leaves uncovered stays without dots.
  MybClear(0, 0, 0, 0, 0.0f, 0, kClearAlpha, 0, 0, bDisplayInfo.width, bDisplayInfo.height);
  if (effects) return;
  // The layer's objects draw opaque and write their own alpha.
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, kBlendModeBatch, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESS, 0);
  // The states are locked only after they have been given the batch's values.
  for (int id : kLocked) bdLockRenderState(id);
}

void CFxHalftone::RenderCallback_EndBatch(CFMode_World*, void* data) {
  bool effects = false;
  CFxHalftone* node = batchNode(data, &effects);
  if (!node) return;
  // Unlocking comes first because the alpha test below and Render set these same five states.
  if (!effects)
    for (int id : kLocked) bdUnlockRenderState(id);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  node->Render(effects ? 1 : 0);
}

CFWorldNode* NodeFactory_CFxHalftone() { return gNodeFactory<CFxHalftone>(); }

void gInstallHalftoneBatch() {
  g_halftoneBatchHooks = THalftoneBatchHooks{CFxHalftone::RenderCallback_StartBatch, CFxHalftone::RenderCallback_EndBatch};
}

/*
 * Places a caption, a flash and three lists of sprites in view space and draws them with their own
 * lighting and view state. PostCloneFixup decides which parts the block uses, and the has flags it
 * sets gate the later steps. Reset prepares the parts again and places them; Update writes
 * nodeMatrix, which was handed to the parts in the constructor, and then advances each part.
 * Drawing runs between BeginPass and EndPass, with the letters in the extra pass or at the end of
 * the foreground pass, depending on g_boTextEffectHalftone.
 */
#include "game/effects/CTextEffect.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "actor/meshdraw.h"
#include "display/font.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCameraContext.h"
#include "framework/CFLightingContext.h"
#include "framework/CFResourceClient.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECTextEffect.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"

// Settle this before nodes are built: passes and layers are chosen from it in the constructor and
// PostCloneFixup, while Render_Foreground reads it on each call. A change in between could draw
// the letters twice or not at all.
int32_t g_boTextEffectHalftone = 1;

namespace {
constexpr float kDegrees = 0.017453292f;
constexpr int kForegroundLayer = 90;
constexpr int kHalftoneLayer = 92;  // the effects' halftone batch
constexpr float kTiltLimit = 100.0f;
constexpr float kTiltGain = 0.002f;
constexpr float kTiltDamping = 0.95f;
constexpr float kSparkleEndShrink = 0.75f;
constexpr uint32_t kReplicaMark = 0x80000000u;  // user flag 31: the node is being copied

float unitRandom() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }
float sign(float u) { return float((u > 0.0f) - (u < 0.0f)); }

bool textureSet(const TFResourceValue& t) { return t.nameCrc != 0 || t.client != nullptr; }

const _TBFont* residentFont() {
  auto* client = static_cast<CFResource*>(g_globalData.m_pxFontResource);
  return client ? reinterpret_cast<const _TBFont*>(client->resource) : nullptr;
}

/// The missing-string marker: the resident table's entry at index -1 (null without a resident table).
const unsigned short* missingString() {
  auto* resident = static_cast<CFStringTableResource*>(g_globalData.m_pxResidentStringTable);
  return resident ? resident->FindStringByIndex(-1) : nullptr;
}

/// The id continued over "_A", "_B", ...: the CRC of the two bytes seeded with the id's CRC.
unsigned variantCrc(unsigned crc, int k) {
  const unsigned char suffix[2] = {'_', static_cast<unsigned char>('A' + k - 1)};
  return bkCRC32(suffix, 2, crc);
}
}  // namespace

CTextEffect::CTextEffect() : CFWorldNodeEffect(0) {
  effectFlags |= FEFFECT_LINGERING;
  const unsigned passes = FPOLL_FOREGROUND | (g_boTextEffectHalftone ? FPOLL_EXTRA : 0u);
  SetPollingFlags(passes, FPOLL_FOREGROUND | FPOLL_EXTRA);
  flash.nodeMatrix = text.nodeMatrix = nodeMatrix;
  sprites.sprites.nodeMatrix = sprites.sparkles.nodeMatrix = sprites.blobs.nodeMatrix = nodeMatrix;
}

CTextEffect::~CTextEffect() { sprites.Free(); }

const TECTextEffectParameters& CTextEffect::Values() const { return fTextEffectParameters(ParameterClass()); }

void CTextEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != 0) return;
  cameraPull = Values().cameraPull;
  // A node with the mark gets only its camera pull here; its parts stay unprepared until
  // PostCloneFixup is called for it.
  if (!(nodeFlags & kReplicaMark)) PostCloneFixup();
}

void CTextEffect::InitSprites(bool onlyLoaded) {
  const TECTextEffectParameters& v = Values();
  // Without onlyLoaded, a texture that is merely named is enough to reserve its list, and the main
  // sprites are reserved regardless. With it, a list whose texture has no client gets 0 entries.
  auto count = [&](const TFResourceValue& t, unsigned n) {
    return (onlyLoaded ? t.client != nullptr : textureSet(t)) ? n : 0u;
  };
  const unsigned n = onlyLoaded ? count(v.spriteTexture, TEXTEFFECT_NOOF_SPRITES) : TEXTEFFECT_NOOF_SPRITES;
  sprites.Init(this, n, count(v.sparkleTexture, TEXTEFFECT_NOOF_SPARKLES), count(v.blobTexture, TEXTEFFECT_NOOF_BLOBS),
               v.borderWidth, v.boxWidth, v.boxHeight);
}

void CTextEffect::PostCloneFixup() {
  const TECTextEffectParameters& v = Values();
  drawLayers[FRENDERPASS_FOREGROUND] = int8_t(g_boTextEffectHalftone ? kHalftoneLayer : kForegroundLayer);
  drawLayers[FRENDERPASS_EXTRA] = int8_t(drawLayers[FRENDERPASS_FOREGROUND] + 1);
  hasText = v.stringId != 0;
  hasFlash = textureSet(v.flashFrontTexture);
  hasSprites = textureSet(v.spriteTexture) || textureSet(v.sparkleTexture) || textureSet(v.blobTexture);
  // Only now is it known whether there is text; without any, the extra pass has nothing to draw.
  SetPollingFlags(g_boTextEffectHalftone && hasText ? FPOLL_EXTRA : 0u, FPOLL_EXTRA);
  if (hasSprites) InitSprites(false);
  if (hasFlash) flash.Init(this);
  if (hasText) {
    text.Init(this, g_globalData.GetStringByCRC(v.stringId, 0, 0), EQMVTextEffectTextStyle(v.textStyle),
              v.styleAmount);
  }
  CalculateBounds();
}

void CTextEffect::ResetTilt() {
  const TECTextEffectParameters& v = Values();
  tilt.maxSpeed = FLT_MAX;
  tilt.speed = 0.0f;
  tilt.maxValue = kTiltLimit;
  tilt.minValue = -kTiltLimit;
  if (v.animationMode == 4) {
    // Starts on its target with no speed or gain, so the random angle is held: a tilt of 10 with a
    // spread of 5 gives 5 to 15 degrees, kept in radians.
    tilt.value = tilt.target = (v.tilt + v.tiltSpread * unitRandom()) * kDegrees;
    tilt.gain = 0.0f;
    tilt.damping = 0.0f;
    return;
  }
  tilt.gain = kTiltGain;
  tilt.damping = kTiltDamping;
  // With no spread the caption stands upright, whatever v.tilt holds.
  if (v.tiltSpread == 0.0f) {
    tilt.value = tilt.target = 0.0f;
    return;
  }
  const float u1 = unitRandom();
  const float u2 = unitRandom();
  // The sign term puts the start one to two spreads from the tilt, while the target lies within
  // one, so the caption swings inward. With a tilt of 0 and a spread of 10, u1 = 0.5 starts at 15
  // degrees and u2 = 0.3 aims for 3.
  tilt.value = (v.tilt + v.tiltSpread * u1 + v.tiltSpread * sign(u1)) * kDegrees;
  tilt.target = (v.tilt + v.tiltSpread * u2) * kDegrees;
}

void CTextEffect::Reset() {
  const TECTextEffectParameters& v = Values();
  if (hasSprites) InitSprites(true);
  if (hasFlash) flash.Init(this);
  if (hasText) {
    const unsigned short* marker = missingString();
    // The variants are counted once and the number is kept. If the id exists with _A and _B but
    // not _C, the count ends at 3; a gap ends the search, so a variant after it is not picked.
    // While the plain id is missing the count stays 0 and the next Reset tries again.
    if (variantCount == 0 && g_globalData.GetStringByCRC(v.stringId, 0, 0) != marker) {
      variantCount = 1;
      while (g_globalData.GetStringByCRC(variantCrc(v.stringId, variantCount), 0, 0) != marker) ++variantCount;
    }
    const int variant = variantCount == 0 ? 0 : bkRandomDraw() % variantCount;
    text.Init(this, g_globalData.GetStringByCRC(v.stringId, variant, 0), EQMVTextEffectTextStyle(v.textStyle),
              v.styleAmount);
  }
  textFlags &= ~TEXTEFFECT_ENDINGSTARTED;
  CFWorldNodeEffect::Reset();
  ResetTilt();
  // A step of no time puts nodeMatrix in place, using the tilt just set, before the next draw.
  Update(0.0f);
}

void CTextEffect::EnableNode(int enable) { CFWorldNodeAdvanced::EnableNode(enable); }

int CTextEffect::CalculateBounds() {
  for (int c = 0; c < 3; ++c) boundsMin[c] = -TEXT_EFFECT_BOUNDS, boundsMax[c] = TEXT_EFFECT_BOUNDS;
  boundsMin[3] = boundsMax[3] = 1.0f;
  // This is the full diagonal of the cube, twice the distance from centre to corner: a half side
  // of 1 gives about 3.46.
  boundingRadius = std::sqrt(3.0f * (2.0f * TEXT_EFFECT_BOUNDS) * (2.0f * TEXT_EFFECT_BOUNDS));
  return 1;
}

bool CTextEffect::PartsFinished() const {
  const TECTextEffectParameters& v = Values();
  bool textDone = true;
  if (hasText) {
    // A running hold keeps the text unfinished unless the hold time is 0. After it, modes 0, 3 and
    // 4 wait for the alpha to reach 0, and other modes count as done at once.
    if (text.holdTimer >= 0.0f && v.holdTime != 0.0f)
      textDone = false;
    else if (text.animationMode == 0 || text.animationMode == 3 || text.animationMode == 4)
      textDone = text.alpha == 0.0f;
  }
  const bool flashDone = !hasFlash || flash.Finished();
  const bool spritesDone =
      !hasSprites || (sprites.sprites.Finished() && sprites.sparkles.Finished() && sprites.blobs.Finished());
  return textDone && flashDone && spritesDone;
}

void CTextEffect::Update() {
  if (!(effectFlags & FEFFECT_FINISHED)) Update(CFSystem::deltaT60ths);
  // A repeat restarts once its delay has passed, even while the parts still play their exits.
  if ((effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF)) && (effectFlags & FEFFECT_REPEAT) &&
      phaseTimer + CFSystem::deltaTSeconds > restartDelay) {
    Restart();
    phaseTimer = 0.0f;
  }
  CFWorldNodeEffect::Update();
}

void CTextEffect::Update(float dt) {
  const TECTextEffectParameters& v = Values();
  if (effectFlags & FEFFECT_SWITCHINGOFF) {
    // The first call after switching off only starts the exits; PartsFinished is first asked on
    // the next one.
    if (!(textFlags & TEXTEFFECT_ENDINGSTARTED)) {
      if (hasText) text.Shutdown();
      if (hasFlash) flash.Shutdown();
      if (hasSprites) {
        for (CTextEffectSpriteList* list : {&sprites.sparkles, &sprites.blobs})
          for (unsigned i = 0; i < list->count; ++i) list->entries[i].shrink = kSparkleEndShrink;
        // Passed only to the main sprites' Update below; sparkles and blobs have the shrink value
        // set on their entries instead.
        sprites.shrinking = 1;
      }
      textFlags |= TEXTEFFECT_ENDINGSTARTED;
    } else if (PartsFinished()) {
      effectFlags |= FEFFECT_FINISHED;
      phaseTimer = 0.0f;
      return;
    }
  }

  // The caption: beyond the node along the camera's line of sight by the pull, never nearer than the minimum.
  const float* p = currentTransform ? currentTransform->position : nodeMatrix[3];
  const float* c = bViewInfo.position;
  float away[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
  const float length = std::sqrt(away[0] * away[0] + away[1] * away[1] + away[2] * away[2]);
  float q[4] = {p[0], p[1], p[2], 1.0f};
  // A node 300 units away with a pull of -100 is placed at 200. At the camera itself there is no
  // direction to pull along.
  if (length > 0.0f)
    for (int k = 0; k < 3; ++k) q[k] += away[k] / length * cameraPull;
  // Placement is done in view space, which is why BeginPass sets an identity view.
  bdXFormWorldToView(viewPosition, q, 1);
  // A point behind the camera has negative depth and is left there, not brought to the front.
  if (minViewDepth != 0.0f && viewPosition[2] >= 0.0f && viewPosition[2] < minViewDepth)
    viewPosition[2] = minViewDepth;

  tilt.Update(dt);
  // Rotation first, then the position row, and both before the parts update, so that they work
  // from this frame's placement.
  bmVanillaMatZRotation(nodeMatrix, tilt.value);
  nodeMatrix[3][0] = viewPosition[0];
  nodeMatrix[3][1] = viewPosition[1] + v.verticalOffset;
  nodeMatrix[3][2] = viewPosition[2];
  nodeMatrix[3][3] = viewPosition[3];

  if (hasText) text.Update(dt);
  if (hasFlash) flash.Update(dt, 60.0f * phaseTimer);
  if (hasSprites) {
    sprites.sprites.Update(dt, sprites.shrinking, 1.0f);
    sprites.sparkles.Update(dt, 0, v.sparkleDrag);
    sprites.blobs.Update(dt, 0, v.blobDrag);
  }
}

// Lighting is on during a pass, so the ambient colour tints whatever is drawn next. Without a
// context nothing is tinted.
void CTextEffect::Tint(int r, int g, int b) {
  if (!s_pxLightingContext) return;
  s_pxLightingContext->SetAmbientColour(r, g, b, FCHANGE_IMMEDIATE, 60.0f);
  s_pxLightingContext->fActivate();
}

void CTextEffect::Tint(const uint8_t* colour) { Tint(colour[0], colour[1], colour[2]); }

void CTextEffect::BeginPass() {
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, 3, 0);
  // With depth writing off, overlapping quads don't hide one another and the order of drawing
  // decides what lies on top.
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 12, 0);
  bdSetViewIdentity();
  bdSetupView();
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  // There is one slot for the world's context, so each BeginPass needs its EndPass before another
  // begins.
  savedLighting = world ? world->lightingContext : nullptr;
  if (world) world->SetLightingContext(s_pxLightingContext);
}

void CTextEffect::EndPass() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  if (world) {
    world->SetLightingContext(savedLighting);
    if (savedLighting) savedLighting->fActivate();
    if (world->cameraContext) world->cameraContext->SetupView();
  }
  savedLighting = nullptr;
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, 3, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
}

void CTextEffect::DrawLetters() {
  const _TBFont* font = residentFont();
  bdSetTexture(0, font ? font->texture : nullptr);
  // An alpha of 0.5 becomes 63. Both globals go back to 127 below, or later draws would fade too.
  const int alpha = int(text.alpha * 127.0f);
  bSetGlobalAlpha(alpha);
  bGlobalActorAlphaScale = alpha;
  Tint(127, 127, 127);
  bdSetObjectMatrix(text.matrix);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST_ORDERED, text.verts, 2 * text.letterVerts);
  bSetGlobalAlpha(127);
  bGlobalActorAlphaScale = 127;
}

namespace {
void drawQuads(const CTextEffectSpriteList& list, _TBTexture* texture, bool front) {
  if (!texture) return;
  bdSetTexture(0, texture);
  for (unsigned i = 0; i < list.count; ++i) {
    bdSetObjectMatrix(front ? list.entries[i].frontMatrix : list.entries[i].backMatrix);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, CTextEffectSpriteList::s_axSpriteVert, 4);
  }
}
}  // namespace

void CTextEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECTextEffectParameters& v = Values();
  BeginPass();
  _TBTexture* sprite = fEffectTexture(v.spriteTexture);
  _TBTexture* sparkle = fEffectTexture(v.sparkleTexture);
  _TBTexture* blob = fEffectTexture(v.blobTexture);
  if (hasSprites) {
    // Back faces come first, then the flash, the front faces and the sparkles, so the flash lies
    // between the two sides of the sprites and blobs.
    Tint(v.backColour);
    drawQuads(sprites.sprites, sprite, false);
    drawQuads(sprites.blobs, blob, false);
  }
  if (hasFlash) flash.Draw(fEffectTexture(v.flashFrontTexture), fEffectTexture(v.flashBackTexture));
  if (hasSprites) {
    Tint(v.frontColour);
    drawQuads(sprites.sprites, sprite, true);
    drawQuads(sprites.blobs, blob, true);
    Tint(v.backColour);
    drawQuads(sprites.sparkles, sparkle, true);
  }
  if (hasText && !g_boTextEffectHalftone && text.letterVerts > 0) DrawLetters();
  EndPass();
}

void CTextEffect::Render_Extra(TFRoomViewInfo*) {
  if (!hasText || text.letterVerts <= 0) return;
  BeginPass();
  DrawLetters();
  EndPass();
}

CFWorldNode* NodeFactory_CTextEffect() { return gNodeFactory<CTextEffect>(); }

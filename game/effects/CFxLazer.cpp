/*
 * Draws a beam from the node's position along its local z axis for beamLength units, with optional
 * muzzle glow, travelling sprites and an impact sprite. Update advances the scroll and spin and
 * draws this frame's random width and alpha, which Render_Foreground then uses for every layer.
 * SetTarget aims the beam and sets its length. Two other effects, the first child and the owner of
 * the first incoming attachment, are switched by Update according to impactShown and targetHit and
 * moved to the beam's end when drawing.
 */
#include "game/effects/CFxLazer.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECLazerEffectClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"
#include "world/CFWorldNodeRoom.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr unsigned kWrapURepeatVClamp = 9, kWrapClamp = 12, kWrapRepeat = 3;
// The texture's upper part holds the cap and its lower part the body. The gap around 0.5 and the
// margin at the bottom keep sampling off the borders between them.
constexpr float kCapTop = 0.49f, kBodyTop = 0.51f, kBodyBottom = 0.99f;

/// A value in [-1, 1] from the shared generator.
float signedDraw() { return (2.0f / 32767.0f) * float(bkRandomDraw()) - 1.0f; }

/// The effect of a node, or null when the node is none or not an effect.
CFWorldNodeEffect* effectOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(node) : nullptr;
}

/// Keeps an effect switched on or off as on says.
void follow(CFWorldNodeEffect* effect, bool on) {
  if (!effect) return;
  const bool enabled = effect->nodeFlags & FNODE_ENABLED;
  if (on && !enabled)
    UtilSwitchOnEffectRecursive(effect, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  else if (!on && enabled && !(effect->effectFlags & FEFFECT_SWITCHINGOFF))
    UtilSwitchOffEffectRecursive(effect, 0, 0, 0);
}

/// Binds a slot's texture on stage 0, its frame chosen by the time when loaded; none without one.
void bindTexture(const TFResourceValue& slot, float seconds) {
  _TBTexture* texture = fEffectTexture(slot);
  if (texture) bdSetTextureFrameByTime(texture, int(1000.0f * seconds));
  bdSetTexture(0, texture);
}

// State shared by the muzzle, sprite and impact quads. Their corners are already in world space,
// hence the identity matrix, and they use blend mode 1 whatever mode the block gives the ribbons.
void setQuadStates() {
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapClamp, 0);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
}

/// The ribbon's texture coordinates: the caps at both ends, the scrolling body tile between.
void ribbonUV(_TBPrimVertex* v, float s, float l) {
  // Six points with two vertices each. On the caps u runs across the beam and v along it; on the
  // body the two swap, so that u can repeat along the length. With scroll 0.25 and 3 repeats, u
  // falls from 3.25 to 0.25, and a growing scroll moves the pattern toward the far end.
  const float u[6][2] = {{0, 1}, {0, 1}, {s + l, s + l}, {s, s}, {0, 1}, {0, 1}};
  const float w[6][2] = {{0, 0},
                         {kCapTop, kCapTop},
                         {kBodyTop, kBodyBottom},
                         {kBodyTop, kBodyBottom},
                         {kCapTop, kCapTop},
                         {0, 0}};
  for (int i = 0; i < 6; ++i)
    for (int side = 0; side < 2; ++side) {
      v[2 * i + side].u = u[i][side];
      v[2 * i + side].v = w[i][side];
    }
}
}  // namespace

CFxLazer::CFxLazer() : CFWorldNodeEffect(0) { SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND); }

const TECLazerEffectParameters* CFxLazer::Values() const { return fLazerEffectParameters(currentParameters); }

// Writes the pending transform when there is one, else the current one. Aim and length change only
// when both points are given, while a room alone just moves the node.
void CFxLazer::SetTarget(float* start, float* target, CFWorldNodeRoom* room) {
  CFTransform* local = nextTransform ? nextTransform : currentTransform;
  if (local && start && target) local->SetLookAt(start, target, 0.0f);
  if (start && target) beamLength = bmVanillaVectorDistance(start, target);
  if (room) ReattachNode(room, nullptr);
}

// When the laser finishes, the two effects it was steering are switched off too, as its Update
// will no longer do so.
void CFxLazer::EffectCallback(CFWorldNodeEffect* node, void*, EFEffectCallbackReason reason) {
  if (reason != FEFFECT_FINISHEDREASON) return;
  auto* laser = static_cast<CFxLazer*>(node);
  if (laser->impactEffect) UtilSwitchOffEffectRecursive(laser->impactEffect, 0, 0, 0);
  if (laser->hitEffect) UtilSwitchOffEffectRecursive(laser->hitEffect, 0, 0, 0);
}

// Always visible: the beam can cross the view while its node lies outside it.
int CFxLazer::TestVisibility(const CFFrustum*, const TFRoomViewInfo*) { return 1; }

void CFxLazer::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  const TECLazerEffectParameters* v = Values();
  if (pass == fFirstFixupPassNumber) {
    drawLayers[FRENDERPASS_FOREGROUND] = 90;
    if (!v) bkPrintf("CFxLazer::PostLoadFixup: WARNING - laser without a laser block, not drawn\n");
  }
  if (pass != fLastFixupPassNumber || !v) return;
  // A block length of 0 keeps the length the laser already has, such as one set by SetTarget.
  if (v->beamLength != 0.0f) beamLength = v->beamLength;
  // Starts the taken effect switched off, leaving Update to switch it on when an impact shows. The
  // callback goes on this laser, not on the taken effect, and is set only if there is something to
  // take.
  auto take = [&](CFWorldNode* node) -> CFWorldNodeEffect* {
    CFWorldNodeEffect* effect = effectOf(node);
    if (!effect) return nullptr;
    UtilSwitchOffEffectRecursive(effect, 0, 0, 0);
    effectCallback = EffectCallback;
    effectCallbackData = this;
    return effect;
  };
  impactEffect = take(firstChild);
  hitEffect = take(incomingAttachments ? incomingAttachments->owner : nullptr);
}

void CFxLazer::Update() {
  const TECLazerEffectParameters* v = Values();
  if (v) {
    const float dt = CFSystem::deltaTSeconds;
    bodyScroll += v->scrollSpeed * dt;
    if (bodyScroll > 1.0f) bodyScroll -= 1.0f;
    spinAngle += v->spinSpeed * dt;
    if (spinAngle > kTwoPi) spinAngle -= kTwoPi;
    // Drawn afresh each update, so the beam flickers: width 4 with variation 1 gives 3 to 5.
    // Render_Foreground reads the stored value, which keeps ribbons and caps in agreement within a
    // frame.
    frameWidth = v->width + v->widthVariation * signedDraw();
    // Clamped before the cast: a block's alpha far out of range would overflow it.
    const float alpha = 127.0f * (v->alpha + v->alphaVariation * signedDraw());
    frameAlpha = alpha > 0.0f ? (alpha < 127.0f ? int(alpha) : 127) : 0;
    follow(impactEffect, impactShown != 0);
    // The second effect needs a hit target as well as a visible impact.
    follow(hitEffect, impactShown != 0 && targetHit != 0);
  }
  CFWorldNodeEffect::Update();
}

void CFxLazer::Render_Foreground(TFRoomViewInfo*) {
  const TECLazerEffectParameters* v = Values();
  if (!v || !currentTransform) return;
  const float t = phaseTimer;
  float r[4][4];
  bmVanillaQuatToMatrix(r, currentTransform->rotation);
  const float* p = currentTransform->position;
  float axis[3], s[3];
  // Row 2 of the rotation is the beam's direction, scaled here to the whole length.
  for (int c = 0; c < 3; ++c) axis[c] = r[2][c] * beamLength;
  const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // Makes s a step of two beam widths along the axis, the length of one cap. A beam of no length
  // gets a zero step instead of a division by zero.
  const float k = length > 0.0f ? 2.0f * frameWidth / length : 0.0f;
  for (int c = 0; c < 3; ++c) s[c] = axis[c] * k;
  // Points 1 and 2 coincide, as do 3 and 4, so the texture coordinates can jump from cap to body
  // without a visible strip between. A beam of 100 with width 3 has its points at 0, 6, 6, 94, 94
  // and 100.
  float points[6][4];
  for (int c = 0; c < 3; ++c) {
    points[0][c] = p[c];
    points[1][c] = points[2][c] = p[c] + s[c];
    points[3][c] = points[4][c] = p[c] + axis[c] - s[c];
    points[5][c] = p[c] + axis[c];
  }
  for (auto& point : points) point[3] = 1.0f;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();

  // The ribbons: the beam, then the core.
  const float bodyUnit = 2.0f * v->width;
  // Uses the block's width, not the flickering one, so the tiling stays steady. Length 100, width
  // 2 and divisor 8 give (96 / 4) / 8 = 3 repeats. A zero width or divisor gives 0.
  const float repeats =
      bodyUnit != 0.0f && v->repeatDivisor != 0.0f ? ((beamLength - bodyUnit) / bodyUnit) / v->repeatDivisor : 0.0f;
  // Both ribbons share the six points, the scroll and the alpha, and differ only in width and
  // colour.
  auto ribbon = [&](float width, const uint8_t* rgb) {
    const int colours[1][4] = {{rgb[0], rgb[1], rgb[2], frameAlpha}};
    _TBPrimVertex strip[12];
    const int n = UtilPlotMultiStreak3D(6, points, &width, colours, strip, 1, 0, 0, 0);
    if (n <= 0) return;
    ribbonUV(strip, bodyScroll, repeats);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(v->blendMode), 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapURepeatVClamp, 0);
    bdSetTexture(0, fEffectTexture(v->beamTexture));
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, strip, n);
  };
  ribbon(frameWidth, v->beamColour);
  // Drawn after the beam, so it blends on top of it. A coreScale of 0 means no core.
  if (v->coreScale != 0.0f) ribbon(frameWidth * v->coreScale, v->coreColour);

  if (muzzleShown) {
    _TBPrimVertex quad[4];
    // Sits where the near cap meets the body and is turned by the beam's rotation plus the running
    // spin.
    UtilPlotRotatedQuad3D(points[1], r, v->muzzleSize, spinAngle, 0, 0, v->beamColour[0], v->beamColour[1],
                          v->beamColour[2], 127, quad);
    setQuadStates();
    bindTexture(v->muzzleTexture, t);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
  }

  if (v->spriteSpacing != 0.0f) {
    // No shared buffer holds a million sprites; a count past that would overflow the vertex count.
    const float count = beamLength / v->spriteSpacing;
    // Fewer than two sprites are not drawn at all. A beam of 100 with spacing 8 gives 12 sprites
    // and needs 48 vertices.
    const int m = count >= 2.0f && count < 1.0e6f ? int(count) : 0;
    CFMode_World* world = g_globalData.m_pxCurrentWorld;
    int available = 0;
    auto* verts = m > 1 && world ? static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 4 * m)) : nullptr;
    if (verts && available >= 4 * m) {
      setQuadStates();
      // The fraction of one gap that every sprite has moved. When it wraps from 1 to 0, each
      // sprite's place is taken over by the one behind it, so the row of positions looks
      // continuous. With 4 sprites and 0.5 they stand at 0.125, 0.375, 0.625 and 0.875.
      const float travel = std::fmod(t * SPRITE_TRAVEL, 1.0f);
      for (int i = 0; i < m; ++i) {
        float scale = v->spriteScale;
        if (v->pulseScale != 0.0f) {
          // A sine mapped to 0 to 1, offset per sprite so that the pulse runs along the beam. At w
          // = 0.25, scales 1 and 3 mix to 1.5.
          const float w = 0.5f + 0.5f * std::sin(t * SPRITE_PULSE_SPEED + float(i) * SPRITE_PULSE_STEP);
          scale = v->spriteScale * (1.0f - w) + v->pulseScale * w;
        }
        const float along = (float(i) + travel) / float(m);
        float centre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (int c = 0; c < 3; ++c) centre[c] = points[1][c] + (points[4][c] - points[1][c]) * along;
        UtilPlotRotatedQuad3D(centre, r, v->muzzleSize * scale, spinAngle + float(i) * SPRITE_TURN, 0, 0,
                              v->beamColour[0], v->beamColour[1], v->beamColour[2], 127, verts + 4 * i);
      }
      bindTexture(v->spriteTexture, t);
      char label[] = "3D Verts";
      world->UnlockAndDraw3DVertexBuffer(4 * m, BDPRIMTYPE_QUADLIST, label);
    }
  }

  if (impactShown) {
    // The sprite sits where the body meets the far cap, then slides along the line from the
    // camera: a positive offset pushes it away, a negative one pulls it nearer. The length test
    // avoids dividing by zero when the camera is exactly there.
    float q[4] = {points[4][0], points[4][1], points[4][2], 1.0f};
    if (v->impactOffset != 0.0f) {
      float ray[3], length2 = 0.0f;
      for (int c = 0; c < 3; ++c) {
        ray[c] = points[4][c] - bViewInfo.position[c];
        length2 += ray[c] * ray[c];
      }
      if (length2 > 0.0f) {
        const float unit = v->impactOffset / std::sqrt(length2);
        for (int c = 0; c < 3; ++c) q[c] += ray[c] * unit;
      }
    }
    _TBPrimVertex quad[4];
    UtilPlotFlatSprite3D(q, v->impactSize, 0.0f, 0, 0, 127, 127, 127, 127, quad);
    for (CFWorldNodeEffect* effect : {impactEffect, hitEffect}) {
      if (!effect) continue;
      // Both transforms get the new position, so neither keeps the old one. The effects go to the
      // beam point itself, without the sprite's offset.
      for (CFTransform* at : {effect->nextTransform, effect->currentTransform}) {
        if (!at) continue;
        for (int c = 0; c < 3; ++c) at->position[c] = points[4][c];
        at->position[3] = 1.0f;
      }
    }
    setQuadStates();
    bindTexture(v->impactTexture, t);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  }
  // Puts texture wrapping back to repeat, since the ribbons and quads above changed it for
  // whatever is drawn next.
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, kWrapRepeat, 0);
}

CFWorldNode* NodeFactory_CFxLazer() { return gNodeFactory<CFxLazer>(); }

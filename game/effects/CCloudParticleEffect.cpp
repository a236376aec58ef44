/*
 * Draws the inherited particles as flat quads, one pass over the slots for each layer of the
 * cloud. The fix-up draws the random mirroring once, and the passes look it up by slot, so the
 * layers of one cloud flip alike. One loop in renderPass serves the passes; the pass picks the
 * texture, the colour, the inset and the slots that take part. A vertex buffer that was locked has
 * to be unlocked again even when nothing was written to it.
 */
#include "game/effects/CCloudParticleEffect.h"

#include <cstring>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/random.h"
#include "nodes/effect_drawing.h"
#include "nodes/fVertexStaging.h"
#include "world/CFMode_World.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kBodyInsetScale = 0.03f;
constexpr uint32_t kKeepRenderStates = 0x00000020u;  // the node's states are set elsewhere
char kLabel[] = "3D Verts";

// Clamps to 0..255 and drops the fraction. A NaN fails the first comparison and gives 0, so it
// does not reach the cast to int.
uint8_t channel(float x) { return uint8_t(x > 0.0f ? (x < 255.0f ? int(x) : 255) : 0); }
}  // namespace

CCloudParticleEffect::~CCloudParticleEffect() { bkHeapFree(mirrorBits); }

// Drawing follows the node's current parameters when it has them, but cloudColour and the
// mirroring bits are taken from the entity class at the fix-up and do not follow a change.
const TECCloudParticleEffectParameters* CCloudParticleEffect::CloudValues() const {
  return fCloudParticleValues(currentParameters ? currentParameters : entityClass);
}

void CCloudParticleEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFxDangerousParticle::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  TECCloudParticleEffectParameters* v = fCloudParticleValues(entityClass);
  if (!v) return;
  // Three bytes, as cloudColour has no alpha; renderPass supplies its own.
  std::memcpy(cloudColour, v->colour, sizeof cloudColour);
  v->colour[3] = 127;
  // Frees the bits of an earlier fix-up first. Pointer and count are cleared together, so the
  // early returns below leave a node with no slot mirrored.
  bkHeapFree(mirrorBits);
  mirrorBits = nullptr;
  mirrorSlots = 0;
  const int slots = v->dangerous.parent.base.maxParticles;
  if (slots <= 0) return;
  mirrorBits = static_cast<uint8_t*>(bkHeapAlloc(unsigned(slots), __FILE__, __LINE__, 0x1001));
  if (!mirrorBits) {
    bkPrintf("CCloudParticleEffect: ERROR - node 0x%08X: no room for %d mirroring bits; none is mirrored\n", nameCrc,
             slots);
    return;
  }
  // Set only once the memory is there, because renderPass reads mirrorBits for slots below this
  // count and draws the others unmirrored.
  mirrorSlots = slots;
  for (int i = 0; i < slots; ++i) {
    uint8_t bits = 0;
    // A switch that is off skips its draw, so the switches also decide how many random numbers a
    // fix-up uses.
    if (v->mirrorU && bkRandomDraw() % 100 < 50) bits |= CLOUD_MIRROR_U;
    if (v->mirrorV && bkRandomDraw() % 100 < 50) bits |= CLOUD_MIRROR_V;
    mirrorBits[i] = bits;
  }
}

void CCloudParticleEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECCloudParticleEffectParameters* v = CloudValues();
  if (!v || !particles || particleCount <= 0) return;
  // The order matters: depth writing is off unless the node keeps its own states, so later passes
  // lie over earlier ones.
  renderPass(kOutline, *v);
  renderPass(kBody, *v);
  if (v->loopLines && v->loopLineTexture.client) renderPass(kLoopLines, *v);
  // Leaves a test that passes all alphas but 0, whatever reference the passes have set.
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
}

void CCloudParticleEffect::renderPass(Pass pass, const TECCloudParticleEffectParameters& v) {
  const TECDefaultParticleSystemParameters& p = v.dangerous.parent.base;
  const TFResourceValue& texture =
      pass == kOutline ? v.outlineTexture : pass == kBody ? v.bodyTexture : v.loopLineTexture;
  CFMode_World* world = World();
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(world ? world->Lock3DVertexBuffer(&available, 4) : nullptr);
  if (!out) return;
  const float inset = pass == kBody ? kBodyInsetScale * v.bodyInset : 0.0f;
  const int spacing = v.loopLineSpacing;
  CFVertexStaging staging(out, available);
  // When the buffer runs out of room the loop ends early, and the lowest slots are the ones not
  // drawn.
  for (int i = particleCount - 1; i >= 0 && staging.HasRoom(); --i) {
    const _TFParticle& a = particles[i];
    if (!(a.life > 0.0f)) continue;
    // Multiples of the spacing; of a spacing of 0 only slot 0 is one.
    if (pass == kLoopLines && (spacing == 0 ? i != 0 : i % spacing != 0)) continue;
    const float fade = FadeOf(a);
    // The fade goes into size or alpha, not both: at a fade of 0.5 a size of 4 becomes 2, or it
    // stays 4 and an outline's alpha drops from 127 to 63.
    const float size = v.fadeByAlpha ? a.size : a.size * fade;
    int colour[4] = {cloudColour[0], cloudColour[1], cloudColour[2], 127};
    if (pass == kBody) {
      // k is the share of life left: a start value of 100, an end value of 20 and k = 0.75 give 75
      // + 5 = 80.
      const float k = a.life / a.totalLife;
      for (int c = 0; c < 4; ++c) colour[c] = channel(float(p.startColour[c]) * k + float(p.endColour[c]) * (1.0f - k));
    }
    if (v.fadeByAlpha) colour[3] = channel(float(colour[3]) * fade);
    const uint8_t bits = i < mirrorSlots ? mirrorBits[i] : 0;
    _TBPrimVertex* quad = staging.NextQuad();
    UtilPlotFlatSprite3D(a.position, size, kTwoPi * a.rotation, (bits & CLOUD_MIRROR_U) ? 1 : 0,
                         (bits & CLOUD_MIRROR_V) ? 1 : 0, colour[0], colour[1], colour[2], colour[3], quad);
    // Moving the corners outside 0..1 shrinks the picture within a quad of the same size: a
    // bodyInset of 2 gives 0.06, so they go to -0.06 and 1.06. Testing against 0.5 keeps mirrored
    // corners mirrored.
    if (inset != 0.0f)
      for (int k = 0; k < 4; ++k) {
        quad[k].u = quad[k].u < 0.5f ? -inset : 1.0f + inset;
        quad[k].v = quad[k].v < 0.5f ? -inset : 1.0f + inset;
      }
    staging.Commit();
  }
  const int written = staging.Finish();
  if (written == 0) {
    world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_QUADLIST, kLabel);
    return;
  }
  // An alpha fade needs the tests to cut the faded edges, the body's inside the outline's.
  if (v.fadeByAlpha) {
    // With an outline reference of 40 and an add of 30, the outline keeps alphas above 40 and the
    // body only those above 70.
    const int reference = v.outlineAlphaReference + (pass == kBody ? v.bodyAlphaReferenceAdd : 0);
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATER, unsigned(reference));
    // The unlock after the draw hangs on the same fadeByAlpha test, so the two must stay paired.
    bdLockRenderState(BDRENDERSTATE_ALPHATEST);
  }
  if (!(nodeFlags & kKeepRenderStates)) {
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, p.blendMode == 4 ? 0 : 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(p.blendMode), 0);
  }
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, texture.client ? fEffectTexture(texture) : nullptr);
  world->UnlockAndDraw3DVertexBuffer(written, BDPRIMTYPE_QUADLIST, kLabel);
  if (v.fadeByAlpha) bdUnlockRenderState(BDRENDERSTATE_ALPHATEST);
}

CFWorldNode* NodeFactory_CCloudParticleEffect() { return gNodeFactory<CCloudParticleEffect>(); }

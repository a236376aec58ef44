/*
 * Fills the effect records with their defaults and empties texture stage 0 on both sides of the
 * effect passes, so that no texture carries over into them or out of them.
 */
#include "display/displayeffect.h"

#include "display/actor_hooks.h"
#include "display/renderstate.h"
#include "display/texture.h"

_TBEffectBloom bEffectBloom;
_TBEffectDepthOfField bEffectDepthOfField;
_TBEffectFog bEffectFog;
_TBEffectGreyscale bEffectGreyscale;
_TBScreenAsTextureInfo* bEffectUserScreenAsTextureInfo = nullptr;

namespace {

void clearStageZero() {
  // A disabled stage is left alone.
  if (bRenderState.stageEnable[0]) bSetTexture(0, nullptr, bdMainColourChannel(), 1);
}

}  // namespace

void bInitDisplayEffects() {
  bEffectBloom = {0, 160, 160, 160, 256, 224, {16, 16, 1, 0, 0}, 1.0f, 0};
  bEffectDepthOfField = {0, {0, 0, 0, 0, 0, 0}, 256, 224, {16, 16, 2, 0, 1}, 1.0f, 0};
  bEffectFog = {0, 0, 0.0f, 0.0f, 1.0f, 0};
  bEffectGreyscale = {0, 0.3f, 0.59f, 0.11f};
}

void bdSetFogBlends(float first, float second) {
  bEffectFog.firstBlend = first;
  bEffectFog.secondBlend = second;
}

void bBeginDisplayEffects() { clearStageZero(); }

void bEndDisplayEffects() { clearStageZero(); }

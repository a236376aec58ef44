/*
 * Adjusts a render-state block's defaults for one kind of drawing node per function. Each function
 * writes straight into the raw parameter record and leaves the fields it does not name alone, so
 * the base defaults must already be there when it runs. The instance argument goes unused.
 */
#include "game/entityclasses/renderstates/CECRenderStateBlocks.h"

namespace {
TFRenderStateBlockValues& block(uint8_t* parameters) { return *reinterpret_cast<TFRenderStateBlockValues*>(parameters); }
}  // namespace

void fInitPropRenderStateBlock(CFEntityClass*, uint8_t* parameters) { block(parameters).depthCompare = 2; }

void fInitSkyboxRenderStateBlock(CFEntityClass*, uint8_t* parameters) {
  TFRenderStateBlockValues& v = block(parameters);
  v.depthCompare = 1;
  v.lighting = 0;
  v.depthWrite = 0;
}

void fInitEffectRenderStateBlock(CFEntityClass*, uint8_t* parameters) {
  TFRenderStateBlockValues& v = block(parameters);
  v.depthCompare = 2;
  v.lighting = 0;
  v.depthWrite = 0;
}

void fInitSpriteBatchRenderStateBlock(CFEntityClass*, uint8_t* parameters) {
  TFRenderStateBlockValues& v = block(parameters);
  v.wrap = 12;
  v.depthCompare = 3;
  v.depthWrite = 0;
}

void fInitOverlayRenderStateBlock(CFEntityClass*, uint8_t* parameters) {
  TFRenderStateBlockValues& v = block(parameters);
  v.cull = 0;
  v.depthCompare = 1;
  v.lighting = 0;
  v.depthWrite = 0;
  v.blending = 1;
  v.fog = 0;
  v.orthoObjectMatrix = 1;
  // ORed in so that switches already in the mask survive.
  v.overrideMask |= FRSBLOCK_ORTHOOBJECTMATRIX;
}

void fInitShadowDecalSystemRSB(CFEntityClass*, uint8_t* parameters) {
  TFRenderStateBlockValues& v = block(parameters);
  v.blendMode = 3;
  v.lighting = 1;
  v.depthWrite = 0;
  v.blending = 1;
  // Unlike the overlay's plain OR, this also drops two switches: a mask holding wrap and cull
  // comes out holding lighting instead, and the other bits stay as they were.
  v.overrideMask = (v.overrideMask & ~(FRSBLOCK_WRAP | FRSBLOCK_CULL)) | FRSBLOCK_LIGHTING;
}

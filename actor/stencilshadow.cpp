#include "actor/stencilshadow.h"

#include "actor/actor.h"
#include "actor/meshdraw.h"
#include "display/actor_hooks.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"

int bUseZFailShadowVolumes = 1;
GXColor bStencilShadowGxCol = {0, 0, 0, 0};

namespace {
// Destination-alpha counting: each pixel starts at 127, a face moves it by 4, bit 0x80 marks a shadow.
constexpr uint8_t kCountStart = 127;
constexpr uint8_t kFaceStep = 4;
constexpr uint8_t kShadowBit = 0x80;

constexpr unsigned int kColourWriteAlpha = 0x10;
constexpr unsigned int kColourWriteColour = 0x0E;
constexpr int kMeshAllClasses = 7;

// Every fragment carries the alpha of TEV register 0.
void alphaFromRegister(uint8_t alpha) {
  GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, alpha});
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

// A pass over the faces left by the cull mode, adding or subtracting the step.
void volumePass(_TBMesh* mesh, _TBActorInstance* instance, _TBActorNodeInstance* node, unsigned int cull,
                bool add) {
  bdSetRenderState(BDRENDERSTATE_CULL, cull, 0);
  GXSetBlendMode(add ? GX_BM_BLEND : GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
  bDrawMesh(mesh, instance, kMeshAllClasses, node);
}
}  // namespace

void baEnableStencilShadows() {
  if (bStencilShadowsOn == 0) bStencilShadowsOn = 1;
}

void baDisableStencilShadows() {
  if (bStencilShadowsOn == 1) bStencilShadowsOn = 0;
}

void baBeginStencilShadow() {
  if (bStencilShadowsOn) bBeginStencilShadow();
}

void baEndStencilShadow(int intensity, unsigned int) {
  if (bStencilShadowsOn) bEndStencilShadow(intensity);
}

void bBeginStencilShadow() {
  GXSetDstAlpha(GX_ENABLE, kCountStart);
  bdClear(0, 0, 0, 0, 0.0f, 0, 8);
  GXSetDstAlpha(GX_DISABLE, 0);
  bdSetTexture(0, nullptr);
  bdPushRenderState(BDRENDERSTATE_COLOURWRITE, kColourWriteAlpha, 0);
  bdLockRenderState(BDRENDERSTATE_COLOURWRITE);
  bdPushRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdLockRenderState(BDRENDERSTATE_DEPTHWRITE);
  bdPushRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
  bdLockRenderState(BDRENDERSTATE_ALPHATEST);
  bdPushRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdLockRenderState(BDRENDERSTATE_BLENDING);
  bdLockRenderState(BDRENDERSTATE_BLENDMODE);
  bdPushRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdLockRenderState(BDRENDERSTATE_LIGHTING);
}

void bDrawStencilShadows_Mesh(_TBMesh* mesh, _TBActorInstance* instance, _TBActorNodeInstance* node) {
  alphaFromRegister(kFaceStep);
  // The nested draws draw the mesh itself.
  bStencilShadowsOn = 0;
  if (bUseZFailShadowVolumes) {
    bdPushRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_GREATEREQUAL, 0);
    bdLockRenderState(BDRENDERSTATE_DEPTHCOMPARE);
    volumePass(mesh, instance, node, 2, true);   // back faces behind the scene add
    volumePass(mesh, instance, node, 1, false);  // front faces behind the scene subtract
  } else {
    bdPushRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    bdLockRenderState(BDRENDERSTATE_DEPTHCOMPARE);
    volumePass(mesh, instance, node, 1, true);   // front faces in front of the scene add
    volumePass(mesh, instance, node, 2, false);  // back faces in front of it subtract
  }
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdUnlockRenderState(BDRENDERSTATE_DEPTHCOMPARE);
  bdPopRenderState(BDRENDERSTATE_DEPTHCOMPARE);
  bStencilShadowsOn = 1;
}

void bEndStencilShadow(int intensity) {
  const _TBDisplayInfo& d = bDisplayInfo;
  // The whole display in orthographic space: origin at its centre, y up.
  const float x0 = static_cast<float>(-d.halfWidth), x1 = x0 + static_cast<float>(d.width);
  const float y1 = static_cast<float>(d.halfHeight), y0 = y1 - static_cast<float>(d.height);
  _TBPrimVertex quad[4] = {
      {x0, y0, 0, 0, 0, 1, 255, 255, 255, 255, 0, 0},
      {x0, y1, 0, 0, 0, 1, 255, 255, 255, 255, 0, 1},
      {x1, y0, 0, 0, 0, 1, 255, 255, 255, 255, 1, 0},
      {x1, y1, 0, 0, 0, 1, 255, 255, 255, 255, 1, 1},
  };
  bdPushProjectionMode(BDPROJECTION_ORTHO);
  bdPushRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 0, 0);
  bdPushRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetTexture(0, nullptr);

  // Mask: 0x80 where the count has its top bit, 0 elsewhere.
  alphaFromRegister(kShadowBit);
  GXSetBlendMode(GX_BM_LOGIC, GX_BL_SRCALPHA, GX_BL_DSTALPHA, GX_LO_AND);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);

  // Strength: the mask less (0x80 - intensity), which leaves intensity where shadowed and 0 elsewhere.
  if (intensity < 0) intensity = 0;
  if (intensity > kShadowBit) intensity = kShadowBit;
  alphaFromRegister(static_cast<uint8_t>(kShadowBit - intensity));
  GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);

  // Darken: the colour moves toward the shadow colour by the destination alpha.
  bdUnlockRenderState(BDRENDERSTATE_COLOURWRITE);
  bdSetRenderState(BDRENDERSTATE_COLOURWRITE, kColourWriteColour, 0);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevColor(GX_TEVREG0, bStencilShadowGxCol);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_NOOP);
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);

  bdPopRenderState(BDRENDERSTATE_DEPTHCOMPARE);
  bdPopRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX);
  bdPopProjectionMode();
  bdUnlockRenderState(BDRENDERSTATE_LIGHTING);
  bdPopRenderState(BDRENDERSTATE_LIGHTING);
  bdUnlockRenderState(BDRENDERSTATE_BLENDMODE);
  bdUnlockRenderState(BDRENDERSTATE_BLENDING);
  bInvalidateRenderState(BDRENDERSTATE_BLENDMODE);
  bdPopRenderState(BDRENDERSTATE_BLENDING);
  bdUnlockRenderState(BDRENDERSTATE_ALPHATEST);
  bdPopRenderState(BDRENDERSTATE_ALPHATEST);
  bdUnlockRenderState(BDRENDERSTATE_DEPTHWRITE);
  bdPopRenderState(BDRENDERSTATE_DEPTHWRITE);
  bdPopRenderState(BDRENDERSTATE_COLOURWRITE);
  bSetAlphaBlendMode(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr));
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
  bForceSetTexture(0, nullptr, bdMainColourChannel());
}

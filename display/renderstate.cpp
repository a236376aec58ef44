#include "display/renderstate.h"

#include <cstring>

#include "display/actor_hooks.h"
#include "display/texture.h"
#include "display/view.h"
#include "platform/gx/gx.h"

_TBRenderState bRenderState;

namespace {

struct BlendEntry {
  GXBlendMode type;
  GXBlendFactor src, dst;
};

// The blend-mode table (render state 10).
const BlendEntry blendModes[12] = {
    {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA},  // ordinary alpha blending
    {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE},          // additive, weighted by source alpha
    {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_SRCCLR},         // modulate twice
    {GX_BM_SUBTRACT, GX_BL_SRCALPHA, GX_BL_ONE},       // subtractive
    {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO},              // replace
    {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA},  // blend by destination alpha
    {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE},          // additive, weighted by destination alpha
    {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE},               // additive
    {GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE},            // subtractive
    {GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE},              // keep the destination
    {GX_BM_BLEND, GX_BL_ONE, GX_BL_SRCALPHA},          // source plus destination by source alpha
    {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE},          // same as entry 6
};

const _TBRenderStatePair initialPairs[BDRENDERSTATE_COUNT] = {
    {0, 0}, {2, 0}, {3, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 0}, {3, 0}, {0, 0},
    {255, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 0}, {7, 0}, {1, 0},
};

GXCompare hardwareCompare(uint32_t code) {
  static const GXCompare table[8] = {GX_NEVER, GX_ALWAYS, GX_LEQUAL, GX_LESS, GX_GEQUAL, GX_GREATER, GX_EQUAL, GX_NEQUAL};
  return code < 8 ? table[code] : GX_ALWAYS;
}

bool validId(unsigned int id) { return id < BDRENDERSTATE_COUNT; }

void applyDepthMode() {
  GXSetZMode(GX_TRUE, hardwareCompare(bRenderState.current[BDRENDERSTATE_DEPTHCOMPARE].value),
             bRenderState.current[BDRENDERSTATE_DEPTHWRITE].value != 0 ? GX_TRUE : GX_FALSE);
}

void rebindStage(int stage) {
  _TBTexture* t = bRenderState.stageTexture[stage];
  if (t && bRenderState.stageEnable[stage])
    bSetTexture(stage, t, static_cast<GXChannelID>(bRenderState.stageChannel[stage]), 0);
}

void applyColourWrite(uint32_t mask) {
  _TBRenderState& rs = bRenderState;
  rs.shaderFeatures &= ~0x4u;
  rs.colourWriteChanged = 1;
  if (mask == 1 || mask == 30 || mask == 0 || mask == 16 || mask == 14) {
    const int stage = rs.stageAfterTextures;
    GXSetTevOrder(static_cast<GXTevStageID>(stage), GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    if (stage >= 0 && stage < BMAX_TEXTURE_STAGES) rs.stageChannel[stage] = GX_COLOR0A0;
    const bool colour = mask == 1 || mask == 30 || mask == 14;
    const bool alpha = mask == 1 || mask == 30 || mask == 16;
    GXSetColorUpdate(colour ? GX_TRUE : GX_FALSE);
    GXSetAlphaUpdate(alpha ? GX_TRUE : GX_FALSE);
  } else {
    rs.shaderFeatures |= 0x4u;  // the shader selector masks the channels in a TEV stage
  }
}

bool unchanged(unsigned int id, unsigned int value, unsigned int param) {
  if (id == BDRENDERSTATE_TEXTURESTAGE)
    return value < BMAX_TEXTURE_STAGES && static_cast<uint32_t>(bRenderState.stageEnable[value]) == param;
  return bRenderState.current[id].value == value && bRenderState.current[id].param == param;
}

// The set rule from the unchanged test on (the lock is checked by the caller).
unsigned int setChecked(unsigned int id, unsigned int value, unsigned int param) {
  if (!bRenderState.invalid[id] && unchanged(id, value, param)) return 1;
  bRenderState.invalid[id] = 0;
  bSetRenderState(id, value, param);
  return 0;
}

}  // namespace

uint8_t bConvertColour127(int v) {
  if (v >= 128) return 255;
  if (v <= 0) return 0;
  return static_cast<uint8_t>(v * 2);
}

void bSetRenderState(unsigned int id, unsigned int value, unsigned int param) {
  if (!validId(id)) return;
  _TBRenderState& rs = bRenderState;
  rs.current[id] = {value, param};
  switch (id) {
    case BDRENDERSTATE_TEXTUREFILTER:
      for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s) rebindStage(s);
      break;
    case BDRENDERSTATE_TEXTUREWRAP:
      rs.stageWrap[0] = value;
      rebindStage(0);
      break;
    case BDRENDERSTATE_LIGHTING:
      if (bdActorHooks.updateColourChannelStatus) bdActorHooks.updateColourChannelStatus();
      break;
    case BDRENDERSTATE_CULL:
      GXSetCullMode(value == 1 ? GX_CULL_BACK : (value == 2 ? GX_CULL_FRONT : GX_CULL_NONE));
      break;
    case BDRENDERSTATE_DEPTHWRITE:
    case BDRENDERSTATE_DEPTHCOMPARE:
      applyDepthMode();
      break;
    case BDRENDERSTATE_BLENDING:
    case BDRENDERSTATE_BLENDMODE:
      bSetAlphaBlendMode(rs.current[BDRENDERSTATE_BLENDMODE].value);
      break;
    case BDRENDERSTATE_FOG:
      if (value) {
        const GXColor c = {rs.fogColour[0], rs.fogColour[1], rs.fogColour[2], rs.fogColour[3]};
        GXSetFog(GX_FOG_LIN, rs.fogStart, rs.fogEnd, bViewInfo.nearClip, bViewInfo.farClip, c);
      } else {
        GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
      }
      break;
    case BDRENDERSTATE_COLOURWRITE:
      applyColourWrite(value);
      break;
    case BDRENDERSTATE_ORTHOOBJECTMATRIX:
      if (bViewInfo.projectionMode == BDPROJECTION_ORTHO) bViewInfo.totalMatrixDirty = 1;
      break;
    case BDRENDERSTATE_TEXTURESTAGE:
      if (value < BMAX_TEXTURE_STAGES) rs.stageEnable[value] = static_cast<int32_t>(param);
      break;
    case BDRENDERSTATE_ALPHATEST: {
      const GXCompare c = hardwareCompare(value);
      const uint8_t ref = bConvertColour127(static_cast<int>(param > 255 ? 255 : param));
      GXSetAlphaCompare(c, ref, GX_AOP_AND, c, ref);
      break;
    }
    case BDRENDERSTATE_TEXTUREBYVERTEX:
      if (rs.stageTexture[0]) {
        if (value) {
          GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
          GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
        } else {
          GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
          GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        }
      }
      break;
    default:  // 0, 9 and 14 are only recorded
      break;
  }
}

unsigned int bdSetRenderState(unsigned int id, unsigned int value, unsigned int param) {
  if (!validId(id)) return 1;
  if (bRenderState.lock[id] != 0) return 2;
  return setChecked(id, value, param);
}

unsigned int bdGetRenderState(unsigned int id, unsigned int* param) {
  if (!validId(id)) return 0;
  if (param) *param = bRenderState.current[id].param;
  return bRenderState.current[id].value;
}

unsigned int bdPushRenderState(unsigned int id, unsigned int value, unsigned int param) {
  if (!validId(id)) return 1;
  _TBRenderState& rs = bRenderState;
  const int d = rs.depth[id];
  if (d >= 0 && d < BRENDERSTATE_STACK_DEPTH - 1) rs.stack[id][d] = rs.current[id];
  ++rs.depth[id];
  return bdSetRenderState(id, value, param);
}

unsigned int bdPopRenderState(unsigned int id) {
  if (!validId(id)) return 0;
  _TBRenderState& rs = bRenderState;
  const int d = --rs.depth[id];
  if (d < 0 || d >= BRENDERSTATE_STACK_DEPTH - 1) return 0;
  const _TBRenderStatePair p = rs.stack[id][d];
  return bdSetRenderState(id, p.value, p.param);
}

void bdLockRenderState(int id) {
  if (id >= 0 && id < BDRENDERSTATE_COUNT) ++bRenderState.lock[id];
}
void bdUnlockRenderState(int id) {
  if (id >= 0 && id < BDRENDERSTATE_COUNT) --bRenderState.lock[id];
}

void bdSaveRenderStates(_TBSavedRenderStates* saved) {
  std::memcpy(saved->pairs, bRenderState.current, sizeof saved->pairs);
}

void bdRestoreRenderStates(_TBSavedRenderStates* saved) {
  for (unsigned int id = 0; id < BDRENDERSTATE_COUNT; ++id) {
    const _TBRenderStatePair p = saved->pairs[id];
    if (p.value == bRenderState.current[id].value && p.param == bRenderState.current[id].param) continue;
    if (bRenderState.lock[id] != 0) continue;
    setChecked(id, p.value, p.param);
  }
}

void bInvalidateRenderState(unsigned int id) {
  if (validId(id)) bRenderState.invalid[id] = 1;
}
void bInvalidateAllRenderStates() { std::memset(bRenderState.invalid, 1, sizeof bRenderState.invalid); }

void bdInitRenderStateBlock(TBRenderStateBlock* block) {
  for (uint32_t& e : block->stageEnable) e = 1;
  std::memcpy(block->pairs, initialPairs, sizeof block->pairs);
  block->pairs[BDRENDERSTATE_BLENDING] = {1, 0};
  block->pairs[BDRENDERSTATE_TEXTURESTAGE] = {7, 1};
}

void bdSetRenderStateBlockState(TBRenderStateBlock* block, unsigned int id, unsigned int value, unsigned int param) {
  if (!validId(id)) return;
  block->pairs[id] = {value, param};
  if (id == BDRENDERSTATE_TEXTURESTAGE && value < BMAX_TEXTURE_STAGES) block->stageEnable[value] = param;
}

void bdSetRenderStateBlock(TBRenderStateBlock* block) {
  for (unsigned int id = 0; id < BDRENDERSTATE_COUNT; ++id)
    if (bRenderState.lock[id] == 0) setChecked(id, block->pairs[id].value, block->pairs[id].param);
  if (bRenderState.lock[BDRENDERSTATE_TEXTURESTAGE] != 0) return;
  for (unsigned int s = 0; s < BMAX_TEXTURE_STAGES; ++s) {
    if (static_cast<uint32_t>(bRenderState.stageEnable[s]) != block->stageEnable[s] ||
        bRenderState.invalid[BDRENDERSTATE_TEXTURESTAGE]) {
      bRenderState.invalid[BDRENDERSTATE_TEXTURESTAGE] = 0;
      bSetRenderState(BDRENDERSTATE_TEXTURESTAGE, s, block->stageEnable[s]);
    }
  }
}

void bSetInitialRenderStates(int stageCount) {
  _TBRenderState& rs = bRenderState;
  if (rs.lock[BDRENDERSTATE_TEXTURESTAGE] == 0) {
    for (int s = 0; s < stageCount && s < BMAX_TEXTURE_STAGES; ++s) {
      if (rs.invalid[BDRENDERSTATE_TEXTURESTAGE] || rs.stageEnable[s] != 1) {
        bSetRenderState(BDRENDERSTATE_TEXTURESTAGE, static_cast<unsigned int>(s), 1);
      }
    }
    rs.invalid[BDRENDERSTATE_TEXTURESTAGE] = 0;
  }
  for (unsigned int id = 0; id < BDRENDERSTATE_COUNT; ++id) {
    if (id == BDRENDERSTATE_TEXTURESTAGE || rs.lock[id] != 0) continue;
    const _TBRenderStatePair p = initialPairs[id];
    if (rs.invalid[id] || rs.current[id].value != p.value || rs.current[id].param != p.param) {
      rs.invalid[id] = 0;
      bSetRenderState(id, p.value, p.param);
    }
  }
}

void bSetDefaultRenderStates() {
  _TBRenderState& rs = bRenderState;
  std::memset(&rs, 0, sizeof rs);
  bInvalidateAllRenderStates();
  for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s) {
    rs.stageChannel[s] = GX_COLOR_NULL;
    rs.stageAlphaModulation[s] = 1;
    rs.stageWrap[s] = 3;
    rs.stageTexGenType[s] = 0;
    rs.stageTexMatrix[s] = 0;
    rs.stageTexCoord[s] = static_cast<uint32_t>(s);
  }
  rs.texGenStages = 0;
  rs.stageAfterTextures = 1;
  rs.lastActiveStage = 1;
  rs.fogStart = 10.0f;
  rs.fogEnd = 10000.0f;
  rs.fogScale = 1.0f / (rs.fogEnd - rs.fogStart);
  rs.current[BDRENDERSTATE_TEXTUREWRAP].value = 3;
  rs.current[BDRENDERSTATE_DEPTHWRITE].value = 1;
  rs.current[BDRENDERSTATE_DEPTHCOMPARE].value = 3;
  bSetInitialRenderStates(BMAX_TEXTURE_STAGES);
  rs.lodBias = 0.0f;
}

void bSetAlphaBlendMode(unsigned int entry) {
  if (bRenderState.current[BDRENDERSTATE_BLENDING].value != 0 && entry < 12) {
    const BlendEntry& e = blendModes[entry];
    GXSetBlendMode(e.type, e.src, e.dst, GX_LO_NOOP);
  } else {
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
  }
}

void bSetWrapMode(unsigned int stage, unsigned int bits) {
  if (stage >= BMAX_TEXTURE_STAGES) return;
  if (stage == 0) {
    if (bRenderState.lock[BDRENDERSTATE_TEXTUREWRAP] != 0) return;
    bRenderState.current[BDRENDERSTATE_TEXTUREWRAP].value = bits;
  }
  bRenderState.stageWrap[stage] = bits;
}

void bSetGlobalAlpha(int alpha) {
  GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, bConvertColour127(alpha)});
  if (alpha == 127) bRenderState.shaderFeatures &= ~0x1u;
  else bRenderState.shaderFeatures |= 0x1u;
}

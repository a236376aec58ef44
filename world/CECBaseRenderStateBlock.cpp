#include "world/CECBaseRenderStateBlock.h"

#include "display/renderstate.h"

namespace {
// One state a block may override: its mask bit, the state, and where its value is kept.
struct Override {
  uint32_t bit;
  unsigned int state;
  int32_t (*value)(const TFRenderStateBlockValues&);
};

// The order the states are applied in.
constexpr Override kOverrides[] = {
    {FRSBLOCK_BLENDMODE, BDRENDERSTATE_BLENDMODE, [](const TFRenderStateBlockValues& v) { return v.blendMode; }},
    {FRSBLOCK_BLENDING, BDRENDERSTATE_BLENDING, [](const TFRenderStateBlockValues& v) { return int32_t(v.blending); }},
    {FRSBLOCK_ALPHATEST, BDRENDERSTATE_ALPHATEST, [](const TFRenderStateBlockValues& v) { return v.alphaTest; }},
    {FRSBLOCK_STATE0, BDRENDERSTATE_NONE, [](const TFRenderStateBlockValues& v) { return int32_t(v.state0); }},
    {FRSBLOCK_CULL, BDRENDERSTATE_CULL, [](const TFRenderStateBlockValues& v) { return v.cull; }},
    {FRSBLOCK_FOG, BDRENDERSTATE_FOG, [](const TFRenderStateBlockValues& v) { return int32_t(v.fog); }},
    {FRSBLOCK_STATE14, BDRENDERSTATE_UNUSED14, [](const TFRenderStateBlockValues& v) { return int32_t(v.state14); }},
    {FRSBLOCK_COLOURWRITE, BDRENDERSTATE_COLOURWRITE,
     [](const TFRenderStateBlockValues& v) { return int32_t(v.colourWrite); }},
    {FRSBLOCK_LIGHTING, BDRENDERSTATE_LIGHTING, [](const TFRenderStateBlockValues& v) { return int32_t(v.lighting); }},
    {FRSBLOCK_FILTER, BDRENDERSTATE_TEXTUREFILTER, [](const TFRenderStateBlockValues& v) { return v.filter; }},
    {FRSBLOCK_WRAP, BDRENDERSTATE_TEXTUREWRAP, [](const TFRenderStateBlockValues& v) { return v.wrap; }},
    {FRSBLOCK_ORTHOOBJECTMATRIX, BDRENDERSTATE_ORTHOOBJECTMATRIX,
     [](const TFRenderStateBlockValues& v) { return int32_t(v.orthoObjectMatrix); }},
    {FRSBLOCK_DEPTHWRITE, BDRENDERSTATE_DEPTHWRITE,
     [](const TFRenderStateBlockValues& v) { return int32_t(v.depthWrite); }},
    {FRSBLOCK_DEPTHCOMPARE, BDRENDERSTATE_DEPTHCOMPARE, [](const TFRenderStateBlockValues& v) { return v.depthCompare; }},
};
}  // namespace

void fInitRenderStateBlock(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TFRenderStateBlockValues*>(parameters)->overrideMask = FRSBLOCK_DEFAULTMASK;
}

bool fIsRenderStateBlockClass(const TFEntityClassDescriptor* descriptor) {
  while (descriptor && descriptor->parent) descriptor = descriptor->parent;
  return descriptor && descriptor->values.values == fRenderStateBlockRows;
}

CECBaseRenderStateBlock* fRenderStateBlockOf(CFEntityClass* entityClass) {
  // Every instance comes from the registry's descriptors.
  if (!entityClass) return nullptr;
  auto* described = static_cast<CECDescribedEntityClass*>(entityClass);
  return fIsRenderStateBlockClass(described->descriptor) ? static_cast<CECBaseRenderStateBlock*>(described) : nullptr;
}

void frSetRenderStateBlock(CECBaseRenderStateBlock* block) {
  if (!block) return;
  const TFRenderStateBlockValues& v = *block->Values();
  for (const Override& o : kOverrides)
    if (v.overrideMask & o.bit) bdSetRenderState(o.state, static_cast<unsigned int>(o.value(v)), 0);
  // The stage enable names stage 0 and takes the block's byte as its parameter.
  if (v.overrideMask & FRSBLOCK_STAGEENABLE)
    bdSetRenderState(BDRENDERSTATE_TEXTURESTAGE, 0, static_cast<unsigned int>(int32_t(v.stageEnable)));
}

// The render-state block classes a drawing node names for its block: the base
// block, six that derive from it only for defaults suited to one kind of node,
// and the custom block, which repeats the base's layout on its own. All share
// the block's record, signature and switches; none configures a node.
#pragma once
#include "world/CECBaseRenderStateBlock.h"

constexpr EFEntityClassId FENTCLASS_BASERENDERSTATEBLOCK = 35;
constexpr EFEntityClassId FENTCLASS_PROPRENDERSTATEBLOCK = 13;
constexpr EFEntityClassId FENTCLASS_SKYBOXRENDERSTATEBLOCK = 37;
constexpr EFEntityClassId FENTCLASS_EFFECTRENDERSTATEBLOCK = 44;
constexpr EFEntityClassId FENTCLASS_SPRITEBATCHRENDERSTATEBLOCK = 46;
constexpr EFEntityClassId FENTCLASS_OVERLAYRENDERSTATEBLOCK = 41;
constexpr EFEntityClassId FENTCLASS_SHADOWDECALSYSTEMRSB = 176;
constexpr EFEntityClassId FENTCLASS_CUSTOMRENDERSTATEBLOCK = 3;

// Each derived class's changes to the base defaults.
void fInitPropRenderStateBlock(CFEntityClass*, uint8_t* parameters);
void fInitSkyboxRenderStateBlock(CFEntityClass*, uint8_t* parameters);
void fInitEffectRenderStateBlock(CFEntityClass*, uint8_t* parameters);
void fInitSpriteBatchRenderStateBlock(CFEntityClass*, uint8_t* parameters);
void fInitOverlayRenderStateBlock(CFEntityClass*, uint8_t* parameters);
void fInitShadowDecalSystemRSB(CFEntityClass*, uint8_t* parameters);

namespace render_state_rows {
constexpr TFEntityClassHooks initOnly(void (*init)(CFEntityClass*, uint8_t*)) {
  return {nullptr, nullptr, nullptr, init};
}
inline constexpr TFEntityClassHooks kProp = initOnly(fInitPropRenderStateBlock);
inline constexpr TFEntityClassHooks kSkybox = initOnly(fInitSkyboxRenderStateBlock);
inline constexpr TFEntityClassHooks kEffect = initOnly(fInitEffectRenderStateBlock);
inline constexpr TFEntityClassHooks kSpriteBatch = initOnly(fInitSpriteBatchRenderStateBlock);
inline constexpr TFEntityClassHooks kOverlay = initOnly(fInitOverlayRenderStateBlock);
inline constexpr TFEntityClassHooks kShadowDecal = initOnly(fInitShadowDecalSystemRSB);
}  // namespace render_state_rows

inline constexpr TFEntityClassDescriptor fBaseRenderStateBlockDescriptor =
    fDescribeRenderStateBlockClass("BaseRenderStateBlock", FENTCLASS_BASERENDERSTATEBLOCK);
inline constexpr TFEntityClassDescriptor fCustomRenderStateBlockDescriptor =
    fDescribeRenderStateBlockClass("CustomRenderStateBlock", FENTCLASS_CUSTOMRENDERSTATEBLOCK);

/// A class on the base block: no rows of its own, only its defaults.
constexpr TFEntityClassDescriptor fDescribeDerivedRenderStateBlock(const char* name, EFEntityClassId id,
                                                                   const TFEntityClassHooks* hooks) {
  return fDescribeEntityClass(name, id, &fBaseRenderStateBlockDescriptor, nullptr, FRSBLOCK_SIGNATURE,
                              TFValueLayout{nullptr, 0, 0}, sizeof(TFRenderStateBlockValues), hooks);
}
inline constexpr TFEntityClassDescriptor fPropRenderStateBlockDescriptor = fDescribeDerivedRenderStateBlock(
    "PropRenderStateBlock", FENTCLASS_PROPRENDERSTATEBLOCK, &render_state_rows::kProp);
inline constexpr TFEntityClassDescriptor fSkyboxRenderStateBlockDescriptor = fDescribeDerivedRenderStateBlock(
    "SkyboxRenderStateBlock", FENTCLASS_SKYBOXRENDERSTATEBLOCK, &render_state_rows::kSkybox);
inline constexpr TFEntityClassDescriptor fEffectRenderStateBlockDescriptor = fDescribeDerivedRenderStateBlock(
    "EffectRenderStateBlock", FENTCLASS_EFFECTRENDERSTATEBLOCK, &render_state_rows::kEffect);
inline constexpr TFEntityClassDescriptor fSpriteBatchRenderStateBlockDescriptor = fDescribeDerivedRenderStateBlock(
    "SpriteBatchRenderStateBlock", FENTCLASS_SPRITEBATCHRENDERSTATEBLOCK, &render_state_rows::kSpriteBatch);
inline constexpr TFEntityClassDescriptor fOverlayRenderStateBlockDescriptor = fDescribeDerivedRenderStateBlock(
    "OverlayRenderStateBlock", FENTCLASS_OVERLAYRENDERSTATEBLOCK, &render_state_rows::kOverlay);
inline constexpr TFEntityClassDescriptor fShadowDecalSystemRSBDescriptor = fDescribeDerivedRenderStateBlock(
    "Shadow Decal System RSB", FENTCLASS_SHADOWDECALSYSTEMRSB, &render_state_rows::kShadowDecal);

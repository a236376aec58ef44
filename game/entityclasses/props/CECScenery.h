// The scenery classes, each a prop base with values of its own: "Scenic"
// (id 282, a prop-base record under its signature), "Landscape" (201: the
// ground's collision kind and layer), "Foliage" (54: its stiffness in the
// wind) and "Sky Dome" (152: five layers of twelve values, then the dome's
// effect and group passes and its lighting).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPropBase.h"

constexpr EFEntityClassId FENTCLASS_SCENIC = 282;
constexpr EFEntityClassId FENTCLASS_SKYDOME = 152;
constexpr EFEntityClassId FENTCLASS_LANDSCAPE = 201;
constexpr EFEntityClassId FENTCLASS_FOLIAGE = 54;

constexpr int SKYDOME_LAYERS = 5;
constexpr int SKYDOME_LAYER_VALUES = 12;
constexpr float SKYDOME_LIGHTNING_DARKEN_FACTOR = 0.2f;

struct TECLandscapeParameters {
  TECPropBaseParameters prop;
  int32_t landscapeCollisionKind;  // 1: the landscape's own group; else the ground's
  uint8_t landscapeSecondLayer;    // the default foreground layer becomes -18 when set, -19 when not
};

struct TECFoliageParameters {
  TECPropBaseParameters prop;
  float foliageStiffness;
};

struct TECSkyLayer {
  uint32_t layerSkyBox;  // the sky mesh's name CRC; 0: no layer
  uint32_t layerSkyBoxWord;
  int32_t layerDeploy;  // read by nothing
  float layerSpinRate;  // degrees a second about the vertical
  float layerCameraYawFollow;
  float layerScrollU;  // a second
  float layerScrollV;
  uint8_t layerAlphaOnly;
  uint8_t layerSpecialBlend;
  float layerTiltX;  // degrees
  float layerTiltZ;
  int32_t layerBlendMode;
  uint8_t layerLightningDarken;
};

struct TECSkyDomeParameters {
  TECPropBaseParameters prop;
  TECSkyLayer layers[SKYDOME_LAYERS];
  TFNodeValue skyEffectNode;
  uint8_t effectMidgroundLayer;  // drawn before layer (value - 1); 0 never
  uint8_t effectForegroundLayer;
  TFNodeValue skyGroupNode;
  uint8_t groupLayer;
  uint8_t skyAmbient[4];  // red, green, blue, alpha
};

inline constexpr TFValueDescriptor fLandscapeValues[] = {
    fValueInt(offsetof(TECLandscapeParameters, landscapeCollisionKind), 4, 0, FBLEND_KEEP),
    prop_rows::byteValue(offsetof(TECLandscapeParameters, landscapeSecondLayer), 0),
};
inline constexpr TFValueDescriptor fFoliageValues[] = {
    fValueFloat(offsetof(TECFoliageParameters, foliageStiffness), 2.0f),
};

namespace prop_rows {
constexpr int kSkyDomeValues = SKYDOME_LAYERS * SKYDOME_LAYER_VALUES + 9;
constexpr std::array<TFValueDescriptor, kSkyDomeValues> skyDomeRows() {
  std::array<TFValueDescriptor, kSkyDomeValues> rows{};
  int r = 0;
  for (int n = 0; n < SKYDOME_LAYERS; ++n) {
    const size_t base = offsetof(TECSkyDomeParameters, layers) + size_t(n) * sizeof(TECSkyLayer);
    auto at = [&](size_t field) { return base + field; };
    rows[r++] = fValueCrcWord(at(offsetof(TECSkyLayer, layerSkyBox)), 0);
    rows[r++] = fValueInt(at(offsetof(TECSkyLayer, layerDeploy)), 4, 4, FBLEND_KEEP);
    rows[r++] = fValueFloat(at(offsetof(TECSkyLayer, layerSpinRate)), 0.0f);
    rows[r++] = fValueFloat(at(offsetof(TECSkyLayer, layerCameraYawFollow)), 0.0f);
    rows[r++] = fValueFloat(at(offsetof(TECSkyLayer, layerScrollU)), 0.0f);
    rows[r++] = fValueFloat(at(offsetof(TECSkyLayer, layerScrollV)), 0.0f);
    rows[r++] = byteValue(at(offsetof(TECSkyLayer, layerAlphaOnly)), 0);
    rows[r++] = byteValue(at(offsetof(TECSkyLayer, layerSpecialBlend)), 0);
    rows[r++] = fValueFloat(at(offsetof(TECSkyLayer, layerTiltX)), 0.0f);
    rows[r++] = fValueFloat(at(offsetof(TECSkyLayer, layerTiltZ)), 0.0f);
    rows[r++] = fValueInt(at(offsetof(TECSkyLayer, layerBlendMode)), 4, 0, FBLEND_KEEP);
    rows[r++] = byteValue(at(offsetof(TECSkyLayer, layerLightningDarken)), 0);
  }
  using D = TECSkyDomeParameters;
  rows[r++] = fValueNode(offsetof(D, skyEffectNode));
  rows[r++] = byteValue(offsetof(D, effectMidgroundLayer), 2, FBLEND_LERP);
  rows[r++] = byteValue(offsetof(D, effectForegroundLayer), 2, FBLEND_LERP);
  rows[r++] = fValueNode(offsetof(D, skyGroupNode));
  rows[r++] = byteValue(offsetof(D, groupLayer), 1, FBLEND_LERP);
  for (int c = 0; c < 4; ++c) rows[r++] = byteValue(offsetof(D, skyAmbient) + size_t(c), c < 3 ? 127 : 255, FBLEND_LERP);
  return rows;
}
}  // namespace prop_rows
inline constexpr std::array<TFValueDescriptor, prop_rows::kSkyDomeValues> fSkyDomeValues = prop_rows::skyDomeRows();

inline constexpr TFEntityClassDescriptor fScenicDescriptor = fDescribeEntityClass(
    "Scenic", FENTCLASS_SCENIC, &fPropBaseDescriptor, "CPropScenic", 0x03692348u,
    TFValueLayout{nullptr, 0, sizeof(TECPropBaseParameters)}, sizeof(TECPropBaseParameters));
inline constexpr TFEntityClassDescriptor fLandscapeDescriptor = fDescribeEntityClass(
    "Landscape", FENTCLASS_LANDSCAPE, &fPropBaseDescriptor, "CPropLandscape", 0x3223CFBFu,
    TFValueLayout{fLandscapeValues, 2, sizeof(TECLandscapeParameters)}, sizeof(TECLandscapeParameters));
inline constexpr TFEntityClassDescriptor fFoliageDescriptor = fDescribeEntityClass(
    "Foliage", FENTCLASS_FOLIAGE, &fPropBaseDescriptor, "CPropFoliage", 0xBEFFA57Cu,
    TFValueLayout{fFoliageValues, 1, sizeof(TECFoliageParameters)}, sizeof(TECFoliageParameters));
inline constexpr TFEntityClassDescriptor fSkyDomeDescriptor = fDescribeEntityClass(
    "Sky Dome", FENTCLASS_SKYDOME, &fPropBaseDescriptor, "CPropSkyDome", 0xD350956Bu,
    TFValueLayout{fSkyDomeValues.data(), prop_rows::kSkyDomeValues, sizeof(TECSkyDomeParameters)},
    sizeof(TECSkyDomeParameters));

/// The landscape values of a class of id 201, or null.
TECLandscapeParameters* fLandscapeSettings(CFEntityClass* c);
/// The foliage values of a class of id 54, or null.
TECFoliageParameters* fFoliageSettings(CFEntityClass* c);
/// The sky-dome values of a class of id 152, or null.
TECSkyDomeParameters* fSkyDomeSettings(CFEntityClass* c);

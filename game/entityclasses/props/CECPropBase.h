// The roots of every prop's parameter block: "Prop Base" (id 64), the values
// every game prop shares (layers, outline, environment map, scroll, bounce,
// fades, alpha edge, costume), and "Game Object" (id 334), which adds the
// shadow and the progress record. Later prop classes put their rows after
// these, parents first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

constexpr EFEntityClassId FENTCLASS_PROPBASE = 64;
constexpr EFEntityClassId FENTCLASS_GAMEOBJECT = 334;

struct TECPropBaseParameters {
  int32_t renderLayerSet;
  float outlineThickness;
  uint8_t outlineScalesWithDistance;
  uint8_t alphaOnly;
  float textureScrollSpeedU;
  float textureScrollSpeedV;
  int32_t envMapBlend;
  uint8_t envMapEnabled;
  int32_t envMapKind;
  float envMapRotationScale;
  float envMapAnimSpeed;
  uint8_t ambientColour[4];  // red, green, blue, alpha
  TFTextureClientValue envMapTexture;
  int32_t envMapTextureDeploy;
  uint8_t bouncy;
  float bounceBoost;
  uint32_t crcValue20;
  uint32_t bounceSound;
  float maxBounceSpeed;
  uint8_t fadeWhenBlockingCamera;
  uint8_t fadeByCameraDistance;
  uint8_t fadeWhenCameraFar;
  float cameraFadeDistance;
  float opacity;
  uint8_t alphaEdge;
  uint8_t edgeAlpha;
  uint8_t edgeAlphaPulse;
  uint8_t facingAlpha;
  uint8_t facingAlphaPulse;
  float alphaEdgePulseTime;
  uint8_t depthOnlyFirstPass;
  uint8_t secondaryImpactEffect;
  uint32_t crcValue36;
  uint32_t focusNode;  // a node of the prop's own actor
  TFNodeValue nodeValue38;
  int32_t costume;  // a row of the main character's loader table; 0 none
};

struct TECGameObjectParameters {
  TECPropBaseParameters prop;
  int32_t shadowKind;
  float shadowScale;
  float shadowRayLength;
  uint8_t useOwnDecalSystem;
  TFNodeValue decalSystemNode;
  uint8_t tracksProgress;
  int32_t progressType;
};

CFEntityClass* EntityClassFactory_PropBase();
CFEntityClass* EntityClassFactory_GameObject();

namespace prop_rows {
using P = TECPropBaseParameters;
using G = TECGameObjectParameters;
/// An int kept in one unsigned byte (flags, colour channels, alphas).
constexpr TFValueDescriptor byteValue(size_t offset, int32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueUInt(offset, 1, uint32_t(value), blend);
}
constexpr size_t kColour = offsetof(P, ambientColour);
}  // namespace prop_rows

inline constexpr TFValueDescriptor fPropBaseValues[] = {
    fValueInt(offsetof(prop_rows::P, renderLayerSet), 4, -1, FBLEND_KEEP),
    fValueFloat(offsetof(prop_rows::P, outlineThickness), 0.0f),
    prop_rows::byteValue(offsetof(prop_rows::P, outlineScalesWithDistance), 1),
    prop_rows::byteValue(offsetof(prop_rows::P, alphaOnly), 0),
    fValueFloat(offsetof(prop_rows::P, textureScrollSpeedU), 0.0f),
    fValueFloat(offsetof(prop_rows::P, textureScrollSpeedV), 0.0f),
    fValueInt(offsetof(prop_rows::P, envMapBlend), 4, 0, FBLEND_KEEP),
    prop_rows::byteValue(offsetof(prop_rows::P, envMapEnabled), 0, FBLEND_LERP),
    fValueInt(offsetof(prop_rows::P, envMapKind), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(prop_rows::P, envMapRotationScale), 1.0f),
    fValueFloat(offsetof(prop_rows::P, envMapAnimSpeed), 0.0f),
    prop_rows::byteValue(prop_rows::kColour + 0, 127, FBLEND_LERP),
    prop_rows::byteValue(prop_rows::kColour + 1, 127, FBLEND_LERP),
    prop_rows::byteValue(prop_rows::kColour + 2, 127, FBLEND_LERP),
    prop_rows::byteValue(prop_rows::kColour + 3, 255, FBLEND_LERP),
    fValueTextureClient(offsetof(prop_rows::P, envMapTexture), offsetof(prop_rows::P, envMapTextureDeploy)),
    fValueInt(offsetof(prop_rows::P, envMapTextureDeploy), 4, 4, FBLEND_KEEP),
    prop_rows::byteValue(offsetof(prop_rows::P, bouncy), 0),
    fValueFloat(offsetof(prop_rows::P, bounceBoost), 50.0f),
    fValueHex8(offsetof(prop_rows::P, crcValue20), 0, FBLEND_KEEP),
    fValueHex8(offsetof(prop_rows::P, bounceSound), 0, FBLEND_KEEP),
    fValueFloat(offsetof(prop_rows::P, maxBounceSpeed), 1000.0f),
    prop_rows::byteValue(offsetof(prop_rows::P, fadeWhenBlockingCamera), 0),
    prop_rows::byteValue(offsetof(prop_rows::P, fadeByCameraDistance), 0),
    prop_rows::byteValue(offsetof(prop_rows::P, fadeWhenCameraFar), 0),
    fValueFloat(offsetof(prop_rows::P, cameraFadeDistance), 100.0f),
    fValueFloat(offsetof(prop_rows::P, opacity), 1.0f),
    prop_rows::byteValue(offsetof(prop_rows::P, alphaEdge), 0),
    prop_rows::byteValue(offsetof(prop_rows::P, edgeAlpha), 0, FBLEND_LERP),
    prop_rows::byteValue(offsetof(prop_rows::P, edgeAlphaPulse), 0, FBLEND_LERP),
    prop_rows::byteValue(offsetof(prop_rows::P, facingAlpha), 127, FBLEND_LERP),
    prop_rows::byteValue(offsetof(prop_rows::P, facingAlphaPulse), 127, FBLEND_LERP),
    fValueFloat(offsetof(prop_rows::P, alphaEdgePulseTime), 0.0f),
    prop_rows::byteValue(offsetof(prop_rows::P, depthOnlyFirstPass), 0),
    prop_rows::byteValue(offsetof(prop_rows::P, secondaryImpactEffect), 0),
    fValueHex8(offsetof(prop_rows::P, crcValue36), 0, FBLEND_KEEP),
    fValueHex8(offsetof(prop_rows::P, focusNode), 0, FBLEND_KEEP),
    fValueNode(offsetof(prop_rows::P, nodeValue38)),
    fValueInt(offsetof(prop_rows::P, costume), 4, 0, FBLEND_KEEP),
};
static_assert(sizeof fPropBaseValues / sizeof fPropBaseValues[0] == 39, "a prop base has 39 values");

inline constexpr TFValueDescriptor fGameObjectValues[] = {
    fValueInt(offsetof(prop_rows::G, shadowKind), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(prop_rows::G, shadowScale), 1.0f),
    fValueFloat(offsetof(prop_rows::G, shadowRayLength), 400.0f),
    prop_rows::byteValue(offsetof(prop_rows::G, useOwnDecalSystem), 0),
    fValueNode(offsetof(prop_rows::G, decalSystemNode)),
    prop_rows::byteValue(offsetof(prop_rows::G, tracksProgress), 0),
    fValueInt(offsetof(prop_rows::G, progressType), 4, 0, FBLEND_KEEP),
};
static_assert(sizeof fGameObjectValues / sizeof fGameObjectValues[0] == 7, "a game object adds 7 values");

inline constexpr TFEntityClassDescriptor fPropBaseDescriptor = fDescribeEntityClass(
    "Prop Base", FENTCLASS_PROPBASE, nullptr, "CPropBase", 0x03692348u,
    TFValueLayout{fPropBaseValues, 39, sizeof(TECPropBaseParameters)}, sizeof(TECPropBaseParameters), nullptr,
    EntityClassFactory_PropBase);
inline constexpr TFEntityClassDescriptor fGameObjectDescriptor = fDescribeEntityClass(
    "Game Object", FENTCLASS_GAMEOBJECT, &fPropBaseDescriptor, "CPropGameObject", 0xA2F1A457u,
    TFValueLayout{fGameObjectValues, 7, sizeof(TECGameObjectParameters)}, sizeof(TECGameObjectParameters), nullptr,
    EntityClassFactory_GameObject);

/// The prop-base values of a class of id 64 or one derived from it; null for any other class. Inline: the kind
/// test of props runs per node per frame.
inline TECPropBaseParameters* fPropBaseSettings(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_PROPBASE && !c->HasParentClass(FENTCLASS_PROPBASE))) return nullptr;
  return reinterpret_cast<TECPropBaseParameters*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
/// The game-object values of a class of id 334 or one derived from it; null for any other class.
TECGameObjectParameters* fGameObjectSettings(CFEntityClass* c);

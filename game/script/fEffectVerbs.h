// The game's effect verbs built so far: starting a pooled effect, fading a
// spline tube and choosing its textures. Their rows
// join the engine's in the game's tables (fWorldTables.cpp).
#pragma once
#include <cstddef>

#include "world/fEngineVerbs.h"
#include "world/values_reader.h"

struct TFStartPooledEffect {
  TFNodeValue templateNode;  // named to the pools by its name CRC
  TFNodeValue attachTo;      // none: the offset is a world position
  int8_t useAttachRotation;
  float offset[4];           // the fourth 1.0
  int8_t positionRelative;
  int8_t rotationRelative;
};
inline constexpr TFValueDescriptor fStartPooledEffectValues[] = {
    fValueNode(offsetof(TFStartPooledEffect, templateNode)),
    fValueNode(offsetof(TFStartPooledEffect, attachTo)),
    fValueInt(offsetof(TFStartPooledEffect, useAttachRotation), 1, 0),
    fValueVector3(offsetof(TFStartPooledEffect, offset), 0.0f),
    fValueInt(offsetof(TFStartPooledEffect, positionRelative), 1, 0),
    fValueInt(offsetof(TFStartPooledEffect, rotationRelative), 1, 0),
};
inline constexpr TFValueLayout StartPooledEffectLayout =
    fCompiledValueLayout<fStartPooledEffectValues, TFStartPooledEffect>();

/// "Start Pooled Effect": a free instance of the template's pool, from the first listed pool manager that has
/// one, at the offset from attachTo (with its rotation when asked, moved under it) or at the offset in the world.
/// Nothing without a template or when every instance is busy.
FENGINE_ACTION(StartPooledEffect, "Start Pooled Effect", StartPooledEffect, 0xD85DCFE5u)

struct TFSetSplineTubeEffectAlpha {
  TFNodeValue tube;
  float alpha;
  float seconds;  // 0: at once
};
inline constexpr TFValueDescriptor fSetSplineTubeEffectAlphaValues[] = {
    fValueNode(offsetof(TFSetSplineTubeEffectAlpha, tube)),
    fValueFloat(offsetof(TFSetSplineTubeEffectAlpha, alpha), 0.0f),
    fValueFloat(offsetof(TFSetSplineTubeEffectAlpha, seconds), 0.0f),
};
inline constexpr TFValueLayout SetSplineTubeEffectAlphaLayout =
    fCompiledValueLayout<fSetSplineTubeEffectAlphaValues, TFSetSplineTubeEffectAlpha>();

struct TFSetSplineTubeEffectTexture {
  TFNodeValue tube;
  uint8_t texture1;  // 0 switches the layer off, 1 to 5 (or more) pick textures 1 to 5
  uint8_t texture2;
};
inline constexpr TFValueDescriptor fSetSplineTubeEffectTextureValues[] = {
    fValueNode(offsetof(TFSetSplineTubeEffectTexture, tube)),
    fValueUInt(offsetof(TFSetSplineTubeEffectTexture, texture1), 1, 0),
    fValueUInt(offsetof(TFSetSplineTubeEffectTexture, texture2), 1, 0),
};
inline constexpr TFValueLayout SetSplineTubeEffectTextureLayout =
    fCompiledValueLayout<fSetSplineTubeEffectTextureValues, TFSetSplineTubeEffectTexture>();

/// "SetSplineTubeEffectAlpha": the tube fades to alpha over the seconds (at once for 0). A node that is not a
/// spline tube is logged and left alone.
FENGINE_ACTION(SetSplineTubeEffectAlpha, "SetSplineTubeEffectAlpha", SetSplineTubeEffectAlpha, 0xA0563153u)
/// "SetSplineTubeEffectTexture": the tube's layers show textures texture1 and texture2 (0 none).
FENGINE_ACTION(SetSplineTubeEffectTexture, "SetSplineTubeEffectTexture", SetSplineTubeEffectTexture, 0x312955B4u)

inline constexpr TFSimpleVerbRow fEffectActionRows[] = {
    fVerbRow("Start Pooled Effect", StartPooledEffect, PbfStartPooledEffect),
    fVerbRow("SetSplineTubeEffectAlpha", SetSplineTubeEffectAlpha, PbfSetSplineTubeEffectAlpha),
    fVerbRow("SetSplineTubeEffectTexture", SetSplineTubeEffectTexture, PbfSetSplineTubeEffectTexture),
};

// The game's effect verbs built so far: starting a pooled effect. Their rows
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

inline constexpr TFSimpleVerbRow fEffectActionRows[] = {
    fVerbRow("Start Pooled Effect", StartPooledEffect, PbfStartPooledEffect),
};

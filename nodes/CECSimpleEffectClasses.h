// The entity classes of the simpler effect nodes: the single trail (36), the
// electricity bolt (38) and the sparks (51). Each reads its record through
// value rows, registers its texture, and mends values its node cannot use as
// they are read, with a log line. A node asks for its values through the
// accessors below, which give the class defaults for a class of any other
// kind (or none).
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_DEFAULTSINGLETRAILEFFECT = 36;
constexpr EFEntityClassId FENTCLASS_DEFAULTSINGLEELECTRICITYEFFECT = 38;
constexpr EFEntityClassId FENTCLASS_DEFAULTSPARKEFFECT = 51;

struct TECDefaultSingleTrailEffectParameters {
  uint8_t colour[4];  // R, G, B, A on the engine's 0-127 scale
  TFResourceValue texture;  // and its deploy location
  float textureAcross;  // u of the ribbon's far edge
  float textureAlong;   // share of v the whole ring spans
  int32_t blendMode;    // 4 draws without blending
  float startWidth;
  float widthGrowth;    // per second
  float pointInterval;  // seconds; kept above 0
  float pointLifetime;  // seconds
  float fadeOutTime;    // seconds
  float acceleration[4];    // per second squared; the fourth 1.0
  float randomVelocity[4];  // largest start speed per axis; the fourth 1.0
  uint8_t inheritVelocity;
};

struct TECDefaultSingleElectricityEffectParameters {
  uint8_t colour[4];
  int32_t pointCount;  // ends included; at least 2
  TFResourceValue texture;  // and its deploy location
  int32_t blendMode;
  float startWidth;
  float middleWidth;
  float endWidth;
  float waveCount;      // turns of the spiral from start to end
  float waveAmplitude;  // spiral radius; 0 none
  float wavePeriod;     // seconds for one turn about the bolt
  float jitter;         // largest random offset per axis and frame
  uint8_t flag;         // kept; nothing reads it
  TFNodeValue startNode;
  TFNodeValue endNode;
};

struct TECDefaultSparkEffectParameters {
  int32_t maxSparks;       // at least 0
  int32_t pointsPerSpark;  // screen positions kept per spark; 3 to 127
  TFResourceValue texture;  // and its deploy location
  uint8_t colour[4];
  int32_t blendMode;
  float emitInterval;  // seconds between bursts; kept above 0
  int32_t sparksPerEmission;
  float speed;
  float speedRandom;
  float gravity[4];  // per second squared; the fourth 1.0 once read
  float lifetime;
  float lifetimeRandom;
  float width;        // streak width in world units
  float widthRandom;  // drawn once per slot
  uint8_t simulated;  // the rigid-body world moves the sparks
  uint8_t evenSpread;
  float spreadAngleX;  // degrees
  float spreadAngleY;
  float minStartDistance;
  float maxStartDistance;
  uint8_t inheritVelocity;
  float drag;         // velocity share lost per second
  float fadeOutTime;  // seconds
};

extern const TFEntityClassHooks fSingleTrailEffectHooks;
extern const TFEntityClassHooks fSingleElectricityEffectHooks;
extern const TFEntityClassHooks fSparkEffectHooks;

namespace effect_class_detail {
constexpr TFValueDescriptor keep(TFValueDescriptor v) {
  v.blend = FBLEND_KEEP;
  return v;
}
constexpr TFValueDescriptor colourByte(size_t offset, int k, int value) {
  return fValueUInt(offset + size_t(k), 1, uint32_t(value));
}
constexpr TFValueDescriptor texture(size_t offset) {
  return fValueResource(offset, FRESCLIENT_TEXTURE);
}
}  // namespace effect_class_detail

#define EFFECT_CLASS_COLOUR(T, r, g, b, a)                                                      \
  effect_class_detail::colourByte(offsetof(T, colour), 0, r),                                   \
      effect_class_detail::colourByte(offsetof(T, colour), 1, g),                               \
      effect_class_detail::colourByte(offsetof(T, colour), 2, b),                               \
      effect_class_detail::colourByte(offsetof(T, colour), 3, a)

inline constexpr TFValueDescriptor fSingleTrailEffectValues[] = {
    EFFECT_CLASS_COLOUR(TECDefaultSingleTrailEffectParameters, 127, 127, 127, 127),
    effect_class_detail::texture(offsetof(TECDefaultSingleTrailEffectParameters, texture)),
    fValueFloat(offsetof(TECDefaultSingleTrailEffectParameters, textureAcross), 1.0f),
    fValueFloat(offsetof(TECDefaultSingleTrailEffectParameters, textureAlong), 1.0f),
    fValueInt(offsetof(TECDefaultSingleTrailEffectParameters, blendMode), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECDefaultSingleTrailEffectParameters, startWidth), 30.0f),
    fValueFloat(offsetof(TECDefaultSingleTrailEffectParameters, widthGrowth), 0.0f),
    fValueFloat(offsetof(TECDefaultSingleTrailEffectParameters, pointInterval), 0.1f),
    fValueFloat(offsetof(TECDefaultSingleTrailEffectParameters, pointLifetime), 3.0f),
    fValueFloat(offsetof(TECDefaultSingleTrailEffectParameters, fadeOutTime), 1.0f),
    fValueVector3(offsetof(TECDefaultSingleTrailEffectParameters, acceleration), 0.0f),
    fValueVector3(offsetof(TECDefaultSingleTrailEffectParameters, randomVelocity), 0.0f),
    fValueUInt(offsetof(TECDefaultSingleTrailEffectParameters, inheritVelocity), 1, 0, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor fSingleElectricityEffectValues[] = {
    EFFECT_CLASS_COLOUR(TECDefaultSingleElectricityEffectParameters, 127, 127, 127, 127),
    fValueInt(offsetof(TECDefaultSingleElectricityEffectParameters, pointCount), 4, 5),
    effect_class_detail::texture(offsetof(TECDefaultSingleElectricityEffectParameters, texture)),
    fValueInt(offsetof(TECDefaultSingleElectricityEffectParameters, blendMode), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECDefaultSingleElectricityEffectParameters, startWidth), 20.0f),
    fValueFloat(offsetof(TECDefaultSingleElectricityEffectParameters, middleWidth), 20.0f),
    fValueFloat(offsetof(TECDefaultSingleElectricityEffectParameters, endWidth), 20.0f),
    fValueFloat(offsetof(TECDefaultSingleElectricityEffectParameters, waveCount), 2.0f),
    fValueFloat(offsetof(TECDefaultSingleElectricityEffectParameters, waveAmplitude), 50.0f),
    fValueFloat(offsetof(TECDefaultSingleElectricityEffectParameters, wavePeriod), 3.0f),
    fValueFloat(offsetof(TECDefaultSingleElectricityEffectParameters, jitter), 5.0f),
    fValueUInt(offsetof(TECDefaultSingleElectricityEffectParameters, flag), 1, 0, FBLEND_KEEP),
    effect_class_detail::keep(fValueNode(offsetof(TECDefaultSingleElectricityEffectParameters, startNode))),
    effect_class_detail::keep(fValueNode(offsetof(TECDefaultSingleElectricityEffectParameters, endNode))),
};
inline constexpr TFValueDescriptor fSparkEffectValues[] = {
    fValueInt(offsetof(TECDefaultSparkEffectParameters, maxSparks), 4, 50),
    fValueInt(offsetof(TECDefaultSparkEffectParameters, pointsPerSpark), 4, 10),
    effect_class_detail::texture(offsetof(TECDefaultSparkEffectParameters, texture)),
    EFFECT_CLASS_COLOUR(TECDefaultSparkEffectParameters, 128, 128, 128, 255),
    fValueInt(offsetof(TECDefaultSparkEffectParameters, blendMode), 4, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, emitInterval), 0.2f),
    fValueInt(offsetof(TECDefaultSparkEffectParameters, sparksPerEmission), 4, 1),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, speed), 250.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, speedRandom), 250.0f),
    // Three rows, as the axes' defaults differ; the parse hook sets the fourth 1.0.
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, gravity) + 0, 0.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, gravity) + 4, -980.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, gravity) + 8, 0.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, lifetime), 1.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, lifetimeRandom), 1.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, width), 20.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, widthRandom), 20.0f),
    fValueUInt(offsetof(TECDefaultSparkEffectParameters, simulated), 1, 0, FBLEND_KEEP),
    fValueUInt(offsetof(TECDefaultSparkEffectParameters, evenSpread), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, spreadAngleX), 0.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, spreadAngleY), 0.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, minStartDistance), 0.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, maxStartDistance), 0.0f),
    fValueUInt(offsetof(TECDefaultSparkEffectParameters, inheritVelocity), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, drag), 0.0f),
    fValueFloat(offsetof(TECDefaultSparkEffectParameters, fadeOutTime), 0.3f),
};
#undef EFFECT_CLASS_COLOUR

inline constexpr TFEntityClassDescriptor fDefaultSingleTrailEffectDescriptor = fDescribeEntityClass(
    "DefaultSingleTrailEffect", FENTCLASS_DEFAULTSINGLETRAILEFFECT, nullptr, "CFWorldNodeSingleTrailEffect",
    0x16555213u,
    fCompiledValueLayout<fSingleTrailEffectValues, TECDefaultSingleTrailEffectParameters>(),
    sizeof(TECDefaultSingleTrailEffectParameters), &fSingleTrailEffectHooks);
inline constexpr TFEntityClassDescriptor fDefaultSingleElectricityEffectDescriptor = fDescribeEntityClass(
    "DefaultSingleElectricityEffect", FENTCLASS_DEFAULTSINGLEELECTRICITYEFFECT, nullptr,
    "CFWorldNodeElectricityEffect", 0xA9066361u,
    fCompiledValueLayout<fSingleElectricityEffectValues, TECDefaultSingleElectricityEffectParameters>(),
    sizeof(TECDefaultSingleElectricityEffectParameters), &fSingleElectricityEffectHooks);
inline constexpr TFEntityClassDescriptor fDefaultSparkEffectDescriptor = fDescribeEntityClass(
    "DefaultSparkEffect", FENTCLASS_DEFAULTSPARKEFFECT, nullptr, "CFWorldNodeSparkEffect", 0xAAD2BCD2u,
    fCompiledValueLayout<fSparkEffectValues, TECDefaultSparkEffectParameters>(),
    sizeof(TECDefaultSparkEffectParameters), &fSparkEffectHooks);

// The least and largest values the nodes take.
constexpr float FEFFECT_MININTERVAL = 0.001f;  // seconds between trail points or spark bursts
constexpr int FSPARK_MINHISTORY = 3;
constexpr int FSPARK_MAXHISTORY = 127;  // the tail index is a signed byte

/// The values of a class of that id or derived from it, else the class defaults (which name no nodes).
const TECDefaultSingleTrailEffectParameters& fSingleTrailEffectParameters(CFEntityClass* entityClass);
const TECDefaultSingleElectricityEffectParameters& fSingleElectricityEffectParameters(CFEntityClass* entityClass);
const TECDefaultSparkEffectParameters& fSparkEffectParameters(CFEntityClass* entityClass);

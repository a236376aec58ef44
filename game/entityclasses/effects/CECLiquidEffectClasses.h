// The liquid effects' parameters: "Drip Effect" (164) for CFxDrip, "Plume
// Effect" (77) for CFxPlume, "Gloop Stream Effect" (221) for CFxGloopStream
// and "Goo Surface Effect" (224) for CFxGooSurface. Each shares one texture
// by the look-up-then-share rule; the nodes copy their counts and sizes at
// their fix-up and read the rest each time they use it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_DRIPEFFECT = 164;
constexpr EFEntityClassId FENTCLASS_PLUMEEFFECT = 77;
constexpr EFEntityClassId FENTCLASS_GLOOPSTREAMEFFECT = 221;
constexpr EFEntityClassId FENTCLASS_GOOSURFACEEFFECT = 224;

struct TECDripEffectParameters {
  TFNodeValue splashTemplate;  // a particle system copied once and replayed at each landing
  TFResourceValue texture;     // and its deploy location
  float dropSize;              // half size of a formed drop
  float minWait;               // seconds
  float maxWait;
  float gravity;               // units per second squared; negative falls
  uint8_t sourcesPerPoint;
  uint8_t sourcesPerBox;       // 0: from the box's area and the density
  float density;               // sources per 1,000,000 square units
  int32_t blendMode;           // render state 10
  TFNodeValue decalSystem;     // receives a decal at each landing
  float formingTime;           // seconds a drop hangs and grows
};

struct TECPlumeEffectParameters {
  TFResourceValue texture;
  uint8_t ringSize;      // puff slots
  uint8_t steps;         // curve steps per segment at close range
  uint8_t colour[4];     // red, green, blue, alpha
  float height;
  float startDepth;      // a new puff starts this far below the node
  float sway;            // reach of the control points at full height
  float horizontalJitter;
  float verticalJitter;
  float bottomHalfWidth;
  float topHalfWidth;
  float riseSpeed;       // units per second
  float scrollSpeed;     // extra texture scroll, units per second
  float repeatLength;    // units of height per texture repeat
  float widthVariation;  // 0: none
  float shrinkTime;      // seconds to sink when switched off; 0: at once
  int32_t blendMode;
  float pulseFloor;      // 1 or more: no pulse
  float pulseFrequency;  // cycles per second
};

struct TECGloopStreamEffectParameters {
  TFResourceValue texture;
  uint8_t sections;     // trajectory points at full detail
  float gravity;        // in the stream's local units
  float launchSpeed;
  float timeStep;       // per section at full detail
  TFNodeValue impacts[3];  // moved to where the stream meets the floor
  float floorDepth;     // below the node
  TFNodeValue decalSystem;  // also sets the drawing layers
  float decalInterval;  // seconds
  float slowestFlow;
  float fastestFlow;
  float flowPeriod;     // seconds
  float startWidthSlow;
  float startWidthFast;
  float growthSlow;     // width gained along the stream
  float growthFast;
  float textureLength;  // world units per repeat
  float scrollFactor;
  float secondImpactHeight;
  float animSpeed;      // given to the prop the stream is attached to
};

struct TECGooSurfaceEffectParameters {
  float cellSize;
  TFResourceValue texture;
  TFNodeValue box;       // a trigger box whose top face is the surface
  float slowestWobble;   // degrees per second
  float fastestWobble;
  float textureWobble;   // texture-coordinate radius
  float swayRadius;      // units
  float bobAmplitude;    // units
  uint8_t brightness;    // variation
  float scrollU;         // repeats per second
  float scrollV;
  float repeatsPerCell;
};

CFEntityClass* EntityClassFactory_DripEffect();
CFEntityClass* EntityClassFactory_PlumeEffect();
CFEntityClass* EntityClassFactory_GloopStreamEffect();
CFEntityClass* EntityClassFactory_GooSurfaceEffect();

namespace liquid_rows {
/// An int stored as its low byte, blended and truncated.
constexpr TFValueDescriptor byte(size_t offset, uint32_t value) { return fValueUInt(offset, 1, value); }
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc = 0) {
  TFValueDescriptor d = fValueSharedResource(offset, FRESCLIENT_TEXTURE);
  d.defaultWord = crc;
  return d;
}
constexpr TFValueDescriptor mode(size_t offset) { return fValueInt(offset, 4, 0, FBLEND_KEEP); }
}  // namespace liquid_rows

#define LQ liquid_rows
#define D(f) offsetof(TECDripEffectParameters, f)
inline constexpr TFValueDescriptor fDripEffectValues[] = {
    fValueNode(D(splashTemplate)), LQ::texture(D(texture)),     fValueFloat(D(dropSize), 20.0f),
    fValueFloat(D(minWait), 1.0f), fValueFloat(D(maxWait), 5.0f), fValueFloat(D(gravity), -1000.0f),
    LQ::byte(D(sourcesPerPoint), 1), LQ::byte(D(sourcesPerBox), 0), fValueFloat(D(density), 10.0f),
    LQ::mode(D(blendMode)),        fValueNode(D(decalSystem)),  fValueFloat(D(formingTime), 0.0f),
};
#undef D
#define P(f) offsetof(TECPlumeEffectParameters, f)
inline constexpr TFValueDescriptor fPlumeEffectValues[] = {
    LQ::texture(P(texture)),
    LQ::byte(P(ringSize), 10),
    LQ::byte(P(steps), 10),
    LQ::byte(P(colour) + 0, 255),
    LQ::byte(P(colour) + 1, 255),
    LQ::byte(P(colour) + 2, 255),
    LQ::byte(P(colour) + 3, 63),
    fValueFloat(P(height), 500.0f),
    fValueFloat(P(startDepth), 180.0f),
    fValueFloat(P(sway), 200.0f),
    fValueFloat(P(horizontalJitter), 1.0f),
    fValueFloat(P(verticalJitter), 0.5f),
    fValueFloat(P(bottomHalfWidth), 0.0f),
    fValueFloat(P(topHalfWidth), 40.0f),
    fValueFloat(P(riseSpeed), 100.0f),
    fValueFloat(P(scrollSpeed), 100.0f),
    fValueFloat(P(repeatLength), 100.0f),
    fValueFloat(P(widthVariation), 0.0f),
    fValueFloat(P(shrinkTime), 5.0f),
    LQ::mode(P(blendMode)),
    fValueFloat(P(pulseFloor), 1.0f),
    fValueFloat(P(pulseFrequency), 1.0f),
};
#undef P
#define G(f) offsetof(TECGloopStreamEffectParameters, f)
inline constexpr TFValueDescriptor fGloopStreamEffectValues[] = {
    LQ::texture(G(texture)),
    LQ::byte(G(sections), 20),
    fValueFloat(G(gravity), 0.25f),
    fValueFloat(G(launchSpeed), 0.0f),
    fValueFloat(G(timeStep), 1.0f),
    fValueNode(G(impacts) + 0 * sizeof(TFNodeValue), 0x4B41A9B4u),
    fValueNode(G(impacts) + 1 * sizeof(TFNodeValue)),
    fValueNode(G(impacts) + 2 * sizeof(TFNodeValue)),
    fValueFloat(G(floorDepth), 100.0f),
    fValueNode(G(decalSystem)),
    fValueFloat(G(decalInterval), 0.2f),
    fValueFloat(G(slowestFlow), 10.0f),
    fValueFloat(G(fastestFlow), 30.0f),
    fValueFloat(G(flowPeriod), 5.0f),
    fValueFloat(G(startWidthSlow), 5.0f),
    fValueFloat(G(startWidthFast), 5.0f),
    fValueFloat(G(growthSlow), 10.0f),
    fValueFloat(G(growthFast), 30.0f),
    fValueFloat(G(textureLength), 200.0f),
    fValueFloat(G(scrollFactor), 1.0f),
    fValueFloat(G(secondImpactHeight), 0.0f),
    fValueFloat(G(animSpeed), 1.0f),
};
#undef G
#define S(f) offsetof(TECGooSurfaceEffectParameters, f)
inline constexpr TFValueDescriptor fGooSurfaceEffectValues[] = {
    fValueFloat(S(cellSize), 1000.0f),
    LQ::texture(S(texture), 0xCE88C0E7u),
    fValueNode(S(box)),
    fValueFloat(S(slowestWobble), 65.0f),
    fValueFloat(S(fastestWobble), 115.0f),
    fValueFloat(S(textureWobble), 0.1f),
    fValueFloat(S(swayRadius), 10.0f),
    fValueFloat(S(bobAmplitude), 0.0f),
    LQ::byte(S(brightness), 80),
    fValueFloat(S(scrollU), 0.1f),
    fValueFloat(S(scrollV), 0.07f),
    fValueFloat(S(repeatsPerCell), 0.75f),
};
#undef S
#undef LQ

inline constexpr TFEntityClassDescriptor fDripEffectDescriptor = fDescribeEntityClass(
    "Drip Effect", FENTCLASS_DRIPEFFECT, nullptr, "CFxDrip", 0x456275FDu,
    fCompiledValueLayout<fDripEffectValues, TECDripEffectParameters>(), sizeof(TECDripEffectParameters), nullptr,
    EntityClassFactory_DripEffect);
inline constexpr TFEntityClassDescriptor fPlumeEffectDescriptor = fDescribeEntityClass(
    "Plume Effect", FENTCLASS_PLUMEEFFECT, nullptr, "CFxPlume", 0x5516D43Cu,
    fCompiledValueLayout<fPlumeEffectValues, TECPlumeEffectParameters>(), sizeof(TECPlumeEffectParameters), nullptr,
    EntityClassFactory_PlumeEffect);
inline constexpr TFEntityClassDescriptor fGloopStreamEffectDescriptor = fDescribeEntityClass(
    "Gloop Stream Effect", FENTCLASS_GLOOPSTREAMEFFECT, nullptr, "CFxGloopStream", 0x6315B651u,
    fCompiledValueLayout<fGloopStreamEffectValues, TECGloopStreamEffectParameters>(),
    sizeof(TECGloopStreamEffectParameters), nullptr, EntityClassFactory_GloopStreamEffect);
inline constexpr TFEntityClassDescriptor fGooSurfaceEffectDescriptor = fDescribeEntityClass(
    "Goo Surface Effect", FENTCLASS_GOOSURFACEEFFECT, nullptr, "CFxGooSurface", 0x0BAFB4E0u,
    fCompiledValueLayout<fGooSurfaceEffectValues, TECGooSurfaceEffectParameters>(),
    sizeof(TECGooSurfaceEffectParameters), nullptr, EntityClassFactory_GooSurfaceEffect);

/// The values of a class of that kind; the class defaults for a class of any other kind (or none).
const TECDripEffectParameters& fDripEffectParameters(CFEntityClass* entityClass);
const TECPlumeEffectParameters& fPlumeEffectParameters(CFEntityClass* entityClass);
const TECGloopStreamEffectParameters& fGloopStreamEffectParameters(CFEntityClass* entityClass);
const TECGooSurfaceEffectParameters& fGooSurfaceEffectParameters(CFEntityClass* entityClass);

// "Glow Effect" (373): the parameters of CGlowEffect, a camera-facing glow of
// spinning, orbiting, zooming texture discs, optionally masked by a ring of
// alpha discs drawn into the frame's alpha first. The node takes the disc
// counts at its first fix-up and applies the colours, spins and radius when
// the block is applied; the rest it reads each frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_GLOWEFFECT = 373;

struct TECGlowEffectParameters {
  TFResourceValue texture;  // and its deploy location
  uint8_t colour[4];        // red, green, blue of the colour discs; alpha of the alpha discs
  uint8_t secondColour[4];  // its alpha is not read
  uint8_t alternateColours;
  uint8_t doubleBrightness;
  int32_t alphaDiscs;  // 0: no alpha discs
  int32_t colourDiscs;
  float alphaSpin;   // radians per second
  float colourSpin;
  float alphaGrowth;  // progress per second; 0 for static discs
  float colourGrowth;
  float alphaScaleFactor;  // T: a growing disc's texture scale runs from 1/T to T
  float colourScaleFactor;
  float ringSpeed;    // radians per second, with an orbit radius only
  float orbitRadius;  // of the texture centre about the middle
  uint8_t forwards;
  uint8_t randomOrbit;
  uint8_t alternateSpin;
  float orbitOffset;  // of the colour discs from the ring angle
  uint8_t wedge;
  float radius;  // times the node's largest scale
  int32_t alphaThreshold;
  int32_t colourThreshold;
  float fadeIn;   // seconds
  float fadeOut;  // seconds; 0 hides at once
  float minSize;  // on screen
  float push;     // along the camera ray
  uint8_t oneShot;
  uint8_t unused36;
  float smoothing;  // of the drawn position per frame; 1 at once
  TFResourceValue secondTexture;  // registered, not drawn
  float unused40;
  uint8_t unused41[4];
  float unused45;
};

CFEntityClass* EntityClassFactory_GlowEffect();

namespace glow_rows {
using S = TECGlowEffectParameters;
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
}  // namespace glow_rows

#define GR glow_rows
inline constexpr TFValueDescriptor fGlowEffectValues[] = {
    fValueSharedResource(offsetof(GR::S, texture), FRESCLIENT_TEXTURE),
    GR::byte(offsetof(GR::S, colour) + 0, 127),
    GR::byte(offsetof(GR::S, colour) + 1, 127),
    GR::byte(offsetof(GR::S, colour) + 2, 127),
    GR::byte(offsetof(GR::S, colour) + 3, 127),
    GR::byte(offsetof(GR::S, secondColour) + 0, 127),
    GR::byte(offsetof(GR::S, secondColour) + 1, 127),
    GR::byte(offsetof(GR::S, secondColour) + 2, 127),
    GR::byte(offsetof(GR::S, secondColour) + 3, 127),
    GR::byte(offsetof(GR::S, alternateColours), 0, FBLEND_KEEP),
    GR::byte(offsetof(GR::S, doubleBrightness), 0, FBLEND_KEEP),
    fValueInt(offsetof(GR::S, alphaDiscs), 4, 1),
    fValueInt(offsetof(GR::S, colourDiscs), 4, 1),
    fValueFloat(offsetof(GR::S, alphaSpin), 0.0f),
    fValueFloat(offsetof(GR::S, colourSpin), 0.0f),
    fValueFloat(offsetof(GR::S, alphaGrowth), 0.0f),
    fValueFloat(offsetof(GR::S, colourGrowth), 0.0f),
    fValueFloat(offsetof(GR::S, alphaScaleFactor), 0.2f),
    fValueFloat(offsetof(GR::S, colourScaleFactor), 0.2f),
    fValueFloat(offsetof(GR::S, ringSpeed), 0.0f),
    fValueFloat(offsetof(GR::S, orbitRadius), 0.0f),
    GR::byte(offsetof(GR::S, forwards), 1, FBLEND_KEEP),
    GR::byte(offsetof(GR::S, randomOrbit), 0, FBLEND_KEEP),
    GR::byte(offsetof(GR::S, alternateSpin), 1, FBLEND_KEEP),
    fValueFloat(offsetof(GR::S, orbitOffset), 3.14f),
    GR::byte(offsetof(GR::S, wedge), 0, FBLEND_KEEP),
    fValueFloat(offsetof(GR::S, radius), 100.0f),
    fValueInt(offsetof(GR::S, alphaThreshold), 4, 0),
    fValueInt(offsetof(GR::S, colourThreshold), 4, 0),
    fValueFloat(offsetof(GR::S, fadeIn), 0.4f),
    fValueFloat(offsetof(GR::S, fadeOut), 0.4f),
    fValueFloat(offsetof(GR::S, minSize), 0.055f),
    fValueFloat(offsetof(GR::S, push), 0.0f),
    GR::byte(offsetof(GR::S, oneShot), 0, FBLEND_KEEP),
    GR::byte(offsetof(GR::S, unused36), 0, FBLEND_KEEP),
    fValueFloat(offsetof(GR::S, smoothing), 1.0f),
    fValueSharedResource(offsetof(GR::S, secondTexture), FRESCLIENT_TEXTURE),
    fValueFloat(offsetof(GR::S, unused40), 0.0f),
    GR::byte(offsetof(GR::S, unused41) + 0, 127),
    GR::byte(offsetof(GR::S, unused41) + 1, 127),
    GR::byte(offsetof(GR::S, unused41) + 2, 127),
    GR::byte(offsetof(GR::S, unused41) + 3, 80),
    fValueFloat(offsetof(GR::S, unused45), 60.0f),
};
#undef GR

inline constexpr TFEntityClassDescriptor fGlowEffectDescriptor = fDescribeEntityClass(
    "Glow Effect", FENTCLASS_GLOWEFFECT, nullptr, "CGlowEffect", 0x07E43CD2u,
    fCompiledValueLayout<fGlowEffectValues, TECGlowEffectParameters>(), sizeof(TECGlowEffectParameters), nullptr,
    EntityClassFactory_GlowEffect);

/// The values of a glow class; the class defaults for a class of any other kind (or none).
const TECGlowEffectParameters& fGlowEffectParameters(CFEntityClass* entityClass);

// "Explosion Effect" (227): the parameters of the one-shot explosion node
// CFxExplosion. Progress runs from 0 at detonation to 2.5; the fireball, fire
// and streak layers and the glows read their colours, textures and switches
// here each time they draw, the counts only at the node's first fix-up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_EXPLOSIONEFFECT = 227;

struct TECExplosionEffectParameters {
  float radius;  // world units at scale 1; the explosion is drawn scaled by radius / 500
  uint8_t fireOn;
  uint8_t fireColour[3];
  uint8_t fireAlpha;  // not read
  TFResourceValue fireTexture;  // and its deploy location
  uint8_t fireballOn;
  uint8_t fireballTopColour[3];
  uint8_t fireballTopAlpha;  // not read
  uint8_t fireballColour[3];
  uint8_t fireballAlpha;  // not read
  TFResourceValue fireballTexture;
  uint8_t streakersOn;
  int32_t streakerCount;  // read at the first fix-up
  TFResourceValue streakTexture;
  int32_t headStyle;   // 1 the simple sprite, else the directional one
  int32_t trailStyle;  // below 3 faces the view axis, else the camera; above 1 follows the streak
  float streakerSpeed;  // world units per unit of progress
  float streakLength;
  float streakLengthVariation;
  uint8_t shakeOn;
  float shakeAmplitude;
  float shakeDuration;  // sixtieths of a second
  float shakeFalloff;   // above 0: no shake at this distance from the camera
  uint8_t rumbleOn;
  float rumbleStrength;  // at most 1
  float rumbleDuration;  // seconds, at most 3
  uint8_t probeGround;
  float unused37;  // not read
  uint8_t groundGlowOn;
  TFResourceValue glowTexture;  // flash, glow and ground glow
  int32_t particleCount;  // read at the first fix-up
  float minApparentSize;
  uint8_t fireAlphaReference;
  float speed;  // of the progress
};

CFEntityClass* EntityClassFactory_ExplosionEffect();

namespace explosion_rows {
using S = TECExplosionEffectParameters;
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor texture(size_t offset) { return fValueResource(offset, FRESCLIENT_TEXTURE); }
}  // namespace explosion_rows

#define XR explosion_rows
inline constexpr TFValueDescriptor fExplosionEffectValues[] = {
    fValueFloat(offsetof(XR::S, radius), 500.0f),
    XR::byte(offsetof(XR::S, fireOn), 1, FBLEND_KEEP),
    XR::byte(offsetof(XR::S, fireColour) + 0, 255),
    XR::byte(offsetof(XR::S, fireColour) + 1, 255),
    XR::byte(offsetof(XR::S, fireColour) + 2, 255),
    XR::byte(offsetof(XR::S, fireAlpha), 255),
    XR::texture(offsetof(XR::S, fireTexture)),
    XR::byte(offsetof(XR::S, fireballOn), 1, FBLEND_KEEP),
    XR::byte(offsetof(XR::S, fireballTopColour) + 0, 255),
    XR::byte(offsetof(XR::S, fireballTopColour) + 1, 255),
    XR::byte(offsetof(XR::S, fireballTopColour) + 2, 255),
    XR::byte(offsetof(XR::S, fireballTopAlpha), 255),
    XR::byte(offsetof(XR::S, fireballColour) + 0, 160),
    XR::byte(offsetof(XR::S, fireballColour) + 1, 160),
    XR::byte(offsetof(XR::S, fireballColour) + 2, 160),
    XR::byte(offsetof(XR::S, fireballAlpha), 255),
    XR::texture(offsetof(XR::S, fireballTexture)),
    XR::byte(offsetof(XR::S, streakersOn), 1, FBLEND_KEEP),
    fValueInt(offsetof(XR::S, streakerCount), 4, 20),
    XR::texture(offsetof(XR::S, streakTexture)),
    fValueInt(offsetof(XR::S, headStyle), 4, 2),
    fValueInt(offsetof(XR::S, trailStyle), 4, 3),
    fValueFloat(offsetof(XR::S, streakerSpeed), 5000.0f),
    fValueFloat(offsetof(XR::S, streakLength), 600.0f),
    fValueFloat(offsetof(XR::S, streakLengthVariation), 0.6f),
    XR::byte(offsetof(XR::S, shakeOn), 1, FBLEND_KEEP),
    fValueFloat(offsetof(XR::S, shakeAmplitude), 20.0f),
    fValueFloat(offsetof(XR::S, shakeDuration), 20.0f),
    fValueFloat(offsetof(XR::S, shakeFalloff), 0.0f),
    XR::byte(offsetof(XR::S, rumbleOn), 0, FBLEND_KEEP),
    fValueFloat(offsetof(XR::S, rumbleStrength), 0.8f),
    fValueFloat(offsetof(XR::S, rumbleDuration), 0.4f),
    XR::byte(offsetof(XR::S, probeGround), 0, FBLEND_KEEP),
    fValueFloat(offsetof(XR::S, unused37), 1.8f),
    XR::byte(offsetof(XR::S, groundGlowOn), 0, FBLEND_KEEP),
    XR::texture(offsetof(XR::S, glowTexture)),
    fValueInt(offsetof(XR::S, particleCount), 4, 40),
    fValueFloat(offsetof(XR::S, minApparentSize), 0.02f),
    XR::byte(offsetof(XR::S, fireAlphaReference), 53),
    fValueFloat(offsetof(XR::S, speed), 1.0f),
};

inline constexpr TFEntityClassDescriptor fExplosionEffectDescriptor = fDescribeEntityClass(
    "Explosion Effect", FENTCLASS_EXPLOSIONEFFECT, nullptr, "CFxExplosion", 0xDD905318u,
    fCompiledValueLayout<fExplosionEffectValues, TECExplosionEffectParameters>(),
    sizeof(TECExplosionEffectParameters), nullptr, EntityClassFactory_ExplosionEffect);
#undef XR

/// The values of an explosion class; the class defaults for a class of any other kind (or none).
const TECExplosionEffectParameters& fExplosionEffectParameters(CFEntityClass* entityClass);

// "Particle Area Effect" (149): the parameters of CFxParticleArea, a fixed
// number of drifting, spinning, animating sprites kept alive in a sphere
// ahead of the camera or around the node. The node takes the count, the
// radius, the colour and the drift at its first fix-up; the rest it reads
// each frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_PARTICLEAREAEFFECT = 149;

struct TECParticleAreaEffectParameters {
  uint16_t count;
  float life;  // seconds; 0: particles live until they leave the area
  float lifeVariation;
  float halfSize;
  float halfSizeVariation;
  float randomVelocity;  // each axis of a particle's own velocity in +- this
  float towardsCamera;   // speed
  float spin;            // degrees per second
  float spinVariation;
  uint8_t randomStartAngle;
  float unused11;
  float radius;
  uint8_t colour[4];  // red, green, blue, alpha on the 0-127 scale
  uint8_t hsvVariation;  // vary hue, saturation and value instead of each channel
  uint8_t channelVariation[3];
  uint8_t unused21;
  float hsvRanges[3];  // on a 0-255 scale
  float drift[4];      // units per second; the fourth 1.0
  int32_t blendMode;
  TFResourceValue texture;  // and its deploy location
  uint8_t rows;
  uint8_t columns;
  uint8_t stayOnRow;
  float frameRate;  // frames per second; 0 for none
  float frameRateVariation;
  float rampTime;      // seconds from none to all particles; 0 at once
  float jumpDistance;  // a centre moving farther in a frame re-places the strays
  float fadeSpeed;     // alpha per second
  float ahead;         // of the centre before the camera, added to the radius
  uint8_t followCamera;
};

CFEntityClass* EntityClassFactory_ParticleAreaEffect();

namespace particle_area_rows {
using S = TECParticleAreaEffectParameters;
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
}  // namespace particle_area_rows

#define PR particle_area_rows
inline constexpr TFValueDescriptor fParticleAreaEffectValues[] = {
    fValueUInt(offsetof(PR::S, count), 2, 50),
    fValueFloat(offsetof(PR::S, life), 0.0f),
    fValueFloat(offsetof(PR::S, lifeVariation), 0.0f),
    fValueFloat(offsetof(PR::S, halfSize), 50.0f),
    fValueFloat(offsetof(PR::S, halfSizeVariation), 0.0f),
    fValueFloat(offsetof(PR::S, randomVelocity), 0.0f),
    fValueFloat(offsetof(PR::S, towardsCamera), 0.0f),
    fValueFloat(offsetof(PR::S, spin), 0.0f),
    fValueFloat(offsetof(PR::S, spinVariation), 0.0f),
    PR::byte(offsetof(PR::S, randomStartAngle), 1, FBLEND_KEEP),
    fValueFloat(offsetof(PR::S, unused11), 500.0f),
    fValueFloat(offsetof(PR::S, radius), 500.0f),
    PR::byte(offsetof(PR::S, colour) + 0, 127),
    PR::byte(offsetof(PR::S, colour) + 1, 127),
    PR::byte(offsetof(PR::S, colour) + 2, 127),
    PR::byte(offsetof(PR::S, colour) + 3, 127),
    PR::byte(offsetof(PR::S, hsvVariation), 0, FBLEND_KEEP),
    PR::byte(offsetof(PR::S, channelVariation) + 0, 0),
    PR::byte(offsetof(PR::S, channelVariation) + 1, 0),
    PR::byte(offsetof(PR::S, channelVariation) + 2, 0),
    PR::byte(offsetof(PR::S, unused21), 0),
    fValueFloat(offsetof(PR::S, hsvRanges) + 0, 0.0f),
    fValueFloat(offsetof(PR::S, hsvRanges) + 4, 0.0f),
    fValueFloat(offsetof(PR::S, hsvRanges) + 8, 0.0f),
    fValueVector3(offsetof(PR::S, drift), 0.0f),
    fValueInt(offsetof(PR::S, blendMode), 4, 0, FBLEND_KEEP),
    fValueSharedResource(offsetof(PR::S, texture), FRESCLIENT_TEXTURE),
    PR::byte(offsetof(PR::S, rows), 1),
    PR::byte(offsetof(PR::S, columns), 1),
    PR::byte(offsetof(PR::S, stayOnRow), 0, FBLEND_KEEP),
    fValueFloat(offsetof(PR::S, frameRate), 0.0f),
    fValueFloat(offsetof(PR::S, frameRateVariation), 0.0f),
    fValueFloat(offsetof(PR::S, rampTime), 1.0f),
    fValueFloat(offsetof(PR::S, jumpDistance), 100.0f),
    fValueFloat(offsetof(PR::S, fadeSpeed), 8.0f),
    fValueFloat(offsetof(PR::S, ahead), 500.0f),
    PR::byte(offsetof(PR::S, followCamera), 1, FBLEND_KEEP),
};
#undef PR

inline constexpr TFEntityClassDescriptor fParticleAreaEffectDescriptor = fDescribeEntityClass(
    "Particle Area Effect", FENTCLASS_PARTICLEAREAEFFECT, nullptr, "CFxParticleArea", 0xA5C40E98u,
    fCompiledValueLayout<fParticleAreaEffectValues, TECParticleAreaEffectParameters>(),
    sizeof(TECParticleAreaEffectParameters), nullptr, EntityClassFactory_ParticleAreaEffect);

/// The values of a particle-area class; the class defaults for a class of any other kind (or none).
const TECParticleAreaEffectParameters& fParticleAreaEffectParameters(CFEntityClass* entityClass);

// "DefaultParticleSystem" (class 9): the parameters of the sprite particle
// system node, CFWorldNodeParticleSystem. The game's own particle classes
// extend its 51 values, so their order, widths and defaults are a format.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_DEFAULTPARTICLESYSTEM = 9;

struct TECDefaultParticleSystemParameters {
  TFResourceValue texture;  // texture name CRC (0 none) and its deploy location
  uint8_t normalMapped;
  int32_t frameCount;  // atlas frames: 1, 2, 4, 8 or 16
  uint8_t frameByRate;
  float frameRate;  // atlas sequences a second in rate mode
  uint8_t randomStartFrame;
  int32_t blendMode;
  uint8_t startColour[4];  // R, G, B, A on the engine's 0-127 scale
  uint8_t endColour[4];
  int32_t maxParticles;
  uint8_t allocateWithPackage;
  float particleLife;  // seconds
  float lifeRange;
  float fadeIn;
  float fadeOut;
  float emitInterval;
  int32_t emitCount;
  float fadeNear;  // camera distances of the emission fade
  float fadeFar;
  float speed;  // units a second
  float speedRange;
  uint8_t inheritVelocity;
  float drag;
  float spreadX;  // full cone angles, degrees
  float spreadY;
  uint8_t evenSpread;
  float emitRadiusMin;
  float emitRadiusMax;
  uint8_t useAcceleration;
  float acceleration[4];  // units a second squared; the fourth 1.0
  float particleSize;     // twice the start size
  float sizeRange;
  float sizeGrowth;  // twice the base growth a second
  float startAngle;  // degrees
  float startAngleRange;
  float particleSpin;  // turns over a particle's life
  float spinRange;
  float minSpin;
  uint8_t floorBounce;
  float restitution;
  float floorHeight;
  uint8_t simulatedCollision;
};

#define PS_AT(field) offsetof(TECDefaultParticleSystemParameters, field)
inline constexpr TFValueDescriptor fDefaultParticleSystemValues[] = {
    fValueSharedResource(PS_AT(texture), FRESCLIENT_TEXTURE),
    fValueInt(PS_AT(normalMapped), 1, 0, FBLEND_KEEP),
    fValueInt(PS_AT(frameCount), 4, 1),
    fValueInt(PS_AT(frameByRate), 1, 0, FBLEND_KEEP),
    fValueFloat(PS_AT(frameRate), 30.0f),
    fValueInt(PS_AT(randomStartFrame), 1, 0, FBLEND_KEEP),
    fValueInt(PS_AT(blendMode), 4, 0, FBLEND_KEEP),
    fValueUInt(PS_AT(startColour[0]), 1, 127),
    fValueUInt(PS_AT(startColour[1]), 1, 127),
    fValueUInt(PS_AT(startColour[2]), 1, 127),
    fValueUInt(PS_AT(startColour[3]), 1, 127),
    fValueUInt(PS_AT(endColour[0]), 1, 127),
    fValueUInt(PS_AT(endColour[1]), 1, 127),
    fValueUInt(PS_AT(endColour[2]), 1, 127),
    fValueUInt(PS_AT(endColour[3]), 1, 127),
    fValueInt(PS_AT(maxParticles), 4, 50),
    fValueInt(PS_AT(allocateWithPackage), 1, 0, FBLEND_KEEP),
    fValueFloat(PS_AT(particleLife), 2.0f),
    fValueFloat(PS_AT(lifeRange), 1.0f),
    fValueFloat(PS_AT(fadeIn), 0.5f),
    fValueFloat(PS_AT(fadeOut), 0.5f),
    fValueFloat(PS_AT(emitInterval), 0.1f),
    fValueInt(PS_AT(emitCount), 4, 1),
    fValueFloat(PS_AT(fadeNear), 2000.0f),
    fValueFloat(PS_AT(fadeFar), 5000.0f),
    fValueFloat(PS_AT(speed), 100.0f),
    fValueFloat(PS_AT(speedRange), 20.0f),
    fValueInt(PS_AT(inheritVelocity), 1, 0, FBLEND_KEEP),
    fValueFloat(PS_AT(drag), 0.01f),
    fValueFloat(PS_AT(spreadX), 0.0f),
    fValueFloat(PS_AT(spreadY), 0.0f),
    fValueInt(PS_AT(evenSpread), 1, 0, FBLEND_KEEP),
    fValueFloat(PS_AT(emitRadiusMin), 0.0f),
    fValueFloat(PS_AT(emitRadiusMax), 0.0f),
    fValueInt(PS_AT(useAcceleration), 1, 1, FBLEND_KEEP),
    fValueFloat(PS_AT(acceleration[0]), 0.0f),
    fValueFloat(PS_AT(acceleration[1]), -980.0f),
    fValueFloat(PS_AT(acceleration[2]), 0.0f),
    fValueFloat(PS_AT(particleSize), 50.0f),
    fValueFloat(PS_AT(sizeRange), 20.0f),
    fValueFloat(PS_AT(sizeGrowth), 500.0f),
    fValueFloat(PS_AT(startAngle), 0.0f),
    fValueFloat(PS_AT(startAngleRange), 0.0f),
    fValueFloat(PS_AT(particleSpin), 0.0f),
    fValueFloat(PS_AT(spinRange), 1.0f),
    fValueFloat(PS_AT(minSpin), 0.0f),
    fValueInt(PS_AT(floorBounce), 1, 0, FBLEND_KEEP),
    fValueFloat(PS_AT(restitution), 1.0f),
    fValueFloat(PS_AT(floorHeight), 0.0f),
    fValueInt(PS_AT(simulatedCollision), 1, 0, FBLEND_KEEP),
};
#undef PS_AT
static_assert(sizeof fDefaultParticleSystemValues / sizeof fDefaultParticleSystemValues[0] == 50,
              "51 script values: the texture's row reads two");

/// Parse and the defaults set the acceleration's fourth component to 1.
extern const TFEntityClassHooks fDefaultParticleSystemHooks;

inline constexpr TFEntityClassDescriptor fDefaultParticleSystemDescriptor = fDescribeEntityClass(
    "DefaultParticleSystem", FENTCLASS_DEFAULTPARTICLESYSTEM, nullptr, "CFWorldNodeParticleSystem", 0xDA655BFBu,
    fCompiledValueLayout<fDefaultParticleSystemValues, TECDefaultParticleSystemParameters>(),
    sizeof(TECDefaultParticleSystemParameters), &fDefaultParticleSystemHooks);

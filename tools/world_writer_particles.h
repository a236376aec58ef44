// The world-script records of the particle systems: the "DefaultParticleSystem"
// class's 51 values by name (the class record), the trail and actor classes
// that extend it, and an "effect" node of class "CFWorldNodeParticleSystem"
// with its advanced and effect records.
#pragma once
#include <cstdint>
#include <string>

#include "tools/world_writer.h"

namespace tools {

/// The class's values in file order, at the class's defaults.
struct WorldParticleSystemClass {
  uint32_t texture = 0;  // name CRC, 0 none
  int32_t textureDeploy = 4;
  int32_t normalMapped = 0;
  int32_t frameCount = 1;
  int32_t frameByRate = 0;
  float frameRate = 30.0f;
  int32_t randomStartFrame = 0;
  int32_t blendMode = 0;
  int32_t startColour[4] = {127, 127, 127, 127};
  int32_t endColour[4] = {127, 127, 127, 127};
  int32_t maxParticles = 50;
  int32_t allocateWithPackage = 0;
  float particleLife = 2.0f, lifeRange = 1.0f;
  float fadeIn = 0.5f, fadeOut = 0.5f;
  float emitInterval = 0.1f;
  int32_t emitCount = 1;
  float fadeNear = 2000.0f, fadeFar = 5000.0f;
  float speed = 100.0f, speedRange = 20.0f;
  int32_t inheritVelocity = 0;
  float drag = 0.01f;
  float spreadX = 0.0f, spreadY = 0.0f;
  int32_t evenSpread = 0;
  float emitRadiusMin = 0.0f, emitRadiusMax = 0.0f;
  int32_t useAcceleration = 1;
  float acceleration[3] = {0.0f, -980.0f, 0.0f};
  float particleSize = 50.0f, sizeRange = 20.0f, sizeGrowth = 500.0f;
  float startAngle = 0.0f, startAngleRange = 0.0f;
  float particleSpin = 0.0f, spinRange = 1.0f, minSpin = 0.0f;
  int32_t floorBounce = 0;
  float restitution = 1.0f, floorHeight = 0.0f;
  int32_t simulatedCollision = 0;
};

/// The trail class's values: the particle system's, then its own.
struct WorldTrailParticleSystemClass {
  WorldParticleSystemClass base;
  float tailFollow = 0.1f;
  float trailWidth = 20.0f;
  uint32_t trailTexture = 0;
  int32_t trailTextureDeploy = 4;
};

/// The actor class's values: the particle system's, then its own.
struct WorldActorParticleSystemClass {
  WorldParticleSystemClass base;
  uint32_t actor = 0;  // name CRC, 0 none
  int32_t actorDeploy = 4;
};

/// The class record of those values (mode 1: a private instance, as nodes keep them).
WorldClassRecord worldParticleSystemClass(const WorldParticleSystemClass& values, int32_t mode = 1);

/// The "DefaultTrailParticleSystem" class record.
WorldClassRecord worldTrailParticleSystemClass(const WorldTrailParticleSystemClass& values, int32_t mode = 1);
/// The "DefaultActorParticleSystem" class record.
WorldClassRecord worldActorParticleSystemClass(const WorldActorParticleSystemClass& values, int32_t mode = 1);

/// An "effect" node of class "CFWorldNodeParticleSystem" with the class's values and its effect record.
WorldNode worldParticleSystemNode(const std::string& name, const WorldParticleSystemClass& values,
                                  const WorldEffectRecord& effect, const WorldNodeRecord& record = {});

}  // namespace tools

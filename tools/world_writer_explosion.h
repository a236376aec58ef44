// The world-script class record of the explosion ("Explosion Effect"), its
// 44 values in file order with the class defaults.
#pragma once
#include <cstdint>

#include "tools/world_writer.h"

namespace tools {

struct WorldExplosionEffectClass {
  float radius = 500.0f;
  int32_t fireOn = 1;
  int32_t fireColour[4] = {255, 255, 255, 255};  // the alpha is not read
  uint32_t fireTexture = 0;                      // name CRCs
  int32_t fireTextureDeployLocation = 4;
  int32_t fireballOn = 1;
  int32_t fireballTopColour[4] = {255, 255, 255, 255};
  int32_t fireballColour[4] = {160, 160, 160, 255};
  uint32_t fireballTexture = 0;
  int32_t fireballTextureDeployLocation = 4;
  int32_t streakersOn = 1;
  int32_t streakerCount = 20;
  uint32_t streakTexture = 0;
  int32_t streakTextureDeployLocation = 4;
  int32_t headStyle = 2;
  int32_t trailStyle = 3;
  float streakerSpeed = 5000.0f;
  float streakLength = 600.0f;
  float streakLengthVariation = 0.6f;
  int32_t shakeOn = 1;
  float shakeAmplitude = 20.0f;
  float shakeDuration = 20.0f;  // sixtieths of a second
  float shakeFalloff = 0.0f;
  int32_t rumbleOn = 0;
  float rumbleStrength = 0.8f;
  float rumbleDuration = 0.4f;
  int32_t probeGround = 0;
  float unused37 = 1.8f;
  int32_t groundGlowOn = 0;
  uint32_t glowTexture = 0;
  int32_t glowTextureDeployLocation = 4;
  int32_t particleCount = 40;
  float minApparentSize = 0.02f;
  int32_t fireAlphaReference = 53;
  float speed = 1.0f;
};

WorldClassRecord explosionEffectClass(const WorldExplosionEffectClass& values, int32_t mode = 1);

}  // namespace tools

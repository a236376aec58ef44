// The world-script class records of the simpler effect nodes: the single
// trail ("DefaultSingleTrailEffect"), the electricity bolt
// ("DefaultSingleElectricityEffect") and the sparks ("DefaultSparkEffect"),
// each with its values in file order and the class defaults.
#pragma once
#include <cstdint>
#include <string>

#include "tools/world_writer.h"

namespace tools {

struct WorldSingleTrailEffectClass {
  int32_t colour[4] = {127, 127, 127, 127};
  uint32_t texture = 0;  // name CRC
  int32_t textureDeployLocation = 4;
  float textureAcross = 1.0f;
  float textureAlong = 1.0f;
  int32_t blendMode = 0;
  float startWidth = 30.0f;
  float widthGrowth = 0.0f;
  float pointInterval = 0.1f;
  float pointLifetime = 3.0f;
  float fadeOutTime = 1.0f;
  float acceleration[3] = {};
  float randomVelocity[3] = {};
  int32_t inheritVelocity = 0;
};

struct WorldSingleElectricityEffectClass {
  int32_t colour[4] = {127, 127, 127, 127};
  int32_t pointCount = 5;
  uint32_t texture = 0;
  int32_t textureDeployLocation = 4;
  int32_t blendMode = 0;
  float startWidth = 20.0f;
  float middleWidth = 20.0f;
  float endWidth = 20.0f;
  float waveCount = 2.0f;
  float waveAmplitude = 50.0f;
  float wavePeriod = 3.0f;
  float jitter = 5.0f;
  int32_t flag = 0;
  std::string startNode;  // empty: none
  std::string endNode;
};

struct WorldSparkEffectClass {
  int32_t maxSparks = 50;
  int32_t pointsPerSpark = 10;
  uint32_t texture = 0;
  int32_t textureDeployLocation = 4;
  int32_t colour[4] = {128, 128, 128, 255};
  int32_t blendMode = 0;
  float emitInterval = 0.2f;
  int32_t sparksPerEmission = 1;
  float speed = 250.0f;
  float speedRandom = 250.0f;
  float gravity[3] = {0.0f, -980.0f, 0.0f};
  float lifetime = 1.0f;
  float lifetimeRandom = 1.0f;
  float width = 20.0f;
  float widthRandom = 20.0f;
  int32_t simulated = 0;
  int32_t evenSpread = 0;
  float spreadAngleX = 0.0f;
  float spreadAngleY = 0.0f;
  float minStartDistance = 0.0f;
  float maxStartDistance = 0.0f;
  int32_t inheritVelocity = 0;
  float drag = 0.0f;
  float fadeOutTime = 0.3f;
};

/// The class records, private to their node (mode 1) unless another mode is given.
WorldClassRecord singleTrailEffectClass(const WorldSingleTrailEffectClass& values, int32_t mode = 1);
WorldClassRecord singleElectricityEffectClass(const WorldSingleElectricityEffectClass& values, int32_t mode = 1);
WorldClassRecord sparkEffectClass(const WorldSparkEffectClass& values, int32_t mode = 1);

}  // namespace tools

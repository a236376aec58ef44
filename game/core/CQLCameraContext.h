// The game's camera context, made by the framework wherever it asks for a
// "CFCameraContext": its screen wobble also rumbles the players' remotes.
#pragma once
#include "framework/CFCameraContext.h"

/// The strongest and longest shake (world units, seconds).
constexpr float QLCAMERA_MAX_WOBBLE = 120.0f;
constexpr float QLCAMERA_MAX_WOBBLE_TIME = 3.0f;

class CQLCameraContext : public CFCameraContext {
 public:
  CQLCameraContext() : CFCameraContext("CFCameraContext") {}
  /// Amplitude at most 120 and duration at most 3 s; each player's controller gets a rumble of power
  /// amplitude / 120 for the duration, sustained for a quarter of it (at most 1); then the framework's shake.
  void Wobble(float amplitude, float duration, int type, float frequency) override;
};

/// The factory registered under "CFCameraContext"; null when out of memory.
CFFactoryClass* ClassFactory_CQLCameraContext();

// The game's camera context, made by the framework wherever it asks for a
// "CFCameraContext". Its shake also rumbles the players' controllers.
#pragma once
#include "framework/CFCameraContext.h"

class CQLCameraContext : public CFCameraContext {
 public:
  CQLCameraContext() : CFCameraContext("CFCameraContext") {}
  /// The engine's shake, amplitude at most 120 and duration at most 3 seconds, with a rumble of as long on
  /// each player's controller, its strength amplitude / 120.
  void Wobble(float amplitude, float duration, int type, float frequency) override;
};

/// The factory registered under "CFCameraContext"; null when out of memory.
CFFactoryClass* ClassFactory_CQLCameraContext();

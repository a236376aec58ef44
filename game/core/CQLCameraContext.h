// The game's camera context, made by the framework wherever it asks for a
// "CFCameraContext"; the game's screen wobble comes with the game's cameras.
#pragma once
#include "framework/CFCameraContext.h"

class CQLCameraContext : public CFCameraContext {
 public:
  CQLCameraContext() : CFCameraContext("CFCameraContext") {}
};

/// The factory registered under "CFCameraContext"; null when out of memory.
CFFactoryClass* ClassFactory_CQLCameraContext();

// The game's controller, made by the framework wherever it asks for a
// "CFController". Its rumble arrives with the game controller's own work; for
// now it is the framework's controller under the game's class.
#pragma once
#include "framework/CFController.h"

class CQLController : public CFController {
 public:
  CQLController() = default;
};

/// The factory registered under "CFController"; null when out of memory.
CFFactoryClass* ClassFactory_CQLController();

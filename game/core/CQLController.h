// The game's controller, made by the framework wherever it asks for a
// "CFController": the framework's controller with rumble envelopes mixed
// into one strength for its port each frame.
#pragma once
#include <cstdint>

#include "framework/CFController.h"
#include "game/core/CControllerRumble.h"
#include "game/core/Util_CList.h"

class CQLController : public CFController {
 public:
  CQLController() = default;
  ~CQLController() override = default;  // the list destroys the envelopes still queued
  /// The framework's update, then the rumble mix while rumble is enabled.
  void Update() override;
  /// While rumble is enabled: every envelope destroyed and the port's rumble stopped.
  void fLostVisibility() override;
  void fGainedVisibility() override;

  /// Appends an envelope, oldest first.
  void AddRumble(CControllerRumble* rumble) { rumbles.AddEntry(rumble, 1); }
  /// Destroys every envelope and sets the port's rumble to 0.
  void StopRumble();

  Util_CList rumbles;
  int32_t rumbleEnabled = 0;  // the player character enables it on its own controller
};

/// The factory registered under "CFController"; null when out of memory.
CFFactoryClass* ClassFactory_CQLController();

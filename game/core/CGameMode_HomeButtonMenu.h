// The home-button menu's mode: pushed at boot and never popped. Least form
// until the menu is built: the mode and its volume fade time.
#pragma once
#include "framework/CFMode.h"

/// Seconds over which the menu fades the game's sound out and back in.
constexpr float VOLUME_FADE_TIME_SECONDS = 0.3f;

class CGameMode_HomeButtonMenu : public CFMode {
 public:
  /// Mode "HomeButtonMenu".
  CGameMode_HomeButtonMenu() : CFMode("HomeButtonMenu") {}
  /// Ready to open: no menu shown.
  void Init();

  float m_fVolumeFadeTime = 0.0f;  // seconds
  int m_boOpen = 0;
};

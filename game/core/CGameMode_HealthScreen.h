// The health-and-safety screen, the last mode the boot pushes. Least form
// until the boot screens are built: it leaves at once and pushes the legal
// screens.
#pragma once
#include "framework/CFMode.h"

class CGameMode_HealthScreen : public CFMode {
 public:
  /// Mode "HealthScreen", updated at priority -10.
  CGameMode_HealthScreen();
  /// Asks to leave the stack.
  void Update() override;
  /// Pushes the legal screens unless a reset is in progress.
  void PostPop(void* data) override;

 private:
  int m_boLeaving = 0;
};

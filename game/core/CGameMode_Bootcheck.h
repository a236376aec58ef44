// The boot check that follows the logo movies. Least form until the pause
// menu's save pages are built: it leaves at once and the full front end
// follows it, as the flash-memory check and the save detection would end.
#pragma once
#include "framework/CFMode.h"

class CGameMode_Bootcheck : public CFMode {
 public:
  /// Mode "Bootcheck": Input and Update polled, not Render; opaque and always in focus for Input, Update and
  /// Render; priorities -10, -10 and 70.
  CGameMode_Bootcheck();
  /// Done at once: the mode leaves.
  void Update() override;
  /// Unless a reset is on, the full front end.
  void PostPop(void* data) override;
};

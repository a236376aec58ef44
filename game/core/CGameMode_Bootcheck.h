// The boot modes after the logo movies: the boot check of the flash memory
// on the pause menu's boot-check page, then the save detection (and, when a
// save exists, its load) before the full front end.
#pragma once
#include <cstdint>

#include "framework/CFMode.h"

class CGameMode_Bootcheck : public CFMode {
 public:
  /// Mode "Bootcheck": Input and Update polled, not Render; opaque and always in focus for Input, Update and
  /// Render; priorities -10, -10 and 70.
  CGameMode_Bootcheck();
  /// Both words cleared; checking and unless a reset is on, the screen fade cleared at once.
  void Pushed(void* data) override;
  /// Opens the boot-check page once the pause world runs; leaves when the page answered. Without a pause menu,
  /// or with bootcheck=0, it leaves at once.
  void Update() override;
  /// Unless a reset is on, the save detection (without the check: the full front end, as before).
  void PostPop(void* data) override;
  /// The page's answer: 1 ends the check.
  static void BootCheckCallback(const char* name, int32_t* data, void* user);

  int32_t m_boPageOpened = 0;
  int32_t m_boFinished = 0;
  int32_t m_boChecking = 0;  // the check, the detection and the boot-time load run (not with bootcheck=0)
};

class CGameMode_LoadSave : public CFMode {
 public:
  /// Mode "LoadSave", polled as the boot check.
  CGameMode_LoadSave();
  /// The flow's detect, followed by nothing.
  void Pushed(void* data) override;
  /// Leaves once the flow has ended and its buffer is back.
  void Update() override;
  /// Once the flow has ended and unless a reset is on, the full front end.
  void PostPop(void* data) override;

  int32_t m_boDone = 0;  // the flow ended and the mode took itself off
};

// The resident-data mode: pushed at game start and never popped; later it
// runs the game's managers, loading and saving, resets and disc errors.
// Least form until it is built: the mode, updated first (priority -30).
#pragma once
#include "framework/CFMode.h"

class CGameMode_ResidentData : public CFMode {
 public:
  /// Mode "ResidentData".
  CGameMode_ResidentData();

  void* m_pxSpeechManager = nullptr;  // the speech manager, once speech exists
};

// The resident-data mode: pushed at game start and never popped; it lives
// under every world. Least form until the resident mode is built: the mode,
// updated first (priority -30), with the cutscene bars the worlds draw and
// the word that lets several worlds of one frame apply the bloom once.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "framework/CFMode.h"

class CGameMode_ResidentData : public CFMode {
 public:
  /// Mode "ResidentData"; the two bars at the top and bottom of the screen, hidden.
  CGameMode_ResidentData();
  /// Clears the display-effects word for the frame's worlds (the mode draws nothing of its own yet).
  void Update() override;
  /// The bars at their level's alpha, when above 0; called by every game world's display effects.
  void RenderCutsceneBars();

  void* m_pxSpeechManager = nullptr;  // the speech manager, once speech exists
  _TBPrimVertex m_axCutsceneBars[8];  // two strips: the top bar, then the bottom
  float m_fBarLevel = 0.0f;           // 0 hidden to 1 shown
  int32_t m_boDisplayEffectsDone = 0;  // the bloom was applied this frame
};

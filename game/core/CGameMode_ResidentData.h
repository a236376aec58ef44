// The resident-data mode: pushed at game start and never popped; it lives
// under every world, updated before them (priority -30). It keeps the
// cutscene bars' fade, starts the controller checks 1.5 s after game start,
// times the icon that says the home menu is not available during a video, and
// lets several worlds of one frame apply the bloom once. The presentation
// managers it will own come with the presentation.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "framework/CFMode.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CWibbleEffect.h"

class CGameMode_ResidentData : public CFMode {
 public:
  /// Mode "ResidentData"; the two bars at the top and bottom of the screen, hidden.
  CGameMode_ResidentData();
  /// The frame counter; unless a reset runs or the pause menu shows a page other than the countdown, the bars;
  /// the controller checks once 1.5 s have passed. Clears the display-effects word for the frame's worlds.
  void Update() override;
  /// The bars at their level's alpha, when above 0; called by every game world's display effects.
  void RenderCutsceneBars();
  /// A HOME press on any remote starts the icon (1.5 s), or brings a fading one back to full (t = 1); then
  /// the icon's time runs down by `seconds`. Called by the video modes while a movie plays.
  void CheckAndRenderHomeMenuIcon(float seconds);
  /// The icon's alpha (0 to 127) at `t` seconds left: in over 0.25 s, held to 1.25 s, out over the last 0.25 s.
  static int HomeIconAlpha(float t);

  void* m_pxSpeechManager = nullptr;  // the speech manager, once speech exists
  CCutsceneManager m_xCutsceneManager;
  CWibbleEffect m_xWibbleEffect;
  _TBPrimVertex m_axCutsceneBars[8];  // two strips: the top bar, then the bottom
  float m_fBarLevel = 0.0f;           // 0 hidden to 1 shown
  float m_fBarTarget = 0.0f;
  float m_fBarSpeed = 0.1f;           // per sixtieth
  float m_fBarHoldTime = 20.0f;       // sixtieths before the target drops to 0
  float m_fControllerCheckDelay = 0.0f;  // seconds since construction, up to 1.5
  float m_fHomeIconTime = 0.0f;       // seconds left of the home-menu icon
  int32_t m_nHomeIconAlpha = 0;       // of its last drawing
  int32_t m_boDisplayEffectsDone = 0;  // the bloom was applied this frame
};

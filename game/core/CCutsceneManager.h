// The cutscene manager. Least form until the presentation's cutscenes exist:
// whether one plays, the last full cutscene asked for, and one asked for
// while another played, which starts when that one ends.
#pragma once
#include <cstdint>

#include "game/core/CGameManagers.h"

class CFWorldNode;

/// Bits of m_unFlags.
enum : uint32_t {
  CUTSCENE_FLAGGED = 0x04000000,  // from StartFullCutscene's flag, until the cutscene has fully ended
};

class CCutsceneManager {
 public:
  /// Starts the full cutscene of the camera node; the manager is busy from then on and the live projectiles
  /// are back in their pools. While one plays and `delayIfBusy` is set, the request is kept instead (the last
  /// one kept wins) and starts when it ends.
  void StartFullCutscene(CFWorldNode* camera, int a, int b, int delayIfBusy) {
    if (Busy() && delayIfBusy) {
      m_pxDelayedCutscene = camera;
      m_anDelayedArguments[0] = a;
      m_anDelayedArguments[1] = b;
      return;
    }
    gReturnAllProjectiles();
    m_pxLastCutscene = camera;
    m_anLastArguments[0] = a;
    m_anLastArguments[1] = b;
    m_anLastArguments[2] = delayIfBusy;
    if (b) m_unFlags |= CUTSCENE_FLAGGED;
    m_nState = 1;
  }
  /// Ends the cutscene playing, if any (a skip): the manager is idle again, unless a kept request starts now.
  void EndCutscene() {
    m_nState = 0;
    m_unFlags &= ~CUTSCENE_FLAGGED;
    if (CFWorldNode* next = m_pxDelayedCutscene) {
      m_pxDelayedCutscene = nullptr;
      StartFullCutscene(next, m_anDelayedArguments[0], m_anDelayedArguments[1], 0);
    }
  }
  /// Runs the cutscene playing, if any.
  void Update() { ++m_nUpdates; }
  /// Busy: a cutscene or conversation plays.
  bool Busy() const { return m_nState != 0; }
  /// The camera node of the cutscene playing, or null.
  CFWorldNode* CurrentCamera() const { return Busy() ? m_pxLastCutscene : nullptr; }

  int32_t m_nState = 0;
  uint32_t m_unFlags = 0;
  CFWorldNode* m_pxLastCutscene = nullptr;
  int32_t m_anLastArguments[3] = {};
  CFWorldNode* m_pxDelayedCutscene = nullptr;  // null: none kept
  int32_t m_anDelayedArguments[2] = {};
  int32_t m_nUpdates = 0;
};

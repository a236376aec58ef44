// The cutscene manager: whether one plays, the last full cutscene asked for,
// and one asked for while another played, which starts when that one ends.
// The presentation plays the cutscene itself through g_cutsceneHooks.
#pragma once
#include <cstdint>

#include "game/core/CGameManagers.h"

class CFWorldNode;
class CCutsceneManager;

/// What the presentation does with a cutscene; an empty entry is skipped (the manager only keeps its state).
struct TCutsceneHooks {
  int (*begin)(CCutsceneManager* manager, CFWorldNode* camera);  // 0: the cutscene cannot play and is skipped
  int (*update)(CCutsceneManager* manager);                      // 0: the cutscene is over
  void (*finish)(CCutsceneManager* manager);                     // undoes everything begin did
};
extern TCutsceneHooks g_cutsceneHooks;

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
    if (!camera || (g_cutsceneHooks.begin && !g_cutsceneHooks.begin(this, camera))) return;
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
    if (Busy() && g_cutsceneHooks.finish) g_cutsceneHooks.finish(this);
    m_nState = 0;
    m_unFlags &= ~CUTSCENE_FLAGGED;
    if (CFWorldNode* next = m_pxDelayedCutscene) {
      m_pxDelayedCutscene = nullptr;
      StartFullCutscene(next, m_anDelayedArguments[0], m_anDelayedArguments[1], 0);
    }
  }
  /// The level is going: the cutscene playing ends without giving the view back, and none kept starts.
  void AbandonCutscenes() {
    m_pxDelayedCutscene = nullptr;
    m_boAbandoning = 1;
    EndCutscene();
    m_boAbandoning = 0;
  }
  /// Runs the cutscene playing, if any.
  void Update() {
    ++m_nUpdates;
    if (Busy() && g_cutsceneHooks.update && !g_cutsceneHooks.update(this)) EndCutscene();
  }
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
  int32_t m_boAbandoning = 0;  // while AbandonCutscenes ends the cutscene
};

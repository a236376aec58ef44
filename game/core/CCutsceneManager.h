// The cutscene manager. Least form until the presentation's cutscenes exist:
// whether one plays, and the last full cutscene asked for.
#pragma once
#include <cstdint>

class CFWorldNode;

/// Bits of m_unFlags.
enum : uint32_t {
  CUTSCENE_FLAGGED = 0x04000000,  // from StartFullCutscene's flag, until the cutscene has fully ended
};

class CCutsceneManager {
 public:
  /// Starts the full cutscene of the camera node; the manager is busy from then on.
  void StartFullCutscene(CFWorldNode* camera, int a, int b, int c) {
    m_pxLastCutscene = camera;
    m_anLastArguments[0] = a;
    m_anLastArguments[1] = b;
    m_anLastArguments[2] = c;
    if (b) m_unFlags |= CUTSCENE_FLAGGED;
    m_nState = 1;
  }
  /// Ends the cutscene playing, if any (a skip): the manager is idle again.
  void EndCutscene() {
    m_nState = 0;
    m_unFlags &= ~CUTSCENE_FLAGGED;
  }
  /// Runs the cutscene playing, if any.
  void Update() { ++m_nUpdates; }
  /// Busy: a cutscene or conversation plays.
  bool Busy() const { return m_nState != 0; }

  int32_t m_nState = 0;
  uint32_t m_unFlags = 0;
  CFWorldNode* m_pxLastCutscene = nullptr;
  int32_t m_anLastArguments[3] = {};
  int32_t m_nUpdates = 0;
};

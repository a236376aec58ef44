// The resident mode's manager of HUD overlay sets. Least form until the HUD
// is built: which game variables' overlays are hidden, and whether at once;
// how often the HUD came back and the frame's end was run.
#pragma once
#include <cstdint>

class CFWorldNodeOverlay;

/// A level's HUD string overlay, which it enters at its fix-up, and whether it is shown.
struct THudStringSlot {
  CFWorldNodeOverlay* m_pxOverlay;
  int32_t m_boShown;
};

class COverlayManager {
 public:
  static constexpr int VARIABLES = 82;  // game variables 0 to 81; 81 stands for every overlay
  static constexpr int HUDSTRINGSLOTS = 17;

  /// Hides the overlays of the game variable, at once when `instant` is non-zero (else with their fade).
  void HideOverlayByType(int variable, int instant);
  /// Shows them again.
  void ShowOverlayByType(int variable);
  /// The shape the overlays are laid out for (1:1 while a world loads, 4:3 while it draws).
  void SetAspectRatio(int width, int height) {
    m_anAspect[0] = width;
    m_anAspect[1] = height;
  }

  /// Brings back the HUD that the cutscene bars hid (`instant` non-zero: at once).
  void RestoreHud(int instant) {
    ++m_nHudRestores;
    m_boLastRestoreInstant = instant;
  }
  /// After the frame is drawn: the overlays' end-of-frame work.
  void PostUpdate() { ++m_nPostUpdates; }

  uint8_t m_abHidden[VARIABLES] = {};
  uint8_t m_abHiddenAtOnce[VARIABLES] = {};
  int32_t m_anAspect[2] = {4, 3};
  int32_t m_nHudRestores = 0;
  int32_t m_boLastRestoreInstant = 0;
  int32_t m_nPostUpdates = 0;
  THudStringSlot m_axHudStrings[HUDSTRINGSLOTS] = {};  // the level's: cleared when the next one loads
};

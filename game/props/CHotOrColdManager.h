// The hot-or-cold tracker: the player's distance to a target turned into a
// value from 1 (hot, at or within the reference distance) through 0 (one
// range beyond it) to -1 (cold), which the HUD shows as game variable 23;
// switching tracking on or off shows or hides that variable's overlays. The
// level's seed locator is one.
#pragma once
#include <cstdint>

class CFWorldNode;

/// The game variable whose overlays show the tracker's value.
constexpr int HOTORCOLD_VARIABLE = 23;

class CHotOrColdManager {
 public:
  virtual ~CHotOrColdManager() = default;
  /// While active and targeted: closeness = 1 - (distance - offset) / range, within [-1, 1]. A range of 0 or
  /// less counts as hot within the offset and cold beyond it.
  virtual void Update();
  /// Tracking on or off; the overlays of variable 23 shown, or hidden not instantly, when the HUD's manager
  /// exists. The value stays as it is.
  virtual void ActivateTracker(int on);

  float m_fCloseness = 0.0f;
  float m_fRange = 0.0f;
  float m_fOffsetDistance = 0.0f;
  float m_fSpare = 0.0f;
  float m_fLastDistance = -1.0f;  // -1: none measured since the target was set
  int32_t m_boActive = 0;
  CFWorldNode* m_pxTarget = nullptr;
};

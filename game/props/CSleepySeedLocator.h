// The seed locator: a hot-or-cold tracker that picks the nearest seed still
// out in the level and tells, by a pulse the HUD's seed overlay shows, how
// close the player is to it: the seed overlay's shown state and pulse are
// recorded here.
#pragma once
#include <cstdint>

#include "game/core/CGameProgress.h"
#include "game/props/CHotOrColdManager.h"

class CFWorldNode;
class CPropSleepySeed;

constexpr int SLEEPYSEED_MAX_SEEDS = 30;
constexpr float SLEEPYSEED_OFFSET = 100.0f;
constexpr int SLEEPYSEED_TRACKER_BONUS = BONUSBIT_SEEDTRACKER;  // the bonus item that lets the tracker run
constexpr int SLEEPYSEED_MAX_GAME_SEEDS = 27;
constexpr int SLEEPYSEED_OVERLAY_VARIABLE = 41;  // the HUD variable of its hot-or-cold overlay

class CSleepySeedLocator : public CHotOrColdManager {
 public:
  /// Every 16th frame the nearest seed; the closeness, then the overlay and its pulse.
  void Update() override;
  /// Runs only while bonus item 142 is unlocked; off, the overlay is hidden.
  void ActivateTracker(int on) override;
  /// The collected counts from the level's bits.
  void RefreshSleepySeeds();
  /// The nearest seed still present (the first registered of equal ones), or null.
  CPropSleepySeed* FindNextClosestSeed();
  void NextTargetSeed();
  /// Shows or hides the hot-or-cold overlay (game variable 41) when that changes.
  void ShowOverlay(int show);
  /// The pulse, written into the overlay set's class as its pulse period.
  void SetPulse(float pulse);
  /// A seed at fix-up; not registered beyond the 30th.
  void RegisterSeed(CPropSleepySeed* seed);

  CPropSleepySeed* m_apxSeeds[SLEEPYSEED_MAX_SEEDS] = {};
  uint8_t m_ucSeedCount = 0;
  CFWorldNode* m_pxOverlaySet = nullptr;
  int32_t m_boReporting = 0;
  int32_t m_boHasTarget = 0;
  CPropSleepySeed* m_pxCurrentSeed = nullptr;
  int32_t m_anSeedsOfKind[2] = {};
  int32_t m_anCollectedOfKind[2] = {};
  /// Whether the hot-or-cold overlay (game variable 41, which the HUD reads here) is shown.
  static int32_t m_boVisible;
  float m_fPulse = 0.0f;
};

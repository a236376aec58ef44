// The player's progress through the game. Least form until progress is built:
// the fields the game start clears.
#pragma once
#include <cstdint>

class CGameProgress {
 public:
  /// A new game's progress.
  void InitGameProgress();
  /// The current level's progress from its start.
  void InitLevelProgress();

  int32_t m_nLoadedLocatorCountA = 0;
  int32_t m_nLoadedLocatorCountB = 0;
  int32_t m_eSavedLevelReference = 0;
  uint32_t m_unObjectiveTextCRC = 0;  // the level's objectives text; 0 none
  int32_t m_bSeedTrackerOn = 0;
  int32_t m_nSeedCountA = 0;
  int32_t m_nSeedCountB = 0;
};

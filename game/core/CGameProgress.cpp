#include "game/core/CGameProgress.h"

void CGameProgress::InitGameProgress() {
  m_bSeedTrackerOn = 0;
  InitLevelProgress();
}

void CGameProgress::InitLevelProgress() {
  m_nSeedCountA = 0;
  m_nSeedCountB = 0;
}

/*
 * Keeps two flags per game variable, hidden and hidden at once; numbers outside 0 to 81 change
 * nothing.
 */
#include "game/core/COverlayManager.h"

void COverlayManager::HideOverlayByType(int variable, int instant) {
  if (variable < 0 || variable >= VARIABLES) return;
  m_abHidden[variable] = 1;
  m_abHiddenAtOnce[variable] = instant != 0;
}

void COverlayManager::ShowOverlayByType(int variable) {
  if (variable < 0 || variable >= VARIABLES) return;
  m_abHidden[variable] = 0;
  m_abHiddenAtOnce[variable] = 0;
}

#include "game/core/CGameMode_TransitionWorld.h"

CGameMode_TransitionWorld::CGameMode_TransitionWorld(int flag)
    : CGameMode_WorldBase(0, "CGameMode_TransitionWorld") {
  m_unTransitionFlags = (flag & 1) ? uint32_t{TRANSITION_OFFERSAVE} : 0u;
}

void CGameMode_TransitionWorld::InitBeforeTransition() {
  m_unTransitionFlags = (m_unTransitionFlags | TRANSITION_FADEDIN) & ~TRANSITION_HOLDFADEIN;
}

void CGameMode_TransitionWorld::StartFade(EScreenFadeReason reason, void* data) {
  if (data && reason == SCREENFADE_COMPLETED)
    static_cast<CGameMode_TransitionWorld*>(data)->m_unTransitionFlags |= TRANSITION_FADEINPENDING;
}

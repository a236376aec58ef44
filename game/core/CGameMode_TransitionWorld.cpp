#include "game/core/CGameMode_TransitionWorld.h"

#include <cstdio>

namespace {
constexpr uint32_t kAllPollKinds = 0xF8000000u;
constexpr uint32_t kUpdateKind = 0x40000000u;
}  // namespace

CGameMode_TransitionWorld::CGameMode_TransitionWorld(const char* worldName, const char* nextLevel,
                                                     EQMVTransitionType type, int flag)
    : CGameMode_WorldBase(0, "CGameMode_TransitionWorld") {
  std::snprintf(m_szNextLevel, sizeof m_szNextLevel, "%s", nextLevel ? nextLevel : "");
  m_unTransitionFlags = (flag & 1) ? uint32_t{TRANSITION_OFFERSAVE} : 0u;
  SetPollFlags(kUpdateKind, kAllPollKinds);
  SetOpaqueFlags(0, kAllPollKinds);
  m_eTransitionType = type;
  if (worldName) SetWorld(worldName, "", nullptr);
}

void CGameMode_TransitionWorld::InitBeforeTransition() {
  m_unTransitionFlags = (m_unTransitionFlags | TRANSITION_FADEDIN) & ~TRANSITION_HOLDFADEIN;
}

void CGameMode_TransitionWorld::StartFade(EScreenFadeReason reason, void* data) {
  if (data && reason == SCREENFADE_COMPLETED)
    static_cast<CGameMode_TransitionWorld*>(data)->m_unTransitionFlags |= TRANSITION_FADEINPENDING;
}

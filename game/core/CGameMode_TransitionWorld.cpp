#include "game/core/CGameMode_TransitionWorld.h"

#include <cstdio>

namespace {
constexpr uint32_t kAllPollKinds = 0xF8000000u;
constexpr uint32_t kUpdateKind = 0x40000000u;
constexpr uint32_t kTransitionFlagFromArg = 0x01000000u;
}  // namespace

CGameMode_TransitionWorld::CGameMode_TransitionWorld(const char* worldName, const char* nextLevel,
                                                     EQMVTransitionType type, int flag)
    : CGameMode_WorldBase(0, "CGameMode_TransitionWorld") {
  std::snprintf(m_szNextLevel, sizeof m_szNextLevel, "%s", nextLevel ? nextLevel : "");
  m_unTransitionFlags = (flag & 1) ? kTransitionFlagFromArg : 0u;
  SetPollFlags(kUpdateKind, kAllPollKinds);
  SetOpaqueFlags(0, kAllPollKinds);
  m_eTransitionType = type;
  SetWorld(worldName, "", nullptr);
}

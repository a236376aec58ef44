#include "game/core/CGameMode_FennBand.h"

#include "game/core/CGlobalData.h"

CGameMode_FennBand::CGameMode_FennBand(unsigned int flags, const char* name, int fromTransition)
    : CGameMode_WorldBase(flags, name, fromTransition), m_boFromTransition(fromTransition) {
  g_globalData.m_pxBandMode = this;
}

CGameMode_FennBand::~CGameMode_FennBand() {
  if (g_globalData.m_pxBandMode == this) g_globalData.m_pxBandMode = nullptr;
}

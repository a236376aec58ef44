#include "game/core/CGameMode_HealthScreen.h"

#include "framework/CFModeStack.h"
#include "game/core/CGameMode_LegalScreens.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gPushMode.h"

CGameMode_HealthScreen::CGameMode_HealthScreen() : CFMode("HealthScreen") {
  SetPollFlags(fModeFocusBit(FMODESTACKFOCUS_UPDATE), fModeFocusBit(FMODESTACKFOCUS_UPDATE));
  pollPriority[FMODESTACKFOCUS_UPDATE] = -10;
}

void CGameMode_HealthScreen::Update() {
  CFMode::Update();
  if (m_boLeaving) return;
  m_boLeaving = 1;
  feModeStack->ExtractMode(this, nullptr);
}

void CGameMode_HealthScreen::PostPop(void*) {
  if (g_globalData.m_unResetFlags & 0x40000000u) return;
  gPushMode(GAME_NEW CGameMode_LegalScreens());
}

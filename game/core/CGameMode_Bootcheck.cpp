#include "game/core/CGameMode_Bootcheck.h"

#include <initializer_list>

#include "framework/CFModeStack.h"
#include "game/core/CGlobalData.h"
#include "game/core/gPushMode.h"
#include "world/CFMode_World.h"

namespace {
constexpr uint32_t kResetAsked = 0xC0000000u;  // requested or in progress
}

CGameMode_Bootcheck::CGameMode_Bootcheck() : CFMode("Bootcheck") {
  SetPollFlags(0xC0000000u, 0xC0000000u);
  SetPollFlags(0, fModeFocusBit(FMODESTACKFOCUS_RENDER));
  SetOpaqueFlags(0xD0000000u, 0xD0000000u);
  for (int kind : {FMODESTACKFOCUS_INPUT, FMODESTACKFOCUS_UPDATE, FMODESTACKFOCUS_RENDER})
    behaviour[kind] = FMODEBEHAVIOUR_ALWAYS;
  pollPriority[FMODESTACKFOCUS_INPUT] = -10;
  pollPriority[FMODESTACKFOCUS_UPDATE] = -10;
  pollPriority[FMODESTACKFOCUS_RENDER] = 70;
}

void CGameMode_Bootcheck::Update() {
  CFMode::Update();
  feModeStack->ExtractMode(this, nullptr);
}

void CGameMode_Bootcheck::PostPop(void*) {
  if (g_globalData.m_unResetFlags & kResetAsked) return;
  if (g_pfnCreateFullFrontEnd) gPushMode(g_pfnCreateFullFrontEnd());
}

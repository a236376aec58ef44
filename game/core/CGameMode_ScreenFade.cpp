#include "game/core/CGameMode_ScreenFade.h"

#include "kernel/debug.h"

CGameMode_ScreenFade::CGameMode_ScreenFade() : CFMode("ScreenFade") {
  SetPollFlags(fModeFocusBit(FMODESTACKFOCUS_UPDATE), fModeFocusBit(FMODESTACKFOCUS_UPDATE));
  pollPriority[FMODESTACKFOCUS_UPDATE] = -20;
}

void CGameMode_ScreenFade::StartFade(EFadeType type, float seconds, TScreenFadeCallback callback, void* data) {
  bkPrintf("CGameMode_ScreenFade::StartFade: %s over %.1f s\n",
           type == FADETYPE_TOBLACK ? "to black" : type == FADETYPE_FROMBLACK ? "from black" : "none", seconds);
  m_eFadeType = type;
  if (type == FADETYPE_TOBLACK) m_fLevel = 1.0f;
  if (type == FADETYPE_FROMBLACK) m_fLevel = 0.0f;
  m_pfnCallback = callback;
  m_pCallbackData = data;
}

void CGameMode_ScreenFade::Update() {
  CFMode::Update();
  if (!m_pfnCallback) return;
  // Cleared first: the callback may start the next fade.
  TScreenFadeCallback callback = m_pfnCallback;
  m_pfnCallback = nullptr;
  callback(SCREENFADE_COMPLETED, m_pCallbackData);
}

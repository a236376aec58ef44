// The screen fade: pushed at boot and never popped; every screen change asks
// it for a fade to black, from black, or a black hold until the level being
// loaded is ready. While a fade runs the modes below it get no input.
#pragma once
#include <cstdint>

#include "display/primitive.h"
#include "framework/CFMode.h"

enum EFadeType : int {
  FADETYPE_NONE = 0,
  FADETYPE_TOBLACK = 1,
  FADETYPE_FROMBLACK = 2,
  FADETYPE_HOLDBLACK = 3,  // black until the level is in, then from black
};

enum EScreenFadeReason : int {
  SCREENFADE_COMPLETED = 0,     // black reached (to black), clear reached (from black, hold)
  SCREENFADE_STARTFADEIN = 1,   // a hold has begun to fade in
};

typedef void (*TScreenFadeCallback)(EScreenFadeReason reason, void* data);

class CGameMode_ScreenFade : public CFMode {
 public:
  /// Mode "ScreenFade": Input, Update, Render and PostRender always; Update at -20, Render at 74 (on top).
  CGameMode_ScreenFade();
  /// Starts a fade of `seconds` (a hold: of its fade-in). During a reset only a fade to black is taken.
  /// `music` set: a fade to black stops the music, the next fade-in restarts it.
  void StartFade(EFadeType type, float seconds, TScreenFadeCallback callback, void* data, int spare = 0,
                 int music = 0);
  /// Moves the level, ends a hold once the level is ready, calls back at the fade's end.
  void Update() override;
  /// The fade counts as settled: idle, a hold, black after a fade to black, clear after a fade from black.
  bool Settled() const {
    if (m_eFadeType == FADETYPE_TOBLACK) return m_fLevel >= 1.0f;
    if (m_eFadeType == FADETYPE_FROMBLACK) return m_fLevel <= 0.0f;
    return true;
  }
  /// Input goes opaque while a fade runs; draws the black quad and, while a hold waits, the loading text.
  void Render() override;

  float m_fLevel = 0.0f;  // 0 clear, 1 black
  float m_fRate = 0.0f;   // per sixtieth, positive towards black
  EFadeType m_eFadeType = FADETYPE_NONE;
  int32_t m_nSpare = 0;
  float m_fPendingRate = 0.0f;  // a hold's fade-in rate
  float m_fHoldTime = 0.0f;     // seconds a hold still waits before it looks at the level
  int32_t m_boMusicStopped = 0;
  uint32_t m_unStoppedStream = 0;
  int32_t m_boWaitingForLevel = 0;  // a hold waited this frame; Render draws the loading text and clears it
  TScreenFadeCallback m_pfnCallback = nullptr;
  void* m_pUserData = nullptr;

  static _TBPrimVertex avVerts[4];
};

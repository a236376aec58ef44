// The screen fade: pushed at boot and never popped; every screen change asks
// it for a fade. Least form until the fade is built: a fade reaches its end
// at once and its callback hears reason 0 on the fade's next update.
#pragma once
#include "framework/CFMode.h"

enum EFadeType : int {
  FADETYPE_NONE = 0,
  FADETYPE_TOBLACK = 1,
  FADETYPE_FROMBLACK = 2,
};

enum EScreenFadeReason : int {
  SCREENFADE_COMPLETED = 0,
};

typedef void (*TScreenFadeCallback)(EScreenFadeReason reason, void* data);

class CGameMode_ScreenFade : public CFMode {
 public:
  /// Mode "ScreenFade", updated at priority -20.
  CGameMode_ScreenFade();
  /// Starts a fade of `seconds`; `callback` (when given) hears how it ended.
  void StartFade(EFadeType type, float seconds, TScreenFadeCallback callback, void* data);
  /// Tells the waiting callback that its fade has ended.
  void Update() override;

  EFadeType m_eFadeType = FADETYPE_NONE;
  float m_fLevel = 0.0f;  // 0 clear, 1 black
  TScreenFadeCallback m_pfnCallback = nullptr;
  void* m_pCallbackData = nullptr;
};

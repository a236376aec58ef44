// The options page's three sub-pages: audio (the music, effects and speech
// volumes), video (the picture's horizontal position, subtitles and info
// texts) and controller (inverted camera axes). Every change goes straight
// into the live options record and reaches the engine at once; there is no
// cancel. Left and right change the highlighted item: bars repeat while held,
// switches toggle once per press.
#pragma once
#include <cstdint>

#include "game/hud/overlays/CVariablePointer.h"
#include "game/hud/pausemenu/CPauseMenuPages.h"

struct TGameOptions;

class CPauseMenuOptionScreen : public CPauseMenuScreen {
 public:
  static constexpr int AUDIO_OPTIONS_SLIDER_STEP = 10;

  /// The page on `sector`, its list from `setName`; the options copied and the HUD of `variables` refreshed.
  CPauseMenuOptionScreen(CGameMode_PauseMenu* owner, const char* sector, const char* setName,
                         TPauseMenuListCallback callback, const EQMVGameVariable* variables, int variableCount);
  /// The list disabled, then the page's own steps.
  ~CPauseMenuOptionScreen() override;
  /// Back starts closing; pause in a level closes the whole menu.
  void Input() override;

  /// Chosen: the item chosen and current; moved: current.
  static void OptionsMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user);

  /// The horizontal move of this frame: +1, -1, or 0; `switches` takes only a first press.
  int HorizontalMove(bool switches) const;
  /// The answer once closing: the options page, in its front-end form while the front end runs.
  static int ClosedAnswer();

  int32_t m_nCurrentItem = 0;
  int32_t m_boItemChosen = 0;
  int32_t m_boChanged = 0;
  int32_t m_boChangedReported = 0;
  int32_t m_boClosing = 0;

 protected:
  /// The first time a change is seen, the front end learns the options need saving.
  void ReportChange();
  /// A switch item's toggle of `bit` with the move sound; 1 when it toggled.
  int ToggleSwitch(uint32_t bit);
  void TakeChosen();
  TGameOptions* Options() const;
};

class CPauseMenuScreen_AudioOptions : public CPauseMenuOptionScreen {
 public:
  explicit CPauseMenuScreen_AudioOptions(CGameMode_PauseMenu* owner);
  int Update() override;
  static void AudioMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user);
  int32_t m_anLastVolume[3] = {};  // music, effects, speech as last heard
};

class CPauseMenuScreen_VideoOptions : public CPauseMenuOptionScreen {
 public:
  static constexpr int kScreenOffsetLimit = 50;
  explicit CPauseMenuScreen_VideoOptions(CGameMode_PauseMenu* owner);
  int Update() override;
  static void VideoMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user);
};

class CPauseMenuScreen_ControllerOptions : public CPauseMenuOptionScreen {
 public:
  explicit CPauseMenuScreen_ControllerOptions(CGameMode_PauseMenu* owner);
  int Update() override;
  static void ControllerMenuCallback(EMenuCallbackReason reason, unsigned int item, void* user);
};

/// The volume of option `index` (0 music, 1 effects, 2 speech) set to `volume` clamped to 0-255 and applied.
void gApplyVolumeOption(TGameOptions* options, int index, int volume);
/// The horizontal screen offset set to `offset` clamped to -50-50 and applied at once.
void gApplyScreenOffsetOption(TGameOptions* options, int offset);

// The home-button menu's mode: pushed at boot and never popped. It loads the
// menu library's data from two packages, watches HOME on the four ports in its
// Input poll and, when it is pressed, fades the game's sound out and runs the
// menu in a modal frame loop of its own; a close fades the sound back in over
// the following polls, a reset or a return to the system menu goes to the
// kernel's reset check.
#pragma once
#include <cstdint>

#include "display/renderstate.h"
#include "framework/CFMode.h"
#include "platform/hbm/hbm.h"

class CFDataResource;
class CFPackage;

/// Seconds over which the menu fades the game's sound out and back in.
constexpr float VOLUME_FADE_TIME_SECONDS = 0.3f;
/// Seconds over which the auxiliary effects' returns fade out as the menu opens.
constexpr float HBM_AUX_FADE_TIME_SECONDS = 0.25f;
/// Bytes of the menu library's work memory and of its sound buffer.
constexpr unsigned int HBM_WORK_MEMORY_SIZE = 0x80000;
constexpr unsigned int HBM_SOUND_BUFFER_SIZE = 0x19000;

class CGameMode_HomeButtonMenu : public CFMode {
 public:
  /// Mode "HomeButtonMenu": no base package yet, not created, not running, blocked.
  CGameMode_HomeButtonMenu();
  /// Gives its five data resources back; the library, its work memory and its sound buffer stay for the run.
  ~CGameMode_HomeButtonMenu() override;
  /// Mode settings, the package and resource requests, the library's records; then InitHBM.
  void Init();
  /// Creates the library once all five data resources are loaded (once).
  void InitHBM();
  /// Every frame: the fade-in of the game's volumes and the HOME watch.
  void Input(int input) override;
  void Update() override {}
  void Render() override {}
  /// Opening: the game's state saved and the display set up for the menu; then the modal loop.
  void ActivateHBM();
  /// The modal loop, until the menu gives a choice.
  void HBMFrameLoop();
  /// Closing: the choice carried out, the sound and display put back.
  void DeactivateHBM();

  CFPackage* m_pxLanguagePackage = nullptr;
  CFPackage* m_pxBasePackage = nullptr;
  CFDataResource* m_pxConfigData = nullptr;
  CFDataResource* m_pxLayoutData = nullptr;
  CFDataResource* m_pxMessageData = nullptr;
  CFDataResource* m_pxSpeakerSoundData = nullptr;
  CFDataResource* m_pxButtonSoundData = nullptr;
  uint8_t m_bCreated = 0;
  HBMDataInfo m_xDataInfo{};
  HBMControllerData m_xControllerData{};
  int32_t m_nMenuResult = HBM_SELECT_NULL;
  uint8_t m_abHomeReleaseCounts[4] = {2, 2, 2, 2};  // Input polls (up to 2) with HOME released since the last opening
  uint8_t m_bRunning = 0;
  uint8_t m_bBlocked = 1;
  _TBSavedRenderStates m_xSavedRenderStates{};
  int32_t m_anSavedPointerWanted[4] = {};
  int32_t m_nSavedMusicPaused = 0, m_nSavedSfxPaused = 0, m_nSavedSpeechPaused = 0, m_nSavedSynthPaused = 0;
  float m_fVolumeFadeTime = 0.0f;  // seconds
  float m_fAuxFadeTime = 0.0f;     // seconds
  uint16_t m_aunSavedAuxReturnVolumes[3] = {};  // buses A, B, C
  /// Set, with a log line, when the work memory or the sound buffer could not be had or the library refused
  /// its data: the menu stays unavailable for the run.
  uint8_t m_bUnavailable = 0;
  int32_t m_nLanguage = 1;
  const char* m_szLanguageSuffix = "_eng";

  /// Set at the first opening, never cleared.
  static uint8_t bRenderStatesStored;
  /// The work memory comes from the second memory bank.
  static uint8_t bHBMInMem2;
};

/// The graphics processor brought to the engine's expectations around the menu's drawing.
void MyGXRestore();
/// The engine's render states pushed to the menu's values; popped again.
void StoreRenderStates();
void RestoreRenderStates();

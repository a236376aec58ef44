// The credits' world: "Credits World", whose overlay plays the credits from
// their string table. The mode fades in, lets the overlay run, fades out when
// the credits end or are skipped and then, after the story's end, plays the
// ending cutscene before the front end returns.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_WorldBase.h"

class CFStringTableResource;
class CFWorldNode;

/// The mode's states.
enum ECreditsState : int32_t {
  CREDITSSTATE_START = 0,
  CREDITSSTATE_RUNNING = 1,
  CREDITSSTATE_ENDING = 2,
  CREDITSSTATE_CUTSCENE = 3,  // waiting for the ending cutscene
  CREDITSSTATE_IDLE = 4,
};

class CGameMode_Credits : public CGameMode_WorldBase {
 public:
  static constexpr const char* kMusicPackage = "m_crd";
  static constexpr const char* kMusic = "mu_credits.wav";

  /// Mode "Credits World", idle; `skipEndingCutscene` 0 only when the credits follow the story's end. Kept in
  /// the global data while it lives.
  explicit CGameMode_Credits(int32_t skipEndingCutscene);
  ~CGameMode_Credits() override;

  /// With sector 0 only. First pass: a lighting rig of the sector class's one light. Last pass: black at
  /// once, state 0, the class's nodes, the credits table made and registered.
  void PostLoadFixup(int pass, int sector) override;
  /// The base; the script package goes as soon as it is let go; the start room; the speech group.
  void PostScriptParse() override;
  /// The overlay is given the table and started; the credits music plays.
  void GlobalPackageLoaded() override;
  /// The speech group and the music go, with their package; the bloom requests are dropped.
  void PreShutdown(int pass) override;
  /// The world's update, then the state: the fade in, the fade out, the wait for the ending cutscene.
  void Update_Main() override;

  /// The fade out has reached black: the ending cutscene, or straight back to the front end.
  static void CreditsFadeOutCallback(EScreenFadeReason reason, void* mode);

  int32_t m_nState = CREDITSSTATE_IDLE;
  CFWorldNode* m_pxOverlay = nullptr;
  CFStringTableResource* m_pxStringTable = nullptr;
  CFWorldNode* m_pxKeptNode = nullptr;
  CFWorldNode* m_pxHiddenNode = nullptr;
  CFWorldNode* m_pxCharacterLight = nullptr;
  int32_t m_bSkipEndingCutscene = 1;

 private:
  /// This mode leaves and the front end returns.
  void ReturnToFrontEnd();
};

// The legal page, shown while the game's resident data loads behind it. Its
// fade-in starts the game (CGlobalData::InitAtGameStart, once); it holds 5 s
// and until the resident package, the pause menu's world and the string tables are in, fades out
// and leaves, turning the controller checks on, and the logo movies follow
// it.
#pragma once
#include "framework/CFMode.h"
#include "game/core/CGameMode_ScreenFade.h"

class CFPackage;
class CFTextureResource;

class CGameMode_LegalScreens : public CFMode {
 public:
  /// Mode "LegalScreens", updated at priority -10 and drawn; the controller checks go off.
  CGameMode_LegalScreens();
  /// Asks for the package "legalscreen" and blacks the screen out.
  void Pushed(void* data) override;
  /// Waits for the package, then fades in, holds and fades out.
  void Update() override;
  /// The page over the whole screen, once it is shown.
  void Render() override;
  /// Turns the controller checks on, lets the package go and, when the page has finished and no reset runs,
  /// pushes the logo movies.
  void PostPop(void* data) override;
  /// A completed fade-in starts the game, unless a soft reset has happened.
  static void LegalFadeCallback(EScreenFadeReason reason, void* data);

  enum : int { FADINGIN = 0, HOLDING = 1, FADINGOUT = 2, DONE = 3 };
  int m_boInitialised = 0;
  int m_boShown = 0;
  int m_boFinished = 0;
  int m_nState = DONE;
  float m_fTimer = 0.0f;  // seconds in the state
  /// Seconds the page holds at least after its fade-in.
  static constexpr float kLeastHoldSeconds = 5.0f;
  float m_fLeastHold = kLeastHoldSeconds;
  CFPackage* m_pxPackage = nullptr;
  CFTextureResource* m_pxPageTexture = nullptr;  // "legal", the mode's own client

 private:
  void InitLicenseScreens();
  void UpdateLicenseScreens();
};

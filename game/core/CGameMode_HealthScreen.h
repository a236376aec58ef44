// The health-and-safety warning pages, the last mode the boot pushes: each
// page fades in over 0.5 s, may be dismissed by a remote button from 1.0 s
// after its fade-in began (HOME and the stick never dismiss it), leaves by
// itself at 15.0 s and fades out over 0.5 s. Then the language is US English
// and the legal screens follow.
#pragma once
#include "framework/CFMode.h"

class CFPackage;
class CFTextureResource;

class CGameMode_HealthScreen : public CFMode {
 public:
  /// Mode "HealthScreen": Input, Update and Render polled, always in focus; priorities -10, -10 and 70.
  CGameMode_HealthScreen();
  /// Asks for the package "healthwarningscreen" and blacks the screen out. With bootscreens=0 (the timed demo
  /// runs) the pages are left out.
  void Pushed(void* data) override;
  /// The motion controllers; while the controllers are fine: the package wait, the pages, the leaving.
  void Update() override;
  /// The current page over the whole screen.
  void Render() override;
  /// US English from now on; the package let go; when the pages have run their course and no reset is in
  /// progress, the legal screens.
  void PostPop(void* data) override;

  static constexpr int kPages = 2;
  enum : int { FADINGIN = 0, SHOWING = 1, FADINGOUT = 2, DONE = 3 };
  int m_boInitialised = 0;
  int m_boShown = 0;
  CFPackage* m_pxPackage = nullptr;
  CFTextureResource* m_apxPages[kPages] = {};  // "cubewarningscreen", "extrawarningscreen1"
  int m_nPage = 0;                             // kPages: all done
  int m_nState = DONE;
  float m_fTimer = 0.0f;  // seconds since the page's fade-in began (reset for the fade-out)
  int m_boSkipAllowed = 0;
  int m_boFinished = 0;

 private:
  void InitHealthScreen();
  void UpdateHealthScreen();
  /// A remote button of the first remote other than HOME and the stick is down.
  static bool anyButton();
};

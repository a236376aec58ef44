// The pause menu's pages that show pictures rather than lists: the licence
// pages, faded in and out from black one after the other, and the level's
// controller help, its pictures and captions from the level's help record.
#pragma once
#include <cstdint>

#include "game/hud/pausemenu/CPauseMenuPages.h"

struct TECControllerHelpOverlayRefParameters;

/// The licence pages: each page's set fades in from black, holds and fades out, then the next; at the end the
/// opener hears "licensescreen" and the menu closes.
class CPauseMenuScreen_License : public CPauseMenuScreen {
 public:
  static constexpr int kPages = 2;
  static constexpr int kFinished = 2;  // the page index after the last page
  enum EPhase : int32_t { PHASE_HOLDING = 0, PHASE_FADINGOUT = 1, PHASE_FADINGIN = 2 };
  struct TPage {
    int32_t next;  // the page index after this one
    CFWorldNode* node;
    float fadeIn, hold, fadeOut;
  };
  explicit CPauseMenuScreen_License(CGameMode_PauseMenu* owner);
  int Update() override;
  int32_t m_nPhase = PHASE_FADINGIN;
  int32_t m_nPage = 0;
  float m_fPhaseTime = 0.0f;
  TPage m_axPages[kPages] = {};
};

/// The level's controller help: up to three pictures with up to four captions each, the back prompt in the
/// record's corner; choose or back after half a second turns the page.
class CPauseMenuScreen_ControllerHelp : public CPauseMenuScreen {
 public:
  static constexpr int kCaptions = 4;
  explicit CPauseMenuScreen_ControllerHelp(CGameMode_PauseMenu* owner);
  int Update() override;
  void Input() override;
  /// From the start of the level, the game fades in from black once the help goes.
  void CloseMenu(int arg) override;
  /// The level's help record, its pages counted; 0 without a record, disabled or with no page.
  int Setup();
  /// Shows the record's page block n (0 to 2) as page n + 1; 0 for any other n.
  int SetupPage(int n);

  TECControllerHelpOverlayRefParameters* m_pxHelp = nullptr;
  int32_t m_nPageCount = 0;
  int32_t m_nCurrentPage = 0;  // 1-based once a page shows
  float m_fShownTime = 0.0f;
  int32_t m_boFinished = 0;
};

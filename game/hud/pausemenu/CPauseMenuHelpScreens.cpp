/*
 * Two pages of the pause menu run here: a timed sequence of licence sets, and the controller help,
 * whose content comes from the current level's settings. Both are driven by Update, whose return
 * value is a page number: a page's own number means it stays, another asks for that page. The
 * licence pages advance by time alone, while the help pages turn on a button press in Input.
 * Closing deletes the page object, so each method must return without touching members once
 * CloseMenu has run.
 */
#include "game/hud/pausemenu/CPauseMenuHelpScreens.h"

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/pausemenu/CECControllerHelpOverlayRef.h"
#include "game/hud/overlays/VariableOverlayMeasure.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "world/CFWorldSector.h"

namespace {
constexpr float kTurnDelay = 0.5f;      // seconds a help page shows before choose or back turns it
constexpr float kHelpFadeIn = 0.5f;     // a help page's fade-in
constexpr float kLevelFadeIn = 1.0f;    // the level's fade from black after the help of its start
// Indexed by the help settings' backCorner: odd entries take the right-hand x, entries 2 and 3 the
// upper y.
constexpr float kBackCorners[4][2] = {{-238.0f, -180.0f}, {100.0f, -180.0f}, {-238.0f, 180.0f}, {100.0f, 180.0f}};
constexpr const char* kCaptionNames[CPauseMenuScreen_ControllerHelp::kCaptions] = {"Help String 1", "Help String 2",
                                                                                  "Help String 3", "Help String 4"};

void select() { gPauseMenuSound("s_select.wav"); }
// No callback is passed, so nothing reports that a fade has ended; the licence page times its
// phases itself with the same durations.
void fade(EFadeType type, float seconds) {
  if (CGameMode_ScreenFade* screenFade = g_globalData.m_pxScreenFade) screenFade->StartFade(type, seconds, nullptr, nullptr);
}
CFWorldNodeStringOverlay* asText(CFWorldNode* node) {
  CFWorldNodeOverlay* overlay = fAsOverlay(node);
  return overlay ? overlay->AsStringOverlay() : nullptr;
}
// An overlay set is not an overlay itself but holds one as its root, so colour changes for the
// whole set go to that root.
CFWorldNodeOverlay* rootOf(CFWorldNode* node) {
  if (node && node->type == FNODETYPE_OVERLAYSET) return &static_cast<CFWorldNodeOverlaySet*>(node)->root;
  return fAsOverlay(node);
}
bool pressed(const CFController* controller, int channel) { return gPauseChannelPressed(controller, channel); }
}  // namespace

// The licence pages.
CPauseMenuScreen_License::CPauseMenuScreen_License(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "License Screens") {
  // Each page names its successor, with kFinished ending the chain. The three times are fade-in,
  // hold and fade-out, so each page takes 1 + 3 + 1 = 5 seconds.
  m_axPages[0] = TPage{1, Find("Console License Set"), 1.0f, 3.0f, 1.0f};
  m_axPages[1] = TPage{kFinished, Find("Main License Set"), 1.0f, 3.0f, 1.0f};
  if (!m_pxSector || !m_axPages[0].node || !m_axPages[1].node) {
    bkPrintf("CPauseMenuScreen_License: the licence sets are missing: the page closes\n");
    CloseMenu(0);
    return;
  }
  m_axPages[0].node->ShowNode(1);
  fade(FADETYPE_FROMBLACK, m_axPages[0].fadeIn);
}

int CPauseMenuScreen_License::Update() {
  // The end is handled one Update after the last fade-out. Report has to come before CloseMenu,
  // while the page still exists.
  if (m_nPage == kFinished) {
    Report("licensescreen", nullptr);
    CloseMenu(0);  // deletes the page
    return PAUSEMENU_LICENSE;
  }
  if (m_nPage < 0 || m_nPage >= kPages) return PAUSEMENU_LICENSE;
  TPage& page = m_axPages[m_nPage];
  // One timer serves all three phases and restarts from 0 at each change, so at most one phase
  // change happens per frame.
  m_fPhaseTime += CFSystem::deltaTSeconds;
  if (m_nPhase == PHASE_FADINGIN && m_fPhaseTime >= page.fadeIn) {
    m_nPhase = PHASE_HOLDING;
    m_fPhaseTime = 0.0f;
  } else if (m_nPhase == PHASE_HOLDING && m_fPhaseTime >= page.hold) {
    m_nPhase = PHASE_FADINGOUT;
    m_fPhaseTime = 0.0f;
    fade(FADETYPE_TOBLACK, page.fadeOut);
  } else if (m_nPhase == PHASE_FADINGOUT && m_fPhaseTime >= page.fadeOut) {
    // The set is swapped here, when the fade to black has run its full time, so that the change is
    // not seen.
    if (page.node) page.node->ShowNode(0);
    m_nPage = page.next;
    m_fPhaseTime = 0.0f;
    // After the last page no set is shown and no fade-in is started, so this page leaves the
    // screen black when it reports.
    if (m_nPage >= 0 && m_nPage < kPages) {
      if (m_axPages[m_nPage].node) m_axPages[m_nPage].node->ShowNode(1);
      fade(FADETYPE_FROMBLACK, m_axPages[m_nPage].fadeIn);
      m_nPhase = PHASE_FADINGIN;
    }
  }
  return PAUSEMENU_LICENSE;
}

// The controller help.
CPauseMenuScreen_ControllerHelp::CPauseMenuScreen_ControllerHelp(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "Controller Help Screen") {
  if (!m_pxSector || !owner) {
    CloseMenu(0);
    return;
  }
  m_pxMainNode = Find("Help Texture Overlay Set");
  select();
  // With nothing to show the page is only marked finished; the next Update then leaves it in the
  // usual way.
  if (!Setup()) m_boFinished = 1;
}

// Finds the help settings through the current level's world settings. It returns 0 when there is
// no level, no help node, help is switched off or no page is marked present.
int CPauseMenuScreen_ControllerHelp::Setup() {
  const CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  const TECWorldSectorParameters* w = level ? level->WorldSettings() : nullptr;
  CFWorldNode* node = w ? w->controllerHelpNode.node : nullptr;
  m_pxHelp = node ? fControllerHelpSettings(node->entityClass) : nullptr;
  if (!m_pxHelp || !m_pxHelp->enabled) return 0;
  // The present flags are counted: that many pages show, from the first block on.
  m_nPageCount = 0;
  // Because only the number of flags matters, present pages have to come first in the data: flags
  // 1, 0, 1 show blocks 0 and 1, not 0 and 2.
  for (const TECControllerHelpPage& page : m_pxHelp->pages) m_nPageCount += page.present ? 1 : 0;
  if (m_nPageCount == 0) return 0;
  if (!SetupPage(0)) m_boFinished = 1;
  return 1;
}

int CPauseMenuScreen_ControllerHelp::SetupPage(int n) {
  if (!m_pxHelp || n < 0 || n > 2) return 0;
  const TECControllerHelpPage& page = m_pxHelp->pages[n];
  // Restarting the time here makes every page wait out its own kTurnDelay before it can be turned.
  m_fShownTime = 0.0f;
  // The set starts at alpha 0 and rises to 127 over half a second, on each page turn as well as on
  // opening.
  if (CFWorldNodeOverlay* root = rootOf(Find("Help Texture Overlay Set")))
    root->AlterColour(127, 127, 127, 0, 127, 127, 127, 127, kHelpFadeIn, 0.0f, 0, 0);
  // This is the shown page's number counted from 1, which is also the index of the next page;
  // Input passes it straight back to SetupPage.
  m_nCurrentPage = n + 1;
  // A page without a picture of its own keeps the one shown before.
  if (CFWorldNodeTextureOverlay* picture = fAsTextureOverlay(Find("Help texture")); picture && page.picture.client)
    picture->SetTexture(static_cast<CFTextureResource*>(page.picture.client));
  // As with the pages, the captions' present flags are counted and the first records filled.
  int captions = 0;
  for (const TECControllerHelpCaption& c : page.captions) captions += c.present ? 1 : 0;
  for (int i = 0; i < kCaptions; ++i) {
    CFWorldNodeStringOverlay* text = asText(Find(kCaptionNames[i]));
    if (!text) continue;
    // A caption the page does not fill would still show the last page's text.
    text->ShowNode(i < captions ? 1 : 0);
    if (i >= captions) continue;
    const TECControllerHelpCaption& c = page.captions[i];
    text->AlterToPosition(c.position[0], c.position[1], 0.0f, 0, 0);
    gShowResidentStringId(text, c.stringId, 0);
  }
  if (CFWorldNodeOverlay* back = fAsOverlay(Find("Back Text Rev"))) {
    const int corner = m_pxHelp->backCorner;
    // A corner value of 4 or more falls outside the table and puts the text at 0, 0.
    const float x = corner < 4 ? kBackCorners[corner][0] : 0.0f, y = corner < 4 ? kBackCorners[corner][1] : 0.0f;
    back->AlterToPosition(x, y, 0.0f, 0, 0);
  }
  return 1;
}

void CPauseMenuScreen_ControllerHelp::Input() {
  const CFController* controller = m_pxOwner ? m_pxOwner->Controller() : nullptr;
  if ((pressed(controller, PAUSECHANNEL_CHOOSE) || pressed(controller, PAUSECHANNEL_BACK)) &&
      m_fShownTime > kTurnDelay) {
    select();
    // With two pages, the first press finds 1 < 2 and sets up index 1; the second finds 2 < 2
    // false and ends the help.
    if (m_nCurrentPage < m_nPageCount) {
      if (!SetupPage(m_nCurrentPage)) m_boFinished = 1;
    } else if (m_boOpenedAtLevelStart) {
      CloseMenu(0);  // deletes the page
      // The object is gone at this point, so the base class's Input below must not run.
      return;
    } else {
      m_boFinished = 1;
    }
  }
  CPauseMenuScreen::Input();
}

int CPauseMenuScreen_ControllerHelp::Update() {
  m_fShownTime += CFSystem::deltaTSeconds;
  if (!m_boFinished) return PAUSEMENU_CONTROLLERHELP;
  // Help opened from the menu goes back to the main page; help shown at the start of a level
  // closes the whole menu instead.
  if (!m_boOpenedAtLevelStart) return PAUSEMENU_MAIN;
  CloseMenu(0);  // deletes the page
  return PAUSEMENU_CONTROLLERHELP;
}

// The fade for a level start is set up here, so it happens whether Input or Update closes the
// page. The base class's close comes last because it deletes this object.
void CPauseMenuScreen_ControllerHelp::CloseMenu(int arg) {
  if (m_boOpenedAtLevelStart) {
    if (CGameMode_ScreenFade* screenFade = g_globalData.m_pxScreenFade) screenFade->m_fLevel = 1.0f;
    fade(FADETYPE_FROMBLACK, kLevelFadeIn);
  }
  CPauseMenuScreen::CloseMenu(arg);
}

#include "game/hud/pausemenu/CPauseMenuProgressScreens.h"

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"

namespace {
constexpr uint32_t kInputKind = fModeFocusBit(FMODESTACKFOCUS_INPUT);
constexpr uint32_t kUpdateKind = fModeFocusBit(FMODESTACKFOCUS_UPDATE);

CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}
}  // namespace

CPauseMenuScreen_Objectives::CPauseMenuScreen_Objectives(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "Objective Screen") {
  if (!m_pxSector) {
    CloseMenu(0);
    return;
  }
  m_boFromMenu = owner->m_boObjectivesFromMenu;
  CFWorldNodeOverlay* text = asOverlay(Find("Objective String"));
  m_pxText = text ? text->AsStringOverlay() : nullptr;
  m_pxOk = asOverlay(Find("Objective Ok"));
  m_pxMainNode = Find("Objective Set");
  if (m_pxOk) {
    if (CFWorldNodeStringOverlay* prompt = m_pxOk->AsStringOverlay(); prompt && prompt->stringId)
      gShowResidentStringId(prompt, prompt->stringId, prompt->stringIndex);
    m_pxOk->AlterToAlpha(0, 0.0f, 0);
  }
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  const uint32_t id = progress && progress->m_unObjectiveTextCRC ? progress->m_unObjectiveTextCRC
                                                                  : bkStringCRC("TUTORIAL_GENERIC_83", 0);
  gShowResidentStringId(m_pxText, id, 0);
}

void CPauseMenuScreen_Objectives::Input() {
  CGameMode_PauseMenu* o = m_pxOwner;
  const CFController* controller = o ? o->Controller() : nullptr;
  if (!controller) return;
  if (gPauseChannelPressed(controller, PAUSECHANNEL_PAUSE)) {
    if (!o->m_boObjectivesFromMenu)
      o->m_boObjectivesPending = 1;  // it comes back when the main page closes
    else
      o->m_boObjectivesFromMenu = 0;
    o->m_eNextPage = PAUSEMENU_MAIN;
    o->SetOpaqueFlags(kInputKind | kUpdateKind, kInputKind | kUpdateKind);
    m_fOkTimer = kOkDelay;
    gPauseMenuSound("s_select.wav");
  } else if (gPauseChannelPressed(controller, PAUSECHANNEL_CHOOSE) &&
             (o->m_boObjectivesFromMenu || m_fOkTimer > kOkDelay)) {
    gPauseMenuSound("s_select.wav");
    o->m_boObjectivesFromMenu = 0;
    m_boClosing = 1;
  }
}

int CPauseMenuScreen_Objectives::Update() {
  CGameMode_PauseMenu* o = m_pxOwner;
  if (!o->m_boObjectivesFromMenu) {
    if (m_fOkTimer <= kOkDelay) {
      m_fOkTimer += CFSystem::deltaTSeconds;
      if (m_fOkTimer > kOkDelay && m_pxOk) m_pxOk->AlterToAlpha(127, 0.25f, 0);
    }
  } else if (m_pxOk) {
    m_pxOk->AlterToAlpha(127, 0.0f, 0);
  }
  if (!m_boClosing) return PAUSEMENU_OBJECTIVES;
  if (m_boFromMenu) return PAUSEMENU_MAIN;
  // Opened by the level: confirming closes it (back to an interrupted page), it does not bring up the menu.
  CloseMenu(0);
  return PAUSEMENU_OBJECTIVES;
}

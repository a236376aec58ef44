/*
 * Builds and runs two pause pages, the current objective and the status of the saved story. Each
 * constructor looks up its nodes by name in the page's sector and fills their texts; without a
 * sector it closes the menu and leaves the node pointers null. On the objective page, Input only
 * records what was pressed, in its own fields and in the owner's flags, and Update turns that into
 * the page to show. The game status page reads its back press in Update itself and reports to the
 * opener on opening and again on leaving.
 */
#include "game/hud/pausemenu/CPauseMenuProgressScreens.h"

#include <initializer_list>

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/hud/overlays/COverlayManager.h"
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

// A total's texts in the resident font, as every pause text: a label shows its entry, a text naming none is
// left to the set's variable to print into.
void showTotalTexts(CFWorldNode* set) {
  // Siblings may form a ring or end in null, so the walk stops at either; an empty set never
  // enters the loop.
  CFWorldNode* first = set->firstChild;
  CFWorldNode* child = first;
  while (child) {
    CFWorldNodeOverlay* overlay = asOverlay(child);
    if (CFWorldNodeStringOverlay* text = overlay ? overlay->AsStringOverlay() : nullptr) {
      // A text with its own font and no entry is left exactly as it is.
      if (text->stringId) gShowResidentStringId(text, text->stringId, text->stringIndex);
      else if (!text->font) gShowPauseText(text, nullptr);
    }
    child = child->nextSibling;
    if (child == first) break;
  }
}
}  // namespace

CPauseMenuScreen_Objectives::CPauseMenuScreen_Objectives(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "Objective Screen") {
  if (!m_pxSector) {
    CloseMenu(0);
    return;
  }
  // Kept as a copy because Input clears the owner's flag on confirm, before Update has to decide
  // where the page leads.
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
  // A zero CRC counts as no objective, just like missing progress.
  const uint32_t id = progress && progress->m_unObjectiveTextCRC ? progress->m_unObjectiveTextCRC
                                                                  : bkStringCRC("TUTORIAL_GENERIC_83", 0);
  gShowResidentStringId(m_pxText, id, 0);
}

void CPauseMenuScreen_Objectives::Input() {
  CGameMode_PauseMenu* o = m_pxOwner;
  const CFController* controller = o ? o->Controller() : nullptr;
  if (!controller) return;
  // Pause works at any time. Confirm works at once when the page came from the menu, but a page
  // opened by the level first needs the timer past kOkDelay, so a press at 0.5 seconds does
  // nothing.
  if (gPauseChannelPressed(controller, PAUSECHANNEL_PAUSE)) {
    if (!o->m_boObjectivesFromMenu)
      o->m_boObjectivesPending = 1;  // it comes back when the main page closes
    else
      o->m_boObjectivesFromMenu = 0;
    o->m_eNextPage = PAUSEMENU_MAIN;
    o->SetOpaqueFlags(kInputKind | kUpdateKind, kInputKind | kUpdateKind);
    // Set equal to the delay, not past it: confirm still fails the "greater than" test until an
    // Update has added a frame's time, and that same Update starts the prompt's fade.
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
    // The timer stops once it passes the delay, so the fade is started once: 0.99 plus a frame of
    // 0.02 gives 1.01, and later frames skip this block.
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

// Game status.
CPauseMenuScreen_GameStatus::CPauseMenuScreen_GameStatus(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "Game Status Menu") {
  if (!m_pxSector) {
    CloseMenu(0);
    return;
  }
  // Without a save slot in use the texts and totals are left alone, but the opening is still
  // reported below.
  if (g_globalData.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE) {
    CFWorldNodeOverlay* level = asOverlay(Find("Game Status Level"));
    CFWorldNodeStringOverlay* text = level ? level->AsStringOverlay() : nullptr;
    const EQMVMajorLevelName group = SavedLevelGroup();
    if (group == MAJORLEVEL_NONE)
      gShowPauseText(text, nullptr);
    else
      gShowResidentString(text, "LEVEL_1", group);
    // The texts are prepared before ShowOverlay, since emptying them afterwards would wipe
    // anything already printed there.
    for (const char* name : {"Total Z Set", "Total Burlow Set", "Total Snivvet Set"})
      if (CFWorldNode* set = Find(name)) showTotalTexts(set);
    if (COverlayManager* manager = g_globalData.m_pxOverlayManager)
      for (EQMVGameVariable variable : {79, 80, 78}) manager->ShowOverlay(variable);
    for (const char* name : {"Total Z Set", "Total Burlow Set", "Total Snivvet Set"})
      if (CFWorldNode* set = Find(name)) {
        set->ShowNode(1);
        set->EnableNode(1);
      }
  }
  int32_t record[1] = {0};
  Report("Game Status", record);
}

// The level reference decides first. Only when it gives no group is the stored world name tried,
// as a mini-game name; an empty name ends the search with no group.
EQMVMajorLevelName CPauseMenuScreen_GameStatus::SavedLevelGroup() {
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!progress) return MAJORLEVEL_NONE;
  const EQMVMajorLevelName group = CGameProgress::ConvertLevelReferenceToLevelMajorName(progress->m_eSavedLevelReference);
  if (group != MAJORLEVEL_NONE || !progress->m_szWorldName[0]) return group;
  return CGameProgress::ConvertMiniGameNameToLevelMajorName(bkStringCRC(progress->m_szWorldName, 0));
}

int CPauseMenuScreen_GameStatus::Update() {
  if (!gPauseChannelPressed(m_pxOwner ? m_pxOwner->Controller() : nullptr, PAUSECHANNEL_BACK))
    return PAUSEMENU_GAMESTATUS;
  gPauseMenuSound("s_select.wav");
  if (auto* fe = dynamic_cast<CGameMode_FullFrontEnd*>(g_globalData.m_pxFullFrontEnd)) fe->m_fAttractTimer = 0.0f;
  // The record holds 1 for leaving, where the constructor sent 0 for opening.
  int32_t record[1] = {1};
  Report("Game Status", record);
  CloseMenu(0);
  return PAUSEMENU_GAMESTATUS;
}

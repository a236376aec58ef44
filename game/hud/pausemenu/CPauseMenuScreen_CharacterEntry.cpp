/*
 * Turns controller presses into actions on an on-screen keyboard and hands the finished word to
 * the game progress as a checksum. The constructor finds and shows the keyboard or closes the
 * page. Input then picks one action per call, passes it to the keyboard and, on choose or back,
 * reports 1 and closes.
 */
#include "game/hud/pausemenu/CPauseMenuScreen_CharacterEntry.h"

#include <cstdlib>

#include "framework/CFController.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/COverlayCharacterEntry.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

CPauseMenuScreen_CharacterEntry::CPauseMenuScreen_CharacterEntry(CGameMode_PauseMenu* owner)
    : CPauseMenuScreen(owner, "Character Entry Menu") {
  CFWorldNode* set = owner ? owner->FindNode("Character Entry Set", nullptr, 0) : nullptr;
  // The class check also guards the cast below, which treats the node as the keyboard overlay.
  if (!set || !fPauseMenuClassSettings(set->entityClass, FENTCLASS_CHARACTERENTRYOVERLAYSET)) {
    bkPrintf("CPauseMenuScreen_CharacterEntry: no \"Character Entry Set\": the page closes\n");
    CloseMenu(0);
    return;
  }
  m_pxKeyboard = static_cast<COverlayCharacterEntry*>(set);
  m_pxMainNode = set;
  set->ShowNode(1);
  set->EnableNode(1);
  int32_t record[1] = {0};
  Report("Character Entry", record);
}

int CPauseMenuScreen_CharacterEntry::Update() { return PAUSEMENU_CHARACTERENTRY; }

void CPauseMenuScreen_CharacterEntry::Input() {
  CGameMode_PauseMenu* owner = m_pxOwner;
  const CFController* controller = owner ? owner->Controller() : nullptr;
  if (!controller || !m_pxKeyboard) return;
  auto channel = [&](int c) { return controller->Channel(c); };
  auto pressed = [&](int c) { return gPauseChannelPressed(controller, c); };
  int up = 0, down = 0, left = 0, right = 0, choose = 0, back = 0;
  // The order is a priority: pad, stick, choose, back, clear. A direction held back by a higher
  // entry is dropped for this call.
  if (pressed(PAUSECHANNEL_PADX)) {
    (channel(PAUSECHANNEL_PADX)->value < 0 ? left : right) = 1;
  } else if (pressed(PAUSECHANNEL_PADY)) {
    (channel(PAUSECHANNEL_PADY)->value > 0 ? up : down) = 1;
  } else if (pressed(PAUSECHANNEL_STICKX) || pressed(PAUSECHANNEL_STICKY)) {
    const int x = channel(PAUSECHANNEL_STICKX) ? channel(PAUSECHANNEL_STICKX)->value : 0;
    const int y = channel(PAUSECHANNEL_STICKY) ? channel(PAUSECHANNEL_STICKY)->value : 0;
    // The larger deflection wins: x 60 with y -40 is right. Up is negative on the stick but
    // positive on the pad.
    if (std::abs(x) > std::abs(y))
      (x > 0 ? right : left) = 1;
    else if (std::abs(y) > std::abs(x))
      (y < 0 ? up : down) = 1;  // exactly diagonal: nothing
  } else if (pressed(PAUSECHANNEL_CHOOSE)) {
    choose = 1;
    gPauseMenuSound("s_select.wav");
  } else if (pressed(PAUSECHANNEL_BACK)) {
    back = 1;
    gPauseMenuSound("s_cancel.wav");
  } else if (pressed(PAUSECHANNEL_CLEAR)) {
    m_pxKeyboard->Clear();
  }
  if (up || down || left || right) gPlayMenuSound(owner->soundContext, gMenuSoundMove());
  // Called on each pass, with all zeros when nothing was pressed or the word was just cleared.
  m_pxKeyboard->PerformAction(up, down, left, right, choose, back);
  int32_t closed[1] = {1};
  if (back) {
    Report("Character Entry", closed);
    CloseMenu(0);
    return;
  }
  if (!choose) return;
  // The checksum is taken while the page and its keyboard are still there; after the close only
  // this local value is used.
  const uint32_t crc = bkStringCRC(m_pxKeyboard->Word(), 0);
  Report("Character Entry", closed);
  // Closing first: a known word opens the menu again on its message, after this page has gone.
  CloseMenu(0);
  if (CGameProgress* progress = g_globalData.m_pxGameProgress) progress->ProcessCheat(crc);
}

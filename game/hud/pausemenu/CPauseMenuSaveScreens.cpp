/*
 * Shows the save menu engine's messages and its three slots on one shared sector, for the boot
 * check, loading, saving and the detection of saves. The common base class finds the nodes,
 * prepares the slot list and supplies the callbacks through which the engine displays its state. A
 * page fills m_xInfo, adds the callbacks, starts the engine once and then polls it on its updates
 * until there is a result, which it reports to the opener before closing. m_nLastSelection links
 * the two displays: it holds the slot last drawn, or kNoSelection once a message has replaced the
 * slots.
 */
#include "game/hud/pausemenu/CPauseMenuSaveScreens.h"

#include <cstdio>
#include <cstdlib>

#include "framework/CFController.h"
#include "framework/CFSoundContext.h"
#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/SaveMenuSetup.h"
#include "game/entityclasses/pausemenu/CECPauseMenuClasses.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "kernel/debug.h"
#include "kernel/stringtable.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "save/gamesave.h"

namespace {
// The order matters: TextCallback uses the engine's line number as the index, and kLineYes and
// kLineNo point at the last two names.
constexpr const char* kLineNames[SAVESCREEN_MESSAGELINES] = {"Load Game Message", "Load Game Ok",  "Load Game Cancel",
                                                            "Load Game Retry",   "Load Game Yes", "Load Game No"};
constexpr const char* kSlotNames[3] = {"Load Game ID 1", "Load Game ID 2", "Load Game ID 3"};
// Lies outside the slot indices 0 to 2 and differs from the -1 that FilesCallback uses to force a
// redraw.
constexpr int kNoSelection = 255;
constexpr int kLineYes = 4;
constexpr int kLineNo = 5;
constexpr int kDateTimeChars = 128;
constexpr int kDescriptionChars = 32;  // the slot record's field, terminator included

CFWorldNodeStringOverlay* asText(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_OVERLAY) return nullptr;
  return static_cast<CFWorldNodeOverlay*>(node)->AsStringOverlay();
}
void show(CFWorldNode* node, bool on) {
  if (node) node->ShowNode(on ? 1 : 0);
}
// The save-text table's entry `index` after `name`; null (an empty text) without a table or past its end.
const unsigned short* saveText(const char* name, int index = 0) {
  // The table's badString marker is turned into null, so a failed lookup empties the text instead
  // of showing the marker.
  auto* table = static_cast<CFStringTableResource*>(g_globalData.m_pxSaveTextStringTable);
  const unsigned short* text = table ? table->FindString(name, index) : nullptr;
  return text == CFStringTableResource::badString ? nullptr : text;
}
void setText(CFWorldNodeStringOverlay* overlay, const unsigned short* text, bool visible = true) {
  if (!overlay) return;
  gShowPauseText(overlay, text);
  overlay->ShowNode(visible ? 1 : 0);
}
// The pad's or stick's move of this frame as the poll's next and previous presses.
void moves(const CFController* c, bool verticalStick, int* next, int* previous) {
  *next = *previous = 0;
  const _TBIInputChannel* pad = c ? c->Channel(PAUSECHANNEL_PADY) : nullptr;
  const _TBIInputChannel* stickY = c ? c->Channel(PAUSECHANNEL_STICKY) : nullptr;
  const _TBIInputChannel* stickX = c ? c->Channel(PAUSECHANNEL_STICKX) : nullptr;
  bool stick = stickY && stickY->edge != 0;
  // With verticalStick set, a stick move counts only when it is more vertical than horizontal: Y
  // -90 with X 60 counts, Y 50 with X 80 does not.
  if (stick && verticalStick) stick = std::abs(stickY->value) > std::abs(stickX ? stickX->value : 0);
  if (!(pad && pad->edge != 0) && !stick) return;
  const int32_t padValue = pad ? pad->value : 0, stickValue = stickY ? stickY->value : 0;
  // A pad value of 1 or more, or a negative stick value, means previous, and everything else means
  // next. Pad 0 with stick -90 gives previous, pad -1 with stick 0 gives next.
  if (padValue < 1 && stickValue >= 0) *next = 1;
  else *previous = 1;
}
CLoadSaveManager* flow() { return g_globalData.m_pxLoadSaveManager; }
}  // namespace

CPauseMenuSaveSlotScreen::CPauseMenuSaveSlotScreen(CGameMode_PauseMenu* owner, const char* title,
                                                   const char* outcome, int32_t unbuiltAnswer)
    : CPauseMenuScreen(owner, "LoadSave Menu") {
  // Nodes that are not found stay null; show and setText accept that, so a sector lacking some of
  // the texts still works.
  m_pxTitle = asText(Find("Load Game Title"));
  m_pxPanel = Find("Load Game PickGame Set");
  m_pxMainNode = m_pxPanel;
  for (int i = 0; i < SAVESCREEN_MESSAGELINES; ++i) m_apxLines[i] = asText(Find(kLineNames[i]));
  for (int i = 0; i < 3; ++i) m_apxSlots[i] = asText(Find(kSlotNames[i]));
  m_pxDateTime = asText(Find("Load Game DateTime"));
  m_pxDescription = asText(Find("Load Game Description"));
  m_apxHints[0] = asText(Find("Load Hint Ok"));
  m_apxHints[1] = asText(Find("Load Hint Cancel"));
  // Everything starts hidden, and the engine's callbacks bring up only what the current state
  // needs.
  show(m_pxTitle, false);
  show(m_pxPanel, false);
  for (CFWorldNodeStringOverlay* line : m_apxLines) show(line, false);
  for (CFWorldNodeStringOverlay* slot : m_apxSlots) show(slot, false);
  show(m_pxDateTime, false);
  show(m_pxDescription, false);
  for (CFWorldNodeStringOverlay* hint : m_apxHints) show(hint, false);

  // The cast to CPauseOverlayMenu further down relies on this check of both the node type and the
  // entity class settings.
  CFWorldNode* list = Find("Load Game Files Group");
  const bool isList = list && list->type == FNODETYPE_GROUP &&
                      fPauseMenuClassSettings(list->entityClass, FENTCLASS_PAUSEMENUGROUP);
  CFController* controller = owner ? owner->Controller() : nullptr;
  if (!isList || !controller) {
    bkPrintf("CPauseMenuScreen: \"LoadSave Menu\" has no slot list or no controller: the page closes\n");
    // The opener still hears an end, or its flow would wait for ever; the flow is told the page cannot be made,
    // so that it does not offer a retry that would meet the same page.
    m_boUnbuilt = 1;
    if (CLoadSaveManager* f = flow()) f->m_boPageUnbuilt = 1;
    int32_t record[2] = {unbuiltAnswer, 1};
    Report(outcome, record);
    CloseMenu(0);
    return;
  }
  m_pxList = static_cast<CPauseOverlayMenu*>(list);
  m_pxList->m_pxOwnerScreen = this;
  m_pxList->m_pxController = controller;
  // The list gets no callback because choices go through biSaveMenuPoll; the list only mirrors the
  // selection the engine hands to FilesCallback.
  m_pxList->m_pfnCallback = nullptr;
  m_pxList->m_pxCallbackUser = nullptr;
  m_pxList->m_boBubblesOnMove = 1;
  // All members are deselected first, so that only the item picked by SelectIndex ends up
  // highlighted.
  for (int i = 0; i < m_pxList->memberCount; ++i) m_pxList->SetOverlaySelected(m_pxList->members[i], 0);
  m_pxList->SelectIndex(0);
  m_pxList->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  m_pxList->EnableNode(1);
  setText(m_pxTitle, saveText(title));
}

// Called between SetupSaveStructure and biSaveMenuStart. All three contexts are this page, so the
// engine may call back only while the page exists.
void CPauseMenuSaveSlotScreen::setCallbacks(TBSaveMenuStatusChange status) {
  m_xInfo.fileDisplay = FilesCallback;
  m_xInfo.fileDisplayContext = this;
  m_xInfo.textDisplay = TextCallback;
  m_xInfo.textDisplayContext = this;
  m_xInfo.statusChange = status;
  m_xInfo.statusChangeContext = this;
}

// Messages last for one frame: each is hidden here and has to be shown again by TextCallback. Slot
// texts stay, because FilesCallback skips an unchanged selection and would not restore them; they
// are hidden only after a message, so that old slots do not reappear with the panel.
void CPauseMenuSaveSlotScreen::tidyForPoll() {
  for (CFWorldNodeStringOverlay* line : m_apxLines) show(line, false);
  show(m_pxPanel, true);
  if (m_nLastSelection != kNoSelection) return;
  for (CFWorldNodeStringOverlay* slot : m_apxSlots) show(slot, false);
  show(m_pxDateTime, false);
  show(m_pxDescription, false);
}

int CPauseMenuSaveSlotScreen::poll(bool verticalStick) {
  // Must come before the poll; tidying afterwards would hide the lines the callbacks had just
  // shown.
  tidyForPoll();
  const CFController* c = m_pxOwner ? m_pxOwner->Controller() : nullptr;
  int next = 0, previous = 0;
  moves(c, verticalStick, &next, &previous);
  return biSaveMenuPoll(gPauseChannelPressed(c, PAUSECHANNEL_CHOOSE), gPauseChannelPressed(c, PAUSECHANNEL_BACK),
                        gPauseChannelPressed(c, PAUSECHANNEL_THIRD), next, previous);
}

int CPauseMenuSaveSlotScreen::TextCallback(int line, _TBStringTableString* text, const _TBFontFormatting*,
                                           int highlight, int, void* user) {
  auto* s = static_cast<CPauseMenuSaveSlotScreen*>(user);
  if (!s) return 0;
  // The list's highlight is switched off once when messages take over; the flag avoids repeating
  // it and tells FilesCallback to switch it back on.
  if (CPauseOverlayMenu* list = s->m_pxList; list && !s->m_boHighlightHidden) {
    s->m_boHighlightHidden = 1;
    if (list->m_pxCurrentItem) list->SetOverlaySelected(list->m_pxCurrentItem, 0);
  }
  // A line number out of range or a missing overlay draws nothing, yet the panel is still hidden
  // below.
  if (line >= 0 && line < SAVESCREEN_MESSAGELINES && s->m_apxLines[line]) {
    CFWorldNodeStringOverlay* overlay = s->m_apxLines[line];
    setText(overlay, text ? text->text : nullptr);
    // Only the yes and no lines show the player's choice by colour; both are recoloured on every
    // call, so the old choice loses its highlight.
    if (line == kLineYes || line == kLineNo) {
      if (highlight) overlay->AlterColour(127, 0, 0, 127, 127, 0, 0, 127, 0.0f, 0.0f, 0, 0);
      else overlay->AlterColour(127, 0, 68, 64, 127, 0, 68, 64, 0.0f, 0.0f, 0, 0);
    }
  }
  show(s->m_pxPanel, false);
  // Makes the next slot display differ from the last selection, which forces a full redraw after
  // the message.
  s->m_nLastSelection = kNoSelection;
  return 0;
}

int CPauseMenuSaveSlotScreen::FilesCallback(EBSaveMenuDisplayReason reason, _TBSaveMenuFileStatus* files, int selected,
                                            void* user) {
  auto* s = static_cast<CPauseMenuSaveSlotScreen*>(user);
  if (!s || !files) return 1;
  if (CPauseOverlayMenu* list = s->m_pxList; list && s->m_boHighlightHidden) {
    s->m_boHighlightHidden = 0;
    if (list->m_pxCurrentItem) list->SetOverlaySelected(list->m_pxCurrentItem, 1);
  }
  if (reason != BSAVEMENUDISPLAY_AGAIN) return 1;
  // After StatusCallback asked for a reset, this call draws nothing. The -1 matches no slot, so
  // the next call redraws all three, and clearing m_boFirstDisplayDone lets the list look for an
  // enabled starting item again.
  if (s->m_boSlotPage && s->m_boDisplayReset) {
    s->m_boDisplayReset = 0;
    s->m_nLastSelection = -1;
    s->m_boFirstDisplayDone = 0;
    return 1;
  }
  // Going from slot 1 to slot 1 changes nothing, while going from 1 to 2 rewrites all three slots.
  if (selected == s->m_nLastSelection) return 1;
  if (s->m_boSlotPage) {
    setText(s->m_apxHints[0], saveText(s->m_boSavePage ? "MCARD_BTN_SAVE" : "MCARD_BTN_LOAD"));
    setText(s->m_apxHints[1], saveText("MCARD_BTN_CANCEL"));
  }
  for (int i = 0; i < 3; ++i) {
    CFWorldNodeStringOverlay* item = s->m_apxSlots[i];
    const _TBSaveMenuFileStatus& f = files[i];
    const bool chosen = i == selected;
    if (f.status == BSAVESLOT_VALID) {
      setText(item, s->m_boSlotPage ? saveText("SAVE_SLOT_DISPLAY_1", i) : saveText("SAVE_SLOT_1", i));
      if (item && s->m_boSlotPage) item->EnableNode(1);
      // Description and date exist once for the whole page, so only the chosen slot may fill them;
      // this holds for the other states as well.
      if (!chosen) continue;
      // The record's description is cut at its field's end, whatever the medium held.
      unsigned short description[kDescriptionChars];
      // Copies all 32 units and then overwrites the last with the terminator, so at most 31
      // characters are shown.
      for (int k = 0; k < kDescriptionChars; ++k) description[k] = f.entry.description[k];
      description[kDescriptionChars - 1] = 0;
      setText(s->m_pxDescription, description);
      const _TBGameSaveDateTime& d = f.entry.modified;
      char narrow[kDateTimeChars];
      // Day comes before month and short numbers are padded: day 5, month 3 starts the text with
      // "05/03/", and hour 7 prints as "07".
      std::snprintf(narrow, sizeof narrow, "%02u/%02u/%04u %02u:%02u:%02u", d.day, d.month, d.year, d.hour, d.minute,
                    d.second);
      unsigned short wide[kDateTimeChars];
      int k = 0;
      // Stops at 127 characters to leave room for the terminator; the unsigned cast keeps a
      // character above 127 from being sign-extended.
      for (; narrow[k] && k < kDateTimeChars - 1; ++k) wide[k] = static_cast<unsigned char>(narrow[k]);
      wide[k] = 0;
      setText(s->m_pxDateTime, wide);
    } else if (f.status == BSAVESLOT_EMPTY) {
      // An empty slot can be picked for saving, but there is nothing in it to load.
      if (item) item->EnableNode(s->m_boSavePage ? 1 : 0);
      setText(item, saveText("SAVE_EMPTY_1", i));
      if (!chosen) continue;
      setText(s->m_pxDescription, saveText("SAVE_CREATE"));
      // The date text is filled but kept hidden, as an empty slot has no date.
      setText(s->m_pxDateTime, saveText("SAVE_EMPTY_1", i), false);
    } else if (f.status == BSAVESLOT_CORRUPT) {
      // A corrupt slot is disabled on the save page too.
      if (item) item->EnableNode(0);
      setText(item, saveText("SAVE_CORRUPT"));
      if (!chosen) continue;
      setText(s->m_pxDescription, saveText("SAVE_CORRUPT"));
      setText(s->m_pxDateTime, saveText("SAVE_CORRUPT"));
    }
  }
  s->m_nLastSelection = selected;
  // On the first display the list may move off a disabled item: if slot 0 is selected but empty on
  // the load page, FindNextItem looks for another. Later displays follow the engine's selection
  // without that search. The range test protects the access to members.
  if (!s->m_boFirstDisplayDone && s->m_pxList && selected >= 0 && selected < s->m_pxList->memberCount) {
    s->m_boFirstDisplayDone = 1;
    s->m_pxList->SelectIndex(selected);
    CFWorldNode* node = s->m_pxList->members[selected];
    if (!(node && (node->nodeFlags & FNODE_ENABLED))) {
      s->m_pxList->FindNextItem(0);
      s->m_pxList->SelectIndex(s->m_pxList->m_nSelectedIndex);
    }
  } else if (s->m_pxList && selected >= 0 && selected < s->m_pxList->memberCount) {
    s->m_pxList->SelectIndex(selected);  // the engine's selection is the one that counts
  }
  return 1;
}

// The boot check.
CPauseMenuScreen_Bootcheck::CPauseMenuScreen_Bootcheck(CGameMode_PauseMenu* owner, int)
    : CPauseMenuSaveSlotScreen(owner, "BOOTCHECK_TITLE", "pausemenu", 1) {}

void CPauseMenuScreen_Bootcheck::StatusCallback(int, void*) {}

// Step 0 starts the engine, step 1 polls until the result is 1 or 2, and the following update
// reports and closes. Both results send the same record {1, 1}.
int CPauseMenuScreen_Bootcheck::Update() {
  if (m_nStep == 0) {
    g_globalData.m_unGameFlags &= ~LOADSAVE_FLOWENDFLAG;
    SetupSaveStructure(SAVESTRUCTURE_BOOTCHECK, &m_xInfo);
    setCallbacks(StatusCallback);
    biSaveMenuStart(BSAVEMENU_BOOTCHECK, &m_xInfo, BSAVEMENU_THREESLOTS);
    m_nStep = 1;
  } else if (m_nStep == 1) {
    const int result = poll(false);
    if (result == 1 || result == 2) m_nStep = 2;
  } else {
    int32_t record[2] = {1, 1};
    Report("pausemenu", record);
    CloseMenu(0);
  }
  return PAUSEMENU_BOOTCHECK;
}

// The load and save pages.
CPauseMenuScreen_LoadSaveGame::CPauseMenuScreen_LoadSaveGame(CGameMode_PauseMenu* owner, int save)
    : CPauseMenuSaveSlotScreen(owner, save ? "CHOOSE_SAVESLOT" : "LOAD_TITLE", "LoadSave", 1) {
  // Both fields steer FilesCallback and have to be set before the engine starts, which happens in
  // Update.
  m_boSavePage = save ? 1 : 0;
  m_boSlotPage = 1;
  CLoadSaveManager* f = flow();
  // The save page writes the common data into the slot here, ahead of the engine's start; a page
  // that could not be built leaves the slot untouched.
  if (!m_boUnbuilt && save && f && f->Slot() && g_globalData.m_pxGameProgress)
    g_globalData.m_pxGameProgress->WriteCommonDataToSave(f->Slot(), f->m_eLoadSaveMode);
}

// While the engine is working, the list is locked and the flow-end flag is down. Any other
// category raises the flag, but only the slot choice unlocks the list, so it stays locked through
// the messages in between.
void CPauseMenuScreen_LoadSaveGame::StatusCallback(int category, void* user) {
  auto* s = static_cast<CPauseMenuScreen_LoadSaveGame*>(user);
  if (!s) return;
  if (category == BSAVEMENUCAT_WORKING) {
    g_globalData.m_unGameFlags &= ~LOADSAVE_FLOWENDFLAG;
    if (s->m_pxList) s->m_pxList->m_boInputDisabled = 1;
    return;
  }
  g_globalData.m_unGameFlags |= LOADSAVE_FLOWENDFLAG;
  if (category != BSAVEMENUCAT_PICKSLOT) return;
  if (s->m_pxList) s->m_pxList->m_boInputDisabled = 0;
  for (CFWorldNodeStringOverlay* hint : s->m_apxHints)
    if (hint) {
      hint->ShowNode(1);
      hint->EnableNode(1);
    }
  s->m_boDisplayReset = 1;
}

int CPauseMenuScreen_LoadSaveGame::Update() {
  const int page = m_boSavePage ? PAUSEMENU_SAVEGAME : PAUSEMENU_LOADGAME;
  CLoadSaveManager* f = flow();
  if (m_nStep == 0) {
    // The engine is not started until the flow holds its buffer; until then the page just stays up
    // and tries again on each update.
    if (!f || f->m_nBufferState != LOADSAVEBUFFER_HELD) return page;
    SetupSaveStructure(m_boSavePage ? SAVESTRUCTURE_SAVE : SAVESTRUCTURE_LOAD, &m_xInfo);
    setCallbacks(StatusCallback);
    biSaveMenuStart(m_boSavePage ? BSAVEMENU_SAVE : BSAVEMENU_LOAD, &m_xInfo, 3);
    m_nStep = 2;
  } else if (m_nStep == 2) {
    const int result = poll(true);
    if (result == 1 || result == 2) {
      // Engine result 2 becomes 1 and result 1 becomes 0. The record's second value is the page: a
      // load ending with 2 reports {1, 1}, a save ending with 1 reports {0, 0}.
      m_nResult = result == 2 ? 1 : 0;
      m_nStep = 3;
    }
  } else {
    int32_t record[2] = {m_nResult, m_boSavePage ? 0 : 1};
    // Copied to a local before Report, since m_pxOwner can no longer be read if the callback has
    // destroyed the page.
    CGameMode_PauseMenu* owner = m_pxOwner;
    Report("LoadSave", record);
    // The answer may have closed this page already (a callback that closes the current screen): then it is
    // gone and nothing of it may be touched.
    const bool gone = owner && owner->m_pxCurrentScreen != this;
    if (owner) owner->PauseAudio(1, 0);
    if (!gone) CloseMenu(0);
    if (owner) gPauseMenuSound("s_select.wav");
  }
  return page;
}

// The save detection at boot.
CPauseMenuScreen_DetectSave::CPauseMenuScreen_DetectSave(CGameMode_PauseMenu* owner)
    : CPauseMenuSaveSlotScreen(owner, "BOOTCHECK_TITLE", "Detect Save", 3) {
  // This page starts the engine in its constructor and not in Update, so it must stop here when
  // the base class could not build it.
  if (m_boUnbuilt) return;
  SetupSaveStructure(SAVESTRUCTURE_DETECT, &m_xInfo);
  setCallbacks(nullptr);
  biSaveMenuStart(BSAVEMENU_DETECT, &m_xInfo, BSAVEMENU_THREESLOTS);
  // 0 announces that the detection has begun; Update later sends the outcome.
  int32_t record[1] = {0};
  Report("Detect Save", record);
  if (g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->StartFade(FADETYPE_FROMBLACK, 0.0f, nullptr, nullptr);
}

int CPauseMenuScreen_DetectSave::Update() {
  // The look over the flash memory runs on its own thread: the answer waits until it has counted the files.
  tidyForPoll();
  // Zeros are passed for all presses: the player has no say here, and the poll only keeps the
  // engine running.
  biSaveMenuPoll(0, 0, 0, 0, 0);
  if (bCurrentGameSaveStatus == BGAMESAVE_CHECKINGMEDIA) return PAUSEMENU_DETECTSAVE;
  // 2 means that matching files were found, 3 that there were none. The constructor passes the
  // same 3 for a page that cannot be built, so the opener gets the "none" answer in that case too.
  int32_t record[1] = {bNoofMatchFiles != 0 ? 2 : 3};
  Report("Detect Save", record);
  CloseMenu(0);
  return PAUSEMENU_DETECTSAVE;
}

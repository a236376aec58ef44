// The pause pages that put the engine's save menu on screen: the boot check
// of the flash memory, the load and save pages with their three slots, and
// the save detection at boot. The engine decides the messages and runs the
// flash-memory steps; these pages map its text, slot and status reports onto
// the "LoadSave Menu" sector's overlays and feed it the controller's presses.
#pragma once
#include <cstdint>

#include "game/hud/pausemenu/CPauseMenuPages.h"
#include "save/savemenu.h"

class CFWorldNodeStringOverlay;

/// Message lines of the pages, in the engine's text kinds' order.
constexpr int SAVESCREEN_MESSAGELINES = 6;

class CPauseMenuSaveSlotScreen : public CPauseMenuScreen {
 public:
  /// Finds and hides the overlays (the slot list stays), wires the slot list to the pause controller and sets
  /// the title to `title` of the save-text table. Without its slot list or a controller it reports (`outcome`,
  /// `unbuiltAnswer`) and closes at once.
  CPauseMenuSaveSlotScreen(CGameMode_PauseMenu* owner, const char* title, const char* outcome, int32_t unbuiltAnswer);

  /// A message line shown with the engine's entry; the slots hidden until the next slot report.
  static int TextCallback(int line, _TBStringTableString* text, const _TBFontFormatting* format, int highlight,
                          int frames, void* user);
  /// The three slots (reason 1), or only the highlight back (other reasons).
  static int FilesCallback(EBSaveMenuDisplayReason reason, _TBSaveMenuFileStatus* files, int selected, void* user);

  CFWorldNodeStringOverlay* m_pxTitle = nullptr;
  CFWorldNode* m_pxPanel = nullptr;
  CFWorldNodeStringOverlay* m_apxLines[SAVESCREEN_MESSAGELINES] = {};
  CFWorldNodeStringOverlay* m_apxSlots[3] = {};
  CFWorldNodeStringOverlay* m_pxDateTime = nullptr;
  CFWorldNodeStringOverlay* m_pxDescription = nullptr;
  CFWorldNodeStringOverlay* m_apxHints[2] = {};
  int32_t m_nLastSelection = 255;  // 255: none, the slots are rebuilt at the next report
  int32_t m_boFirstDisplayDone = 0;
  int32_t m_boSavePage = 0;        // empty slots can be chosen
  int32_t m_boSlotPage = 0;        // the load or save page (item texts and hints of their own)
  int32_t m_boDisplayReset = 0;
  int32_t m_boHighlightHidden = 0;  // a message took the slot list's highlight
  int32_t m_nStep = 0;
  int32_t m_boUnbuilt = 0;  // closed in the making
  _TBSaveMenuInfo m_xInfo{};

 protected:
  /// The message lines hidden and the panel shown (the slots too after a message).
  void tidyForPoll();
  /// One poll of the engine with this frame's presses; `verticalStick`: the stick counts only when mostly vertical.
  int poll(bool verticalStick);
  void setCallbacks(TBSaveMenuStatusChange status);
};

class CPauseMenuScreen_Bootcheck : public CPauseMenuSaveSlotScreen {
 public:
  CPauseMenuScreen_Bootcheck(CGameMode_PauseMenu* owner, int argument);
  int Update() override;
  static void StatusCallback(int category, void* user);
};

class CPauseMenuScreen_LoadSaveGame : public CPauseMenuSaveSlotScreen {
 public:
  /// `save` 1: the save page, whose record is written into the flow's buffer now.
  CPauseMenuScreen_LoadSaveGame(CGameMode_PauseMenu* owner, int save);
  int Update() override;
  static void StatusCallback(int category, void* user);
  int32_t m_nResult = 0;  // 0 success, 1 failure
};

class CPauseMenuScreen_DetectSave : public CPauseMenuSaveSlotScreen {
 public:
  /// Starts the detection and reports 0.
  explicit CPauseMenuScreen_DetectSave(CGameMode_PauseMenu* owner);
  /// Reports 2 (save files found) or 3 (none) and closes.
  int Update() override;
};

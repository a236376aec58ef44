// What the game core asks of the pause menu, which the HUD builds above it:
// the HUD fills the table at start-up. The core keeps the mode only as a
// mode of the stack; without a HUD (an empty table) there is no pause menu.
#pragma once
#include <cstdint>

class CFActionListEntry;
class CFController;
class CFMode;

/// The pause menu's pages that the core opens.
enum EPauseMenuPageOpened : int {
  PAUSEPAGE_MAIN = 0,
  PAUSEPAGE_CUTSCENE = 2,
  PAUSEPAGE_LOADGAME = 5,
  PAUSEPAGE_SAVEGAME = 6,
  PAUSEPAGE_BOOTCHECK = 7,
  PAUSEPAGE_DETECTSAVE = 12,
  PAUSEPAGE_QUESTION = 17,
  PAUSEPAGE_NONE = 24,
  PAUSEPAGE_MESSAGE = 18,
  PAUSEPAGE_CONTROLLERHELP = 10,
  PAUSEPAGE_COUNTDOWN = 11,  // the page under which play goes on
  PAUSEPAGE_OBJECTIVES = 21,
};

/// How a page answers its opener: the page's name, its answer words, the opener's user.
typedef void (*TPauseReport)(const char* name, int32_t* data, void* user);

struct TPauseMenuHooks {
  CFMode* (*create)();                            // the long-lived mode, at game start and after a reset
  int (*open)(CFMode* menu, int page);            // the opening convention with no callback; 1 when it opened
  void (*setupPage)(CFMode* menu, int page);      // a page of the open menu
  int (*isOpen)(const CFMode* menu);
  int (*currentPage)(const CFMode* menu);
  int (*quitting)(const CFMode* menu);            // a quit to the front end is on its way
  int (*queueObjectives)(CFMode* menu);           // 1 when the quit question is up: the objectives wait for it
  void (*helpAtLevelStart)(CFMode* menu);         // the help page was opened by the level's start
  CFController* (*controller)(const CFMode* menu);
  void (*abandon)(CFMode* menu);                  // a reset: closed, no quit pending
  int (*hasControllerStatusNode)(const CFMode* menu);
  void (*setControllerStatus)(CFMode* menu, int status);  // EControllerStatus
  int (*controllerStatusShown)(const CFMode* menu);
  void (*clearPending)(CFMode* menu);             // the world goes: its pending and queued screens dropped
  // Opens the countdown page unless the menu is open; either way the list runs when the countdown ends.
  void (*startCountdown)(CFMode* menu, CFActionListEntry* list);
  void (*forgetCountdown)(CFMode* menu, const CFActionListEntry* list);  // the list goes: held no longer
  // The load and save flow's pages.
  int (*openWithCallback)(CFMode* menu, int page, TPauseReport callback, void* user);  // 1 when it opened
  void (*requestNextPage)(CFMode* menu, int page, TPauseReport callback, void* user);  // page 24: none
  void (*closeScreen)(CFMode* menu);              // the current page's own close
  void (*setScreenText)(CFMode* menu, const char* entry);  // the question's or message's text
  void (*startOnItem)(CFMode* menu, int index);   // the question's first highlighted answer
  void (*pauseAudio)(CFMode* menu, int pause, int restoreSaved);
  int (*worldRunning)(const CFMode* menu);
  void (*showHeldBack)(CFMode* menu);             // what waited for the quit question or a load or save
  void (*setScreenString)(CFMode* menu, const unsigned short* text);  // the message's text as it is
};
extern TPauseMenuHooks g_pauseMenuHooks;

inline CFMode* gPauseMenuCreate() { return g_pauseMenuHooks.create ? g_pauseMenuHooks.create() : nullptr; }
inline int gPauseMenuOpen(CFMode* m, int page) {
  return m && g_pauseMenuHooks.open ? g_pauseMenuHooks.open(m, page) : 0;
}
inline void gPauseMenuSetupPage(CFMode* m, int page) {
  if (m && g_pauseMenuHooks.setupPage) g_pauseMenuHooks.setupPage(m, page);
}
inline bool gPauseMenuIsOpen(const CFMode* m) { return m && g_pauseMenuHooks.isOpen && g_pauseMenuHooks.isOpen(m); }
inline int gPauseMenuCurrentPage(const CFMode* m) {
  return m && g_pauseMenuHooks.currentPage ? g_pauseMenuHooks.currentPage(m) : -1;
}
inline bool gPauseMenuQuitting(const CFMode* m) {
  return m && g_pauseMenuHooks.quitting && g_pauseMenuHooks.quitting(m);
}
inline bool gPauseMenuQueueObjectives(CFMode* m) {
  return m && g_pauseMenuHooks.queueObjectives && g_pauseMenuHooks.queueObjectives(m);
}
inline void gPauseMenuHelpAtLevelStart(CFMode* m) {
  if (m && g_pauseMenuHooks.helpAtLevelStart) g_pauseMenuHooks.helpAtLevelStart(m);
}
inline CFController* gPauseMenuController(const CFMode* m) {
  return m && g_pauseMenuHooks.controller ? g_pauseMenuHooks.controller(m) : nullptr;
}
inline void gPauseMenuAbandon(CFMode* m) {
  if (m && g_pauseMenuHooks.abandon) g_pauseMenuHooks.abandon(m);
}
inline bool gPauseMenuHasControllerStatusNode(const CFMode* m) {
  return m && g_pauseMenuHooks.hasControllerStatusNode && g_pauseMenuHooks.hasControllerStatusNode(m);
}
inline void gPauseMenuSetControllerStatus(CFMode* m, int status) {
  if (m && g_pauseMenuHooks.setControllerStatus) g_pauseMenuHooks.setControllerStatus(m, status);
}
inline bool gPauseMenuControllerStatusShown(const CFMode* m) {
  return m && g_pauseMenuHooks.controllerStatusShown && g_pauseMenuHooks.controllerStatusShown(m);
}
inline void gPauseMenuClearPending(CFMode* m) {
  if (m && g_pauseMenuHooks.clearPending) g_pauseMenuHooks.clearPending(m);
}
inline void gPauseMenuSetScreenString(CFMode* m, const unsigned short* text) {
  if (m && g_pauseMenuHooks.setScreenString) g_pauseMenuHooks.setScreenString(m, text);
}
inline void gPauseMenuStartCountdown(CFMode* m, CFActionListEntry* list) {
  if (m && g_pauseMenuHooks.startCountdown) g_pauseMenuHooks.startCountdown(m, list);
}
inline void gPauseMenuForgetCountdown(CFMode* m, const CFActionListEntry* list) {
  if (m && g_pauseMenuHooks.forgetCountdown) g_pauseMenuHooks.forgetCountdown(m, list);
}
/// The pause menu's world has loaded and runs (with or without errors): its pages can be opened.
inline bool gPauseMenuWorldRunning(const CFMode* m) {
  return m && g_pauseMenuHooks.worldRunning && g_pauseMenuHooks.worldRunning(m);
}
/// The pause menu is open on a page other than its countdown: play stands still beneath it.
inline bool gPauseMenuHoldsPlay(const CFMode* m) {
  return gPauseMenuIsOpen(m) && gPauseMenuCurrentPage(m) != PAUSEPAGE_COUNTDOWN;
}

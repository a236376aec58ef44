// The pause menu: one long-lived world mode over "Pause Menu World" that
// shows every page of the game's menus, one page object at a time, each on
// its own sector. Opening it holds the game's music, speech and sounds,
// wobbles the screen and sends up bubbles; closing gives them back. It also
// carries the controller-removed screen and the quit to the front end.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_WorldBase.h"

class CFController;
class CFWorldNode;
class CFWorldNodeOverlay;
class CPauseMenuScreen;
class CFActionListEntry;

enum EPauseMenuPage : int32_t {
  PAUSEMENU_MAIN = 0,
  PAUSEMENU_OPTIONS = 1,
  PAUSEMENU_CUTSCENE = 2,
  PAUSEMENU_CLOSE = 3,
  PAUSEMENU_QUIT = 4,
  PAUSEMENU_LOADGAME = 5,
  PAUSEMENU_SAVEGAME = 6,
  PAUSEMENU_BOOTCHECK = 7,
  PAUSEMENU_LICENSE = 8,
  PAUSEMENU_CHARACTERENTRY = 9,
  PAUSEMENU_CONTROLLERHELP = 10,
  PAUSEMENU_COUNTDOWN = 11,
  PAUSEMENU_DETECTSAVE = 12,
  PAUSEMENU_AUDIOOPTIONS = 13,
  PAUSEMENU_VIDEOOPTIONS = 14,
  PAUSEMENU_CONTROLLEROPTIONS = 15,
  PAUSEMENU_BACKTOOPTIONS = 16,  // a screen's answer only
  PAUSEMENU_QUESTION = 17,
  PAUSEMENU_MESSAGE = 18,
  PAUSEMENU_INFO = 19,
  PAUSEMENU_BONUSITEMS = 20,
  PAUSEMENU_OBJECTIVES = 21,
  PAUSEMENU_FENNBAND = 22,
  PAUSEMENU_GAMESTATUS = 23,
  PAUSEMENU_NONE = 24,
};

enum EControllerStatus2 : int32_t;  // see SetControllerStatus

/// How a page reports to its opener: its own name, a small record of words, the opener's user.
typedef void (*TPauseScreenCallback)(const char* name, int32_t* data, void* user);

class CGameMode_PauseMenu : public CGameMode_WorldBase {
 public:
  static constexpr float PAUSE_FADE_SPEED = 2.0f;  // panel fade per second
  static constexpr float PAUSE_WIBBLE_TRANSITION_TIME = 30.0f;
  static constexpr int kVisibleListCapacity = 100;
  static constexpr float PAUSE_MENU_TRANSITION_BUBBLE_DIST_Z = 100.0f;  // ahead of the camera
  static constexpr float PAUSE_MENU_TRANSITION_BUBBLE_DIST_Y = -20.0f;  // along its up axis

  /// Priorities -10, -10, 70; Input and Update polled, not opaque; the world "Pause Menu World".
  CGameMode_PauseMenu();
  ~CGameMode_PauseMenu() override;

  /// Opens the menu (with effects: wobble, bubbles, the select sound); 0 while it is open already.
  int Activate(int effects);
  /// The screens waiting to open (countdown, info, objectives, the queued ones) and the quit question dropped.
  void ClearPendingScreens();
  /// Opens the menu, without effects, on the 3-2-1 countdown, play going on beneath it; opened or not, `list`
  /// becomes the list run when the countdown ends.
  void StartCountdown(CFActionListEntry* list);
  /// Deletes the page and closes the menu; 0 when it was not open.
  int Deactivate(int restartBubbles);
  /// 1: the menu takes Input and Update (and is drawn), at the top of the stack, the audio held;
  /// 0: the modes below run again and the audio comes back (keepCallback 0: the callback goes).
  void SetPauseMenuFocus(int focus, int keepCallback);
  /// Builds the page's screen (pages above 23 build nothing), fades it in when the panel is at 0.
  void SetupPageByEnum(int page, int argument);
  /// The info page with the text `stringId`; queued behind the quit question, refused while fading to black.
  int ActivateInfoScreen(TPauseScreenCallback callback, void* user, unsigned int stringId);
  /// What was held back behind the quit question or a load or save: the queued info screen, else the queued
  /// objectives when there is an objective text; the queue emptied. 1 when a screen was opened.
  int ShowHeldBackScreen();
  /// 0 back, 1 removed, 2 wrong kind, 4 pointer out of range.
  void SetControllerStatus(int status);
  void CloseControllerStatusScreen();
  /// 1 when the rest of Update must wait for the controller-status screen.
  int CheckForRemovedControllerSTARTButton();
  /// "s_slider.wav" at the volume of option variable 1, 2 or 3 (music, effects, speech), effects at full
  /// volume meanwhile; other variables nothing.
  void PlayVolumeAdjustSound(int variable);
  /// Holds or gives back music, speech and the world's sounds; restoreSaved gives back only what the opening held.
  void PauseAudio(int pause, int restoreSaved);

  /// The rising bubbles: the emitter a little ahead of and below the level's camera, half its particles at a
  /// time rising at 300 along the camera's up axis, every effect under it switched on.
  void StartBubbles();

  static void QuitGameCallback(const char* name, int32_t* data, void* user);
  static void QuitFadeCallback(EScreenFadeReason reason, void* user);

  void Update() override;
  void Input(int input) override;
  void PostLoadFixup(int pass, int sector) override;
  void PreShutdown(int argument) override;
  /// The frame's bloom unless a world applied it already; while closed the bubbles keep rising with the view.
  void RenderNodes() override;

  CFController* Controller() const;

  CFWorldNode* m_pxVolumetricParticles = nullptr;  // "Volumetric Particles", found on each opening with effects
  CFWorldNode* m_pxBubbleSpawn = nullptr;          // "Bubble Spawn", likewise
  TPauseScreenCallback m_pfnScreenCallback = nullptr;
  int32_t m_nWibbleSlot = -1;
  void* m_pxCallbackUser = nullptr;
  CFWorldNode* m_pxControllerNode = nullptr;
  CPauseMenuScreen* m_pxCurrentScreen = nullptr;
  CFActionListEntry* m_pxCompletionActions = nullptr;  // the countdown's list, its verb's own
  int32_t m_boActive = 0;
  int32_t m_boCountdownPending = 0;
  int32_t m_boInfoPending = 0;
  int32_t m_boObjectivesPending = 0;
  int32_t m_boObjectivesFromMenu = 0;
  int32_t m_boPassInputThrough = 0;
  int32_t m_eCurrentPage = PAUSEMENU_NONE;
  int32_t m_eNextPage = PAUSEMENU_NONE;
  TPauseScreenCallback m_pfnNextCallback = nullptr;
  void* m_pxNextUser = nullptr;
  int32_t m_nLoadSaveArgument = 0;
  uint8_t m_aucOptionsBackup[24] = {};
  int32_t m_boOpenRequest = 0;
  int32_t m_boQuitRequest = 0;
  int32_t m_boQuitFadeRunning = 0;
  CFWorldNode* m_pxControllerRemovedSet = nullptr;
  CFWorldNode* m_pxControllerRemovedString = nullptr;
  int32_t m_boStatusScreenUp = 0;
  int32_t m_boQuitAfterSave = 0;
  int32_t m_boAudioPaused = 0;
  int32_t m_boAudioPauseSettled = 0;
  int32_t m_boMusicWasPaused = 0;
  int32_t m_boSpeechWasPaused = 0;
  int32_t m_boEffectsWerePaused = 0;
  float m_fPanelFade = 1.0f;
  int32_t m_nLastCloseFrame = -10;
  int32_t m_boQuitQuestionUp = 0;
  int32_t m_boQueuedInfo = 0;
  uint32_t m_unQueuedInfoString = 0;
  TPauseScreenCallback m_pfnQueuedCallback = nullptr;
  void* m_pxQueuedUser = nullptr;
  int32_t m_boQueuedObjectives = 0;
  int32_t m_boRangeMessage = 0;

 private:
  void runQuitQuestion();
  void quitToFrontEnd();
  void startQuitFade();
  void openRequested();
  void makeOpaque(bool update);
  void setStatusText(const char* entry, int index);
  void findEffects();
  void stopVolumetricParticles();
};

/// Fills the core's pause-menu table; the HUD's start-up calls it.
void fInstallPauseMenuHooks();
/// A menu sound by name ("s_select.wav", "s_cancel.wav") on the pause mode's sound context.
void gPauseMenuSound(const char* name);

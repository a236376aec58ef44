// A world minigame's mode: a level marked as a minigame, played over the
// level that launched it or reached through a transition world. It shows an
// intro screen when the world starts and a results screen when its controller
// node ends the game, both in the world's "Overlay Sector" and dismissed with
// A once their prompt shows and a second has passed; the world stands still
// and its audio is paused while a screen is up. After the results: the end
// cutscene, or a fade to black; then back to the level under it, on to a
// transition world loaded meanwhile, or to the front end.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_World.h"
#include "game/core/CMiniGameManager.h"

class CFController;
class CFWorldNode;
class CFWorldSector;

enum : uint32_t {
  MINIGAME_ENDED = 0x80000000,             // results given: the world is to be finished
  MINIGAME_RETURNTOFRONTEND = 0x20000000,  // it was reached through a transition world
  MINIGAME_TRANSITIONLOADED = 0x10000000,  // a transition world waits: it is entered when finished
  MINIGAME_CUTSCENEFLAG = 0x08000000,      // the end cutscene's flag
};

/// What the world's controller node is asked to fill.
enum EMINIGAMECALLBACKREASON : int32_t { MINIGAMECALLBACK_INTRO = 0, MINIGAMECALLBACK_RESULTS = 2 };
typedef void (*TMiniGameCallback)(EMINIGAMECALLBACKREASON reason, void* data);

/// What the minigame mode asks of the minigames' nodes, which are built above the core: the minigames fill the
/// table at start-up; an empty entry is skipped (the overlay set then has no items and no prompt).
struct TMiniGameHooks {
  void (*showItemsForScreen)(CFWorldNode* overlaySet, int screen);  // 0 intro, 1 results
  int (*promptShown)(const CFWorldNode* overlaySet);  // its prompt item is shown, or it has none
  CFWorldNode* (*turretPointer)();                     // the asteroids turret's pointer node, or null
};
extern TMiniGameHooks g_miniGameHooks;

/// The minigame world's states.
enum EMiniGameState : int32_t {
  MINIGAMESTATE_IDLE = 0,  // finishing once ended
  MINIGAMESTATE_INTROSHOWN = 1,
  MINIGAMESTATE_INTROWANTED = 2,
  MINIGAMESTATE_PLAYING = 3,
  MINIGAMESTATE_RESULTSSHOWN = 4,
  MINIGAMESTATE_FADING = 5,
  MINIGAMESTATE_CUTSCENE = 6,
};

class CGameMode_MiniGame : public CGameMode_World {
 public:
  /// The level mode "CGameMode_MiniGame" marked as a minigame; bit 0 of `returnToFrontEnd` gives
  /// MINIGAME_RETURNTOFRONTEND. No input until first drawn; a world not deferred hides Input and Update below.
  CGameMode_MiniGame(int deferred, int returnToFrontEnd);

  /// The level mode's; the screen's state machine, and the finishing once ended.
  void Update() override;
  /// The level mode's; a press of A dismisses the screen shown.
  void Input(int input) override;
  /// The level mode's; when first drawn the controller is debounced and input taken; the pointer wanted.
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  /// The level mode's; the pointer no longer wanted.
  void LostVisibility(TFModeStackFocusFlags flags) override;
  /// The level mode's; on the first pass of the last sector the overlay sector and set and the controller.
  void PostLoadFixup(int pass, int sector) override;
  /// The level mode's; at the last pass the controller goes.
  void PreShutdown(int pass) override;
  /// After a world that asks for it, the global package at priority 4 in a pool of its own; the level mode's.
  void PostScriptParse() override;
  /// The world base's; launched from a level, the loading text while the screen is black.
  void Update_WaitingForGlobalPackage() override;
  /// The level mode's start; the intro wanted; a one-second fade-in.
  void WorldActivation() override;
  void TransitionWorldLoaded() override { m_unMiniGameFlags |= MINIGAME_TRANSITIONLOADED; }

  /// The controller node's game is over: the results screen (once), audio paused, the world's nodes stopped.
  void ShowResults(CFWorldNode* endCutscene, int cutsceneFlag);
  /// `pause` non-zero: music, sounds and speech paused. 0: the sounds resume, and with `streams` the music and
  /// speech too.
  void PauseAudio(int pause, int streams);

  CMiniGameManager* m_pxLaunchingManager = nullptr;
  CFWorldSector* m_pxOverlaySector = nullptr;
  CFWorldNode* m_pxOverlaySet = nullptr;
  CFController* m_pxController = nullptr;
  CFWorldNode* m_pxEndCutscene = nullptr;
  TMiniGameCallback m_pfnMiniGameCallback = nullptr;
  void* m_pMiniGameCallbackData = nullptr;
  CGameMode_World* m_pxLaunchingWorld = nullptr;
  EMiniGameState m_eMiniGameState = MINIGAMESTATE_IDLE;
  float m_fScreenTime = 0.0f;  // seconds the screen has waited for its button
  uint32_t m_unMiniGameFlags = 0;

 private:
  void showScreen();
  void hideScreen();
  /// The screen's time moves on; true when A counts.
  bool buttonPressed();
  void finish();
  void setPointerWanted(int wanted) const;
};

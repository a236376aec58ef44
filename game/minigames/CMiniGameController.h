// The base of the minigames' controllers: a data-table node whose rows are
// its game's schedule or levels, with an event word holding one bit per kind
// of event its game raises. The word is cleared at the start of every
// update, so a bit answers the world's conditions for the frame in which it
// was set. In a minigame world the controller registers its callback with
// the world's mode, plays while the mode says so, and hands the mode its
// results when its game is over; a controller whose set-up is broken ends
// its game at once as lost.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_MiniGame.h"
#include "nodes/CFWorldNodeDataTable.h"

class CMiniGameOverlaySet;

class CMiniGameController : public CFWorldNodeDataTable {
 public:
  /// Updated every frame, for its event word.
  CMiniGameController();
  /// The event word cleared; the node's own update; a broken set-up ends the game.
  void Update() override;
  /// Any of `bits` set this frame.
  bool EventRaised(uint32_t bits) const { return (m_unEventFlags & bits) != 0; }

  /// Its callback and itself stored in the world's minigame mode (none when the world is no minigame).
  void RegisterWithMode(CFMode_World* world);
  /// The game is played now: the minigame mode is in play, or there is none (a level or a test).
  bool Playing() const;
  /// The game is over (once): won or lost, and the mode's results screen with that end cutscene and its flag.
  void EndGame(bool won, CFWorldNode* endCutscene = nullptr, int cutsceneFlag = 0);
  /// A broken set-up: logged once with the node's name; the game ends lost on its next update.
  void FailSetup(const char* what);
  /// The mode's overlay set, for the result rows, or null.
  CMiniGameOverlaySet* OverlaySet() const;
  /// One result row (label string name, number, percent flag) on the results screen, when there is one.
  void AddResult(const char* label, int value, int percent = 0) const;

  /// The remote's port that the controller node's controller reads; 0 without one.
  static int RemotePort(CFWorldNode* controllerNode);
  /// A piece of the game stands at `at`: an overlay card moves on the screen, any other node in the world.
  static void PlaceAt(CFWorldNode* node, const float* at);
  /// The share of a smoothing step of `factor` per sixtieth of a second taken over `seconds`, within 0 to 1.
  static float SmoothingOver(float factor, float seconds);

  /// The mode fills a screen: reason 0 the intro, 2 the results.
  static void MiniGameCallback(EMINIGAMECALLBACKREASON reason, void* data);
  /// What the game shows on the screen: nothing by default.
  virtual void FillScreen(EMINIGAMECALLBACKREASON) {}

  uint32_t m_unEventFlags = 0;
  CGameMode_MiniGame* m_pxMode = nullptr;  // the world's minigame mode, or null
  int32_t m_boGameOver = 0;
  int32_t m_boWon = 0;
  int32_t m_boSetupFailed = 0;
};

/// The controller `node` is when its node class is the one of that name CRC (bkStringCRC), or null.
CMiniGameController* gMiniGameControllerOf(CFWorldNode* node, uint32_t classNameCrc);

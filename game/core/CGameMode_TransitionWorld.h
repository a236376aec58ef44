// The world that stands between two levels: prepared in the background while
// a level runs (hidden, updated only), entered with a fade when the level
// ends. It marks the level done, offers the save, becomes the visible world
// while the old level's modes leave, loads the next level deferred once they
// are gone and two seconds of frames have run, and hands the screen over once
// that level runs (or to a new front end when there is none). The four story
// transitions are built on it in CGameMode_LevelTransWorlds.h.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/CGameProgress.h"

// Bits of m_unTransitionFlags.
enum : uint32_t {
  TRANSITION_SETUP = 0x80000000,          // the world is the visible transition
  TRANSITION_LOADPENDING = 0x40000000,    // the next level is still to be loaded
  TRANSITION_NEXTREADY = 0x20000000,      // the next level runs, or there is none
  TRANSITION_FADINGOUT = 0x10000000,      // the closing fade-out has been started
  TRANSITION_FADEDIN = 0x08000000,        // the transition's steps may run
  TRANSITION_FADEINPENDING = 0x04000000,  // the activation's fade to black has ended
  TRANSITION_HOLDFADEIN = 0x02000000,     // a subclass starts the fade-in itself
  TRANSITION_LOADFLAG = 0x01000000,       // from the constructor's flag, handed to LoadLevel
  TRANSITION_SAVEPENDING = 0x00800000,    // waiting for the save flow
  TRANSITION_OFFERSAVE = 0x00400000,      // a save is offered; it holds the fade-in too
  TRANSITION_SAVEDEALT = 0x00200000,      // the offer has been dealt with
  TRANSITION_EXTRACTWORLD = 0x00100000,   // the current world is taken off the stack before the set-up
  TRANSITION_OLDMODESGONE = 0x00080000,   // the old level's modes have left the stack
  TRANSITION_ACTIVATED = 0x00040000,      // activated, not yet set up
  TRANSITION_SPEECHLOADED = 0x00020000,   // this world loaded its speech group
};

class CGameMode_TransitionWorld : public CGameMode_WorldBase {
 public:
  /// Mode "CGameMode_TransitionWorld" on `worldName` (none: no world set), leading to `nextLevel` (copied
  /// bounded); bit 0 of `flag` gives TRANSITION_LOADFLAG. Updated only: no input, no drawing, opaque for nothing.
  explicit CGameMode_TransitionWorld(const char* worldName = nullptr, const char* nextLevel = nullptr,
                                     EQMVTransitionType type = QMVTRANSITION_GENERIC, int flag = 0);

  /// The world's update unless a reset runs; then the fade-in, the wait for the old modes, the timed load of
  /// the next level, its readiness and, once finished, the closing fade.
  void Update() override;
  /// The mode's handling only; with the Update kind, before the script is asked for, its package is asked for
  /// at priority 4 and put in the "TransWorld" block group.
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  /// The world's; on the first pass, in English, the class's language node is hidden.
  void PostLoadFixup(int pass, int sector) override;
  /// On pass 0 with a global sector: the speech group this world loaded goes, the world's sounds stop.
  void PreShutdown(int pass) override;
  /// The framework's step without the wait for the other packages (the next level's load meanwhile), the
  /// world's pool active while it runs.
  void Update_WaitingForGlobalPackage() override;
  /// Not done while a load or save runs.
  int FixupSectors() override;

  /// The transition becomes the visible world: the old level's modes are taken off the stack, the load of
  /// the next level is pending, 60 frames a second.
  virtual void SetupTransition();
  /// This world leaves; the next level (or a new front end) takes over.
  virtual void DeactivateAndRunNextWorld();
  /// Before the activation's fade: faded in, the fade-in not held.
  virtual void InitBeforeTransition();
  /// Non-zero once the next level is ready.
  virtual int TransitionFinished();
  /// Whether the activation's fade shows the wait text: no.
  virtual int ShowScreenFadeWaitText() { return 0; }

  /// The level is marked completed, the resume names recorded, and the save offered or the transition set up.
  void AfterFadeSaveCheck();
  /// The save flow that this transition started has ended: the set-up, the save bits cleared.
  void SaveFlowEnded();
  /// The activation's fade has reached black: the save check, then the fade-in may start.
  static void StartFade(EScreenFadeReason reason, void* data);
  /// The closing fade has reached black: the hand-over.
  static void CompletedFade(EScreenFadeReason reason, void* data);

  CFMode* m_pxOldMiniGame = nullptr;  // the world minigame current at the set-up
  CFMode* m_pxOldLevel = nullptr;     // the level current then (under that minigame)
  char m_szNextLevel[128] = {};
  EQMVTransitionType m_eTransitionType = QMVTRANSITION_GENERIC;
  float m_fLoadTimer = 0.0f;  // sixtieths since the set-up, counted while running and set up
  CGameMode_WorldBase* m_pxNextWorld = nullptr;
  uint32_t m_unTransitionFlags = 0;

 protected:
  /// The global sector's class, or null.
  CFEntityClass* SectorClass() const;
};

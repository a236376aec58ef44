// The worlds that stand between two levels: prepared in the background while
// a level runs, entered with a fade when the level ends, and leading on to
// the next level; the generic one and the four that tell a piece of story.
// Least forms until they are built: a world that updates but is neither drawn
// nor given input, set to its world and remembering where it leads, with the
// state bits and the calls a level's end makes on it.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/CGameProgress.h"

// Bits of m_unTransitionFlags.
enum : uint32_t {
  TRANSITION_OFFERSAVE = 0x01000000,      // from the constructor's flag
  TRANSITION_HOLDFADEIN = 0x02000000,     // a subclass starts the fade-in itself
  TRANSITION_FADEINPENDING = 0x04000000,  // the activation's fade to black has ended
  TRANSITION_FADEDIN = 0x08000000,
  TRANSITION_FROMMINIGAME = 0x00100000,  // the world left is a minigame
  TRANSITION_SAVEPROGRESS = 0x00400000,  // the progress is saved after the fade-out
  TRANSITION_STOPWORLD = 0x00800000,     // the world left is stopped after the fade-out
  TRANSITION_ACTIVATED = 0x00040000,
};

class CGameMode_TransitionWorld : public CGameMode_WorldBase {
 public:
  /// Mode "CGameMode_TransitionWorld" on `worldName` (none: no world set), leading to `nextLevel`; bit 0 of
  /// `flag` offers a save. Updated only: no input, no drawing, opaque for nothing.
  explicit CGameMode_TransitionWorld(const char* worldName = nullptr, const char* nextLevel = nullptr,
                                     EQMVTransitionType type = QMVTRANSITION_GENERIC, int flag = 0);

  /// Before the activation's fade: faded in, the fade-in not held.
  virtual void InitBeforeTransition();
  /// Whether the activation's fade shows the wait text: no.
  virtual int ShowScreenFadeWaitText() { return 0; }
  /// The activation's fade has reached black: the fade-in may start.
  static void StartFade(EScreenFadeReason reason, void* data);

  char m_szNextLevel[128] = {};
  uint32_t m_unTransitionFlags = 0;
  EQMVTransitionType m_eTransitionType = QMVTRANSITION_GENERIC;
  float m_fLoadTimer = 0.0f;
};

// The story transitions differ from the generic one in what they show, which is not built yet, and in the
// loading text the screen fade draws while they load.
class CGameMode_L7TransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;
  int ShowScreenFadeWaitText() override { return 1; }
};
class CGameMode_L4TransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;
  int ShowScreenFadeWaitText() override { return 1; }
};
class CGameMode_L3TransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;
  int ShowScreenFadeWaitText() override { return 1; }
};
class CGameMode_L8TransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;
  int ShowScreenFadeWaitText() override { return 1; }
};

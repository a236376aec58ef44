// The world played between two levels: prepared in the background while a
// level runs, entered with a fade when the level ends, and leading on to the
// next level. Least form until the transition worlds are built: the state
// bits and the calls a level's end makes on it.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_WorldBase.h"

// Bits of m_unTransitionFlags.
enum : uint32_t {
  TRANSITION_OFFERSAVE = 0x01000000,    // from the constructor's flag
  TRANSITION_HOLDFADEIN = 0x02000000,   // a subclass starts the fade-in itself
  TRANSITION_FADEINPENDING = 0x04000000,  // the activation's fade to black has ended
  TRANSITION_FADEDIN = 0x08000000,
  TRANSITION_FROMMINIGAME = 0x00100000,   // the world left is a minigame
  TRANSITION_SAVEPROGRESS = 0x00400000,   // the progress is saved after the fade-out
  TRANSITION_STOPWORLD = 0x00800000,      // the world left is stopped after the fade-out
  TRANSITION_ACTIVATED = 0x00040000,
};

class CGameMode_TransitionWorld : public CGameMode_WorldBase {
 public:
  /// Mode "CGameMode_TransitionWorld"; bit 0 of `flag` offers a save.
  explicit CGameMode_TransitionWorld(int flag = 0);

  /// Before the activation's fade: faded in, the fade-in not held.
  virtual void InitBeforeTransition();
  /// Whether the activation's fade shows the wait text: no.
  virtual int ShowScreenFadeWaitText() { return 0; }
  /// The activation's fade has reached black: the fade-in may start.
  static void StartFade(EScreenFadeReason reason, void* data);

  uint32_t m_unTransitionFlags = 0;
};

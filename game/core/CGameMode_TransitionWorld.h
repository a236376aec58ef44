// The worlds that stand between two levels while the next one loads: the
// generic one and the four that tell a piece of story. Least forms until
// they are built: a world that updates but is neither drawn nor given input,
// set to its world and remembering where it leads.
#pragma once
#include <cstdint>

#include "game/core/CGameMode_WorldBase.h"

/// Which transition world a level asks for; scripts and saves keep the numbers.
enum EQMVTransitionType : int32_t {
  QMVTRANSITION_GENERIC = 0,
  QMVTRANSITION_L7 = 1,
  QMVTRANSITION_L4 = 2,
  QMVTRANSITION_L3 = 3,
  QMVTRANSITION_L8 = 4,
  QMVTRANSITION_SHOWCASE = 5,  // the trade-show build's: not in this game, so none is made
};

class CGameMode_TransitionWorld : public CGameMode_WorldBase {
 public:
  /// Mode "CGameMode_TransitionWorld" on `worldName`, leading to `nextLevel`; bit 0 of `flag` sets
  /// transition flag 0x01000000. Updated only: no input, no drawing, opaque for nothing.
  CGameMode_TransitionWorld(const char* worldName, const char* nextLevel, EQMVTransitionType type, int flag);

  char m_szNextLevel[128] = {};
  uint32_t m_unTransitionFlags = 0;
  EQMVTransitionType m_eTransitionType = QMVTRANSITION_GENERIC;
  float m_fLoadTimer = 0.0f;
};

// The story transitions differ from the generic one only in what they show, which is not built yet.
class CGameMode_L7TransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;
};
class CGameMode_L4TransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;
};
class CGameMode_L3TransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;
};
class CGameMode_L8TransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;
};

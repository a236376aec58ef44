// The four transitions that tell a piece of story while the next level loads.
// Least forms until their displays and lines are built: the generic
// transition, with the loading text on the activation's fade.
#pragma once
#include "game/core/CGameMode_TransitionWorld.h"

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

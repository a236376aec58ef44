#include "game/player/CMainCharacterStates.h"

void CStates::Setup(Util_CStateSystem* system) {
  struct Row {
    CMainCharacterState* state;
    const char* name;
  };
  const Row rows[MAINCHARACTER_STATE_COUNT] = {
      {&Move, "Move"},
      {&Jump, "Jump"},
      {&ButtBounce, "ButtBounce"},
      {&Sprint, "Sprint"},
      {&Fly, "Fly"},
      {&Stall, "Stall"},
      {&Death, "Death"},
      {&Drive, "Drive"},
      {&Operate, "Operate"},
      {&GiantSnivvet, "GiantSnivvet"},
      {&Attack, "Attack"},
      {&StretchArms, "StretchArms"},
      {&Puff, "Puff"},
      {&GiantHit, "GiantHit"},
      {&Hit, "Hit"},
      {&Grab, "Grab"},
      {&Trip, "Trip"},
      {&Teleport, "Teleport"},
      {&MiniGame_Ownership, "MiniGame_Ownership"},
      {&MiniGame_WakeyShakey, "MiniGame_WakeyShakey"},
      {&MiniGame_SneakySneaky, "MiniGame_SneakySneaky"},
      {&MiniGame_TrainStopers, "MiniGame_TrainStopers"},
      {&ShrinkRay, "ShrinkRay"},
  };
  for (const Row& r : rows) r.state->Setup(r.name, system);
}

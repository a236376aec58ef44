/*
 * Walks a fixed table once, giving each state its name and the state system it belongs to. Rows
 * with a member pointer are set up through it; the others draw from a short second list.
 */
#include "game/player/CMainCharacterStates.h"

void CStates::Setup(Util_CStateSystem* system) {
  struct Row {
    CMainCharacterState CStates::*state;
    const char* name;
  };
  static constexpr Row kRows[MAINCHARACTER_STATE_COUNT] = {
      {nullptr, "Move"},  // the derived states are set up on their own
      {nullptr, "Jump"},
      {&CStates::ButtBounce, "ButtBounce"},
      {&CStates::Sprint, "Sprint"},
      {&CStates::Fly, "Fly"},
      {&CStates::Stall, "Stall"},
      {&CStates::Death, "Death"},
      {&CStates::Drive, "Drive"},
      {nullptr, "Operate"},
      {&CStates::GiantSnivvet, "GiantSnivvet"},
      {nullptr, "Attack"},
      {&CStates::StretchArms, "StretchArms"},
      {&CStates::Puff, "Puff"},
      {&CStates::GiantHit, "GiantHit"},
      {&CStates::Hit, "Hit"},
      {&CStates::Grab, "Grab"},
      {&CStates::Trip, "Trip"},
      {&CStates::Teleport, "Teleport"},
      {&CStates::MiniGame_Ownership, "MiniGame_Ownership"},
      {&CStates::MiniGame_WakeyShakey, "MiniGame_WakeyShakey"},
      {&CStates::MiniGame_SneakySneaky, "MiniGame_SneakySneaky"},
      {&CStates::MiniGame_TrainStopers, "MiniGame_TrainStopers"},
      {&CStates::ShrinkRay, "ShrinkRay"},
  };
  // Rows without a pointer take these in turn, so both orders must agree: Move in row 0 takes the
  // first, Operate in row 8 the third. Another such row needs an entry here and a higher bound
  // than 4 below.
  Util_CState* derived[] = {&Move, &Jump, &Operate, &Attack};  // in row order
  int next = 0;
  for (int i = 0; i < MAINCHARACTER_STATE_COUNT; ++i)
    if (kRows[i].state) {
      (this->*kRows[i].state).Setup(kRows[i].name, system);
    } else if (next < 4) {
      derived[next++]->Setup(kRows[i].name, system);
    }
}

#include "game/player/CMainCharacterStates.h"

void CStates::Setup(Util_CStateSystem* system) {
  static constexpr const char* kNames[MAINCHARACTER_STATE_COUNT] = {
      "Move",          "Jump",       "ButtBounce",           "Sprint",
      "Fly",           "Stall",      "Death",                "Drive",
      "Operate",       "GiantSnivvet", "Attack",             "StretchArms",
      "Puff",          "GiantHit",   "Hit",                  "Grab",
      "Trip",          "Teleport",   "MiniGame_Ownership",   "MiniGame_WakeyShakey",
      "MiniGame_SneakySneaky", "MiniGame_TrainStopers", "ShrinkRay",
  };
  CMainCharacterState* const order[MAINCHARACTER_STATE_COUNT] = {
      &Move,     &Jump,         &ButtBounce, &Sprint,      &Fly,  &Stall,
      &Death,    &Drive,        &Operate,    &GiantSnivvet, &Attack, &StretchArms,
      &Puff,     &GiantHit,     &Hit,        &Grab,        &Trip, &Teleport,
      &MiniGame_Ownership, &MiniGame_WakeyShakey, &MiniGame_SneakySneaky, &MiniGame_TrainStopers, &ShrinkRay,
  };
  for (int i = 0; i < MAINCHARACTER_STATE_COUNT; ++i) order[i]->Setup(kNames[i], system);
}

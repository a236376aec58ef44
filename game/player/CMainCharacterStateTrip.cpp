/*
 * Fixes the slide velocity once on entry, then feeds it to the character each update, scaled from
 * 60ths to seconds: 12 becomes 720.
 */
#include "game/player/CMainCharacterStateTrip.h"

#include "game/player/CPropMainCharacter.h"

void CMainCharacterStateTrip::GainFocus() {
  float forward[4];
  Player()->facingDirection(forward);
  for (int k = 0; k < 3; ++k) slideVelocity[k] = forward[k] * MAINCHARACTER_TRIP_SLIDE_SPEED;
  slideVelocity[3] = 1.0f;
}

void CMainCharacterStateTrip::Update() {
  float v[4];
  for (int k = 0; k < 3; ++k) v[k] = slideVelocity[k] * 60.0f;
  v[3] = 1.0f;
  Player()->Character_SetInputVelocity(v, 0);
}

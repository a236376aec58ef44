#include "game/player/PlayerActions.h"

#include "game/player/CPropMainCharacter.h"
#include "kernel/debug.h"

void gPlayerHide(int8_t hide) {
  if (CPropMainCharacter* p = CPropMainCharacter::FirstPlayer()) p->hideRequest = hide ? 1 : -1;
}

void gPlayerEnableShooting(int8_t enable) {
  if (CPropMainCharacter* p = CPropMainCharacter::FirstPlayer()) p->flight.shootingEnabled = enable;
}

void gPlayerMakeInvulnerable(float seconds, int8_t flashMode) {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (!p) return;
  p->flashTime = seconds;
  p->flashMode = flashMode;
}

int gPlayerStartLaser(float angle, CFWorldNode* firstTarget, CFWorldNode* secondTarget, float seconds,
                      CFWorldNode* source) {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (!p) return 1;
  // The beam is aimed at the first target every frame it runs: without one there is nothing to aim at.
  if (!firstTarget) {
    bkPrintf("StartPlayerLaser: ERROR - the first target names no node; the laser is not started\n");
    return 0;
  }
  TPlayerLaser& l = p->flight.laser;
  l.active = 1;
  l.runningTime = 0.0f;
  l.duration = seconds;
  l.angle = angle;
  l.firstTarget = firstTarget;
  l.secondTarget = secondTarget;
  l.source = source;
  return 1;
}

void gPlayerSet2_5DSkid(int8_t direction, float speed) {
  if (CPropMainCharacter* p = CPropMainCharacter::FirstPlayer()) p->splineTravel.SetSkid(direction, speed);
}

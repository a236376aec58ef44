/*
 * Acts on the first player character on behalf of other game code. The hide, shooting, flash,
 * laser and teleport calls only store values in the player or one of its states, while the skid
 * and the jump pad go straight to its spline travel. Without a player these calls do nothing, and
 * a missing laser target, landing or destination is refused before anything is written. The winch
 * query stands apart: it takes its character from the caller and changes nothing.
 */
#include "game/player/PlayerActions.h"

#include "framework/CFTransform.h"
#include "game/cameras/CRefPointSplineTrigger.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropObjectMover.h"
#include "nodes/CFWorldNodeCamera.h"
#include "kernel/debug.h"

void gPlayerHide(int8_t hide) {
  // Showing is stored as -1, not 0, so either request differs from zero.
  if (CPropMainCharacter* p = CPropMainCharacter::FirstPlayer()) p->hideRequest = hide ? 1 : -1;
}

void gPlayerEnableShooting(int8_t enable) {
  if (CPropMainCharacter* p = CPropMainCharacter::FirstPlayer()) p->flight.shootingEnabled = enable;
}

void gPlayerMakeInvulnerable(float seconds, int8_t flashMode) {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (!p) return;
  // Replaces the time left instead of adding to it: 2 s given during a 5 s flash leaves 2 s.
  p->flashTime = seconds;
  p->flashMode = flashMode;
}

int gPlayerStartLaser(float angle, CFWorldNode* firstTarget, CFWorldNode* secondTarget, float seconds,
                      CFWorldNode* source) {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  // Having no player is reported as 1, like a start; 0 is kept for the missing target.
  if (!p) return 1;
  // The beam is aimed at the first target every frame it runs: without one there is nothing to aim at.
  if (!firstTarget) {
    bkPrintf("StartPlayerLaser: ERROR - the first target names no node; the laser is not started\n");
    return 0;
  }
  TPlayerLaser& l = p->flight.laser;
  l.active = 1;
  // A call while the laser runs starts it over with the new targets and duration.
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

void gPlayerJumpPadLaunch(CFWorldNode* landing, int8_t recordLanding, int8_t turnCamera) {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (!p) return;
  const CRefPointSplineTrigger* trigger = gSplineTriggerOf(landing);
  if (!trigger || !p->splineTravel.manager || !p->currentTransform) {
    // One flag serves both causes, so only the first failed launch of a run is logged.
    static bool logged = false;
    if (!logged) {
      logged = true;
      bkPrintf("JumpPadLaunch: ERROR - %s; no launch\n",
               trigger ? "the player rides no spline" : "the landing is no spline trigger");
    }
    return;
  }
  if (TECMainCharacterParameters* m = p->MainCharacterSettings(); m && m->jumpPadEffect.node)
    UtilSwitchOnEffectRecursive(m->jumpPadEffect.node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  p->splineTravel.Launch(p->currentTransform->position, p->currentTransform->rotation, trigger->triggerTime,
                         turnCamera, recordLanding);
  const TSplineJumpPad& j = p->splineTravel.jump;
  bkPrintf("CPropMainCharacter: jump pad from (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f)\n", double(j.start[0]),
           double(j.start[1]), double(j.start[2]), double(j.end[0]), double(j.end[1]), double(j.end[2]));
}

void gPlayerTeleportFade(CFWorldNode* destination, float fadeTime, int8_t showMenu, CFWorldNode* camera) {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (!p) return;
  if (!destination) {
    bkPrintf("TeleportFadePlayer: ERROR - the destination names no node; no teleport\n");
    return;
  }
  CMainCharacterStateTeleport& t = p->states.Teleport;
  t.destination = destination;
  // A negative or NaN time fails the comparison and becomes 0.
  t.fadeTime = fadeTime > 0.0f ? fadeTime : 0.0f;
  t.showMenu = showMenu ? 1 : 0;
  // A node that is no camera is dropped, and the teleport goes ahead without one.
  t.camera = camera && camera->type == FNODETYPE_CAMERA ? static_cast<CFWorldNodeCamera*>(camera) : nullptr;
  // Raised last, when the state already holds its destination and options.
  p->teleportRequested = 1;
}

int gPlayerIsWinching(CFWorldNode* character, CFWorldNode* object) {
  CPropBase* prop = gPropBaseOf(character);
  if (!prop || !object || prop->GetType() != QMVPROPTYPE_MAINCHARACTER) return 0;
  const CPropMainCharacter* p = static_cast<CPropMainCharacter*>(prop);
  const CMainCharacterStateOperate& op = p->states.Operate;
  // Testing op.mover first keeps a null mover from matching a null lookup result.
  return p->stateSystem.currentState == &op && op.operating && op.mover && op.mover == gObjectMoverOf(object) ? 1
                                                                                                           : 0;
}

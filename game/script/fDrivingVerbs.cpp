/*
 * Unpacks the driving actions' parameters and passes them to the first player's Drive state or to
 * the current camera. Most actions go through gFirstPlayerDriveState and are dropped when it gives
 * null. The countdown's start instead reaches the state through the player itself, and the
 * camera's accuracy needs no player at all.
 */
#include "game/script/fDrivingVerbs.h"

#include "game/cameras/CDrivingCamera.h"
#include "game/player/CMainCharacterStateDrive.h"
#include "game/player/CPropMainCharacter.h"
#include "world/fVerbFactories.h"

int DrivingReachCheckpoint(CFFunctionActionParms* parms) {
  // The checkpoint numbers are signed bytes, so a script value of 200 arrives as -56.
  const TFVerbDrivingReachCheckpoint& p = static_cast<CFDrivingReachCheckpoint*>(parms)->parameters;
  if (CMainCharacterStateDrive* d = gFirstPlayerDriveState())
    d->checkpointTimer.ReachCheckpoint(p.checkpoint, p.extraTime, p.lapCheckpoint);
  return 1;
}
FVERB_FACTORY(DrivingReachCheckpoint)

int SpeedupPlayer(CFFunctionActionParms* parms) {
  const TFVerbSpeedupPlayer& p = static_cast<CFSpeedupPlayer*>(parms)->parameters;
  if (CMainCharacterStateDrive* d = gFirstPlayerDriveState()) d->ReceiveSpeedBoost(p.boostTime, p.boostValue, p.boostStrength);
  return 1;
}
FVERB_FACTORY(SpeedupPlayer)

int ChangeCameraAccuracy(CFFunctionActionParms* parms) {
  const TFVerbChangeCameraAccuracy& p = static_cast<CFChangeCameraAccuracy*>(parms)->parameters;
  // Only a driving camera has an accuracy: with another current camera the action is ignored.
  auto* c = dynamic_cast<CCameraBase*>(fCurrentCamera);
  // The cast above gives null for no camera or one that is no CCameraBase; the kind test is what
  // justifies the unchecked cast to CDrivingCamera.
  if (c && c->Kind() == CAMERAKIND_DRIVING)
    static_cast<CDrivingCamera*>(c)->ChangeAccuracy(p.blendInTime, p.holdTime, p.blendOutTime, p.accuracy);
  return 1;
}
FVERB_FACTORY(ChangeCameraAccuracy)

int StartDrivingCountdown(CFFunctionActionParms*) {
  // The player's Drive state whether or not it drives yet: a start asked before waits for its entry.
  if (CPropMainCharacter* p = CPropMainCharacter::FirstPlayer()) p->states.Drive.StartCountdown();
  return 1;
}
FVERB_FACTORY(StartDrivingCountdown)

int ZeroCarVelocity(CFFunctionActionParms*) {
  if (CMainCharacterStateDrive* d = gFirstPlayerDriveState()) d->ZeroVelocity();
  return 1;
}
FVERB_FACTORY(ZeroCarVelocity)

int DrivingEndRace(CFFunctionActionParms*) {
  // Not kept for later: without a driving player the request is lost, unlike the countdown's
  // start.
  if (CMainCharacterStateDrive* d = gFirstPlayerDriveState()) d->EndRace();
  return 1;
}
FVERB_FACTORY(DrivingEndRace)

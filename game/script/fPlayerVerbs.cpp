/*
 * Unpacks each player action's parameters and hands them to the matching gPlayer function. Nothing
 * is checked or kept here: values go on as read and node pointers may be null, so finding the
 * player and refusing bad input is left to those functions. Each action returns 1 whatever they
 * did.
 */
#include "game/script/fPlayerVerbs.h"

#include "game/player/PlayerActions.h"
#include "world/fVerbFactories.h"

int HidePlayer(CFFunctionActionParms* parms) {
  gPlayerHide(static_cast<CFHidePlayer*>(parms)->parameters.value);
  return 1;
}
FVERB_FACTORY(HidePlayer)

int EnableShooting(CFFunctionActionParms* parms) {
  gPlayerEnableShooting(static_cast<CFEnableShooting*>(parms)->parameters.value);
  return 1;
}
FVERB_FACTORY(EnableShooting)

int MakeInvulnerable(CFFunctionActionParms* parms) {
  const TFVerbMakeInvulnerable& p = static_cast<CFMakeInvulnerable*>(parms)->parameters;
  // The flash mode is a signed byte, so a script value of 255 arrives as -1.
  gPlayerMakeInvulnerable(p.duration, p.flashMode);
  return 1;
}
FVERB_FACTORY(MakeInvulnerable)

int StartPlayerLaser(CFFunctionActionParms* parms) {
  const TFVerbStartPlayerLaser& p = static_cast<CFStartPlayerLaser*>(parms)->parameters;
  // The argument order matters: the targets are both nodes, so swapping them would still compile.
  gPlayerStartLaser(p.angle, p.firstTarget.node, p.secondTarget.node, p.duration, p.source.node);
  return 1;
}
FVERB_FACTORY(StartPlayerLaser)

int Set2_5DSkid(CFFunctionActionParms* parms) {
  const TFVerbSet2_5DSkid& p = static_cast<CFSet2_5DSkid*>(parms)->parameters;
  // The direction is not limited to 0 or 1 before the call.
  gPlayerSet2_5DSkid(p.direction, p.speed);
  return 1;
}
FVERB_FACTORY(Set2_5DSkid)

int JumpPadLaunch(CFFunctionActionParms* parms) {
  const TFVerbJumpPadLaunch& p = static_cast<CFJumpPadLaunch*>(parms)->parameters;
  gPlayerJumpPadLaunch(p.landing.node, p.recordLanding, p.turnCamera);
  return 1;
}
FVERB_FACTORY(JumpPadLaunch)

int TeleportFadePlayer(CFFunctionActionParms* parms) {
  const TFVerbTeleportFadePlayer& p = static_cast<CFTeleportFadePlayer*>(parms)->parameters;
  // A negative fade time is passed on unchanged; it is not raised to 0 here.
  gPlayerTeleportFade(p.destination.node, p.fadeTime, p.showMenu, p.camera.node);
  return 1;
}
FVERB_FACTORY(TeleportFadePlayer)

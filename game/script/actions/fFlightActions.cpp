// The flight actions on the first player's craft, and the flight checkpoint.
#include <cmath>

#include "game/cameras/CSplineCamera.h"
#include "game/cameras/CSplineManager.h"
#include "game/player/CPropMainCharacter.h"
#include "game/script/actions/fFlightActionVerbs.h"
#include "kernel/debug.h"
#include "world/CFWorldNodeRoom.h"
#include "world/fVerbFactories.h"

namespace {
/// Logs a refused value once per verb.
void refuse(bool& logged, const char* verb, const char* what) {
  // The flag belongs to the caller, a static in each verb, so the first refusal prints and later
  // ones in the same run stay silent while still changing nothing.
  if (logged) return;
  logged = true;
  bkPrintf("%s: ERROR - %s is not a number; nothing is changed\n", verb, what);
}
}  // namespace

int ShowFlightMessage(CFFunctionActionParms* parms) {
  const TFVerbIntFloat& p = static_cast<CFShowFlightMessage*>(parms)->parameters;
  // Without a first player the call is skipped and the result is still 1, as it is for the other
  // flight verbs.
  if (CPropMainCharacter* player = CPropMainCharacter::FirstPlayer()) player->ShowFlightMessage(p.value, p.time);
  return 1;
}
FVERB_FACTORY(ShowFlightMessage)

int ClearAllFlightMessages(CFFunctionActionParms*) {
  if (CPropMainCharacter* player = CPropMainCharacter::FirstPlayer()) player->ClearFlightMessages();
  return 1;
}
FVERB_FACTORY(ClearAllFlightMessages)

int SetFlightDirection(CFFunctionActionParms* parms) {
  const float direction = static_cast<CFSetFlightDirection*>(parms)->parameters.value;
  static bool logged = false;
  // isfinite turns away both infinities as well as NaN, and the test comes before the player
  // lookup, so a bad value is logged even with no player.
  if (!std::isfinite(direction)) {
    refuse(logged, "SetFlightDirection", "the direction");
    return 1;
  }
  if (CPropMainCharacter* player = CPropMainCharacter::FirstPlayer()) player->flight.direction = direction;
  return 1;
}
FVERB_FACTORY(SetFlightDirection)

int TeleportPlayerToSpline(CFFunctionActionParms* parms) {
  TFVerbNodeNode& p = static_cast<CFTeleportPlayerToSpline*>(parms)->parameters;
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  // Outside flight the verb ends before the node is looked at, so a wrong node is logged only
  // while flying.
  if (!player || player->gameType != MAINCHARACTER_FLIGHT) return 1;
  CSplineManager* spline = gSplineManagerOf(p.node.node);
  if (!spline) {
    // One flag serves every node: after the first wrong one, another with a different crc is
    // refused without a line.
    static bool logged = false;
    if (!logged) {
      logged = true;
      bkPrintf("TeleportPlayerToSpline: ERROR - node 0x%08X is no spline manager; the player stays\n", p.node.crc);
    }
    return 1;
  }
  CFWorldNode* room = p.other.node;
  // The type test is what makes the downcast valid. A missing node or one of another type becomes
  // a null room, and the teleport to the spline goes ahead all the same.
  player->TeleportToFlightSpline(spline, room && room->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(room)
                                                                                : nullptr);
  return 1;
}
FVERB_FACTORY(TeleportPlayerToSpline)

int SwitchHeadlight(CFFunctionActionParms* parms) {
  const TFVerbIntInt& p = static_cast<CFSwitchHeadlight*>(parms)->parameters;
  if (CPropMainCharacter* player = CPropMainCharacter::FirstPlayer()) player->SwitchHeadlight(p.first, p.second);
  return 1;
}
FVERB_FACTORY(SwitchHeadlight)

int SetFlightBorders(CFFunctionActionParms* parms) {
  const TFVerbFloatFloat& p = static_cast<CFSetFlightBorders*>(parms)->parameters;
  static bool logged = false;
  // Both borders are tested before either is written, so they change as a pair: 40 with a NaN
  // leaves the old two in place.
  if (!std::isfinite(p.first) || !std::isfinite(p.second)) {
    refuse(logged, "SetFlightBorders", "a border");
    return 1;
  }
  if (CPropMainCharacter* player = CPropMainCharacter::FirstPlayer()) {
    player->flight.borders[0] = p.first;
    player->flight.borders[1] = p.second;
  }
  return 1;
}
FVERB_FACTORY(SetFlightBorders)

int SetActiveSplineCheckpoint(CFFunctionActionParms*) {
  // A static call that takes nothing from the parameters and, unlike the other flight verbs, looks
  // up no player here.
  CSplineCamera::SetActiveSplineCheckpoint();
  return 1;
}
FVERB_FACTORY(SetActiveSplineCheckpoint)

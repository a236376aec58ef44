// Flight's set-up: the craft put on the flying camera's spline manager, its
// profile chosen by the level kind, its collision callback and nodes in
// place; and the move onto another flight spline.
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "nodes/CFWorldNodeCamera.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"

namespace {
/// The profile of a level kind: 3, 4, 5 and 8 fly; -1 keeps the previous one.
int profileOfKind(int32_t kind) {
  switch (kind) {
    case 3: return 0;
    case 4: return 1;
    case 5: return 2;
    case 8: return 3;
    default: return -1;
  }
}
}  // namespace

// Needs a spline manager that is not null. It may run again for a craft already set up: the
// attachment and the saved callback below are guarded against a second pass.
void CPropMainCharacter::InitFlightLevel(CSplineManager* spline) {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  flight.spline = spline;
  spline->EnableNode(1);
  flight.travelOption = m ? m->splineTravelMode : 0;
  _TBBody* lead = *bodyHandle;
  if (lead) lead->flags |= BBODYFLAG_NOGRAVITY;
  const int profile = profileOfKind(m ? m->characterKind : 0);
  // A level kind without a profile leaves the index from before, and that one is looked up.
  if (profile >= 0) flight.profileIndex = profile;
  flight.profile = gFlyingProfile(flight.profileIndex);
  if (m)
    for (const TFNodeValue& craft : {m->splineVehicleProp, m->splineVehicleProp2})
      if (CFWorldNode* node = craft.node) {
        node->EnableNode(1);
        node->ShowNode(1);
        if (!node->attachment) node->MakeAttachment(this, bkStringCRC("motion", 0), 0xC0000000u, nullptr);
      }
  // A percentage turned into a fraction: 50 gives 0.5.
  flight.spinRate = m ? m->splineTravelPercent / 100.0f : 0.0f;
  bmVanillaQuatYRotation(flight.extraRotation, 0.0f);
  flight.orientationFlag = int32_t(ProfileWord(FLY_ORIENTATION_FLAG));
  flight.direction = ProfileWord(FLY_ORIENTATION_FLAG);
  // Saved only if it is not flight's own callback. Otherwise a second set-up would overwrite the
  // earlier one, and DeleteGameTypeData would put flight's callback back after flight has ended.
  if (lead && lead->collisionCallback != CMainCharacterStateFly::CollisionCallback)
    savedCollisionCallback = lead->collisionCallback;
  if (lead) SetCollisionCallback(CMainCharacterStateFly::CollisionCallback);
  // Starts with the headlight off; the -1 leaves the suppression as it was.
  SwitchHeadlight(0, -1);
  ResetSplineTravelLevel((g_globalData.m_unGameFlags & GAMEFLAG_RESUME) ? 0 : 1);
  bkPrintf("CPropMainCharacter: flight on profile %d, fuel %.1f\n", int(flight.profileIndex), double(fuel));
}

// A null spline is also what makes CheckCurrentGameType set flight up again while the game type is
// still flight.
void CPropMainCharacter::EndFlight() {
  if (flight.spline) flight.spline->EnableNode(0);
  flight.spline = nullptr;
  flight.camera = nullptr;
  flyingCamera = nullptr;
}

// Returns 1 once the craft has moved, and 0 with nothing changed when the player is not in flight
// or either spline is lacking.
int CPropMainCharacter::TeleportToFlightSpline(CSplineManager* spline, CFWorldNodeRoom* newRoom) {
  CSplineManager* m = flight.spline;
  if (gameType != MAINCHARACTER_FLIGHT || !m || !m->splineTransform || !spline) return 0;
  // The move fires none of the new spline's triggers: the transform is placed without firing, triggers held.
  m->triggersEnabled = 0;
  m->splineTransform->spline = spline;
  // The new spline may have its triggers off already, so its setting is kept and put back rather
  // than simply switched on.
  const int spliceTriggers = spline->triggersEnabled;
  spline->triggersEnabled = 0;
  m->ResetSplineTime(-1.0f);
  spline->triggersEnabled = spliceTriggers;
  m->triggersEnabled = 1;
  float place[4], orientation[4];
  // Read only after the transform sits on the new spline, so that the player is put where the
  // craft now flies.
  GetFlyingPosition(place, orientation, 0.0f, 0);
  TeleportToPoint(place, orientation, nullptr);
  if (newRoom) ReattachNode(newRoom, nullptr);
  if (*bodyHandle) {
    UpdatePositionInSimulation(1, 1, -1.0f);
    StopMovement();
  }
  // Clears the speed gathered on the old spline, so none of it carries over.
  for (int k = 0; k < 3; ++k) flight.craftVelocity[k] = 0.0f;
  if (newRoom) {
    // The world's current room and the camera follow the craft into its new room.
    if (CGameMode_World* w = g_globalData.m_pxCurrentWorld) w->SetCurrentRoom(newRoom);
    if (flight.camera) flight.camera->ReattachNode(newRoom, nullptr);
  }
  return 1;
}

// The player's side of spline travel: setting it up on the level's spline
// manager once a camera is active, and each frame of the 2.5D sections.
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineCamera.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/SectorSettings.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeCamera.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "game/player/CPropMainCharacter.h"

namespace {
// The type is checked before the cast, so bodies of other props give null.
CPropMainCharacter* playerOfBody(_TBBody* body) {
  CPropBase* prop = body ? gPropBaseOf(static_cast<CFWorldNode*>(body->owner)) : nullptr;
  return prop && prop->GetType() == QMVPROPTYPE_MAINCHARACTER ? static_cast<CPropMainCharacter*>(prop) : nullptr;
}

// A player with a simulation character uses that character's user callback; otherwise the body's
// own slot serves. Null means there is neither, and callers then leave callbacks alone. Installing
// and removing both come through here so that they reach the same slot.
TBBodyContactCallback* contactSlot(CPropMainCharacter* p) {
  if (p->character) return &p->character->userContactCallback;
  _TBBody* b = *p->bodyHandle;
  return b ? &b->contactCallback : nullptr;
}
}  // namespace

// The simulation may pass the player as either body, so A is tried first and then B. Each
// contact's normal is turned to face the player and handed to the spline travel as a wall.
int CPropMainCharacter::Level2_5DContactCallback(_TBSimulation*, _TBBody* a, _TBBody* b, _TBSimulationContact* first,
                                                 int count) {
  CPropMainCharacter* player = playerOfBody(a);
  _TBBody* own = a;
  if (!player) {
    player = playerOfBody(b);
    own = b;
  }
  if (!player) return 1;
  _TBSimulationContact* c = first;
  for (int i = 0; i < count && c; ++i, c = c->next) {
    // The normal runs out of B towards A: from the player's side it points out of the wall.
    float normal[4] = {c->collision.normal[0], c->collision.normal[1], c->collision.normal[2], 1.0f};
    // With the player as B, a normal of (1, 0, 0) points from it into the wall and becomes (-1, 0,
    // 0).
    if (c->bodyB == own)
      for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
    player->splineTravel.ContactWall(normal);
  }
  return 1;
}

// The old callback goes back only if the slot still holds this one, so a callback installed later
// by other code is not overwritten. The manager is disabled before its pointer is dropped.
void CPropMainCharacter::EndSplineTravel() {
  if (TBBodyContactCallback* slot = contactSlot(this); slot && *slot == Level2_5DContactCallback)
    *slot = savedContactCallback;
  savedContactCallback = nullptr;
  if (splineTravel.manager) splineTravel.manager->EnableNode(0);
  splineTravel.manager = nullptr;
  splineTravelCamera = nullptr;
}

// Each return of 0 comes before anything is changed, so the call can be repeated until the camera
// and spline manager exist; 1 means the travel is set up.
int CPropMainCharacter::InitSplineTravelLevel() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CFWorldNodeCamera* active = w && w->m_pxCameraManager ? w->m_pxCameraManager->GetActiveCamera() : nullptr;
  if (!active) return 0;
  if (gameType == MAINCHARACTER_FLIGHT) {
    // Flight rides the flying camera's own spline manager.
    CSplineCamera* camera = gSplineCameraOf(active);
    if (!camera || !camera->splineManager) return 0;
    flight.camera = active;
    // The save record appends this camera's own record whenever the pointer is set.
    flyingCamera = active;
    InitFlightLevel(camera->splineManager);
    return 1;
  }
  const TECWorldSectorParameters* settings = w->WorldSettings();
  CSplineManager* spline = settings ? gSplineManagerOf(settings->splineTravelNode.node) : nullptr;
  if (!spline) return 0;
  splineTravelCamera = active;
  const TECMainCharacterParameters* m = MainCharacterSettings();
  flight.travelOption = m ? m->splineTravelMode : 0;
  spline->EnableNode(1);
  // Without the second test, a repeated set-up would save this callback as the old one, and
  // EndSplineTravel would then put it back instead of removing it.
  if (TBBodyContactCallback* slot = contactSlot(this); slot && *slot != Level2_5DContactCallback) {
    savedContactCallback = *slot;
    *slot = Level2_5DContactCallback;
  }
  splineTravel.manager = spline;
  ResetSplineTravelLevel((g_globalData.m_unGameFlags & GAMEFLAG_RESUME) ? 0 : 1);
  float place[4];
  spline->GetCurrentSplinePosition(place, nullptr, nullptr);
  bkPrintf("CPropMainCharacter: spline travel from (%.1f, %.1f, %.1f)\n", double(place[0]), double(place[1]),
           double(place[2]));
  return 1;
}

// CommonMovement calls this with the input velocity in units per second, just before handing it to
// the character. On an ordinary frame the spline's pull is added to it; during a pad jump the
// player is placed directly and the velocity is left as it came.
void CPropMainCharacter::Update2_5D(int fromMovement, float* inputVelocity) {
  if (!splineTravel.manager || !currentTransform) return;
  // Beside the giant boss the player sweats.
  if (const CPropGiantSnivvetBoss* boss = gCurrentGiantSnivvetBoss(); boss && boss->currentTransform) {
    const float* b = boss->currentTransform->position;
    const float* p = currentTransform->position;
    const float dx = p[0] - b[0], dy = p[1] - b[1], dz = p[2] - b[2];
    // Squared distances are compared, which spares a root. The time is set afresh on each frame
    // within range, so it cannot run out while the player stays close.
    if (dx * dx + dy * dy + dz * dz < SWEAT_DISTANCE_2_5D * SWEAT_DISTANCE_2_5D) effectTime = MAINCHARACTER_SWEAT_TIME;
  }
  TSplineTravelFrame frame;
  for (int k = 0; k < 3; ++k) {
    // This is the planar velocity per 60th of a second, not the per-second value in inputVelocity.
    frame.motion[k] = planarVelocity[k];
    frame.position[k] = currentTransform->position[k];
  }
  frame.grounded = OnGround(nullptr, nullptr) != 0;
  frame.fromMovement = fromMovement;
  frame.grabbing = stateSystem.currentState == &states.Grab;
  // Taken before Update, which can end the jump. On the landing frame this is still set while
  // active has become 0, so the landing steps below run once; a jump that starts inside Update is
  // first placed on the next frame.
  const int jumping = splineTravel.jump.active;
  float position[4] = {frame.position[0], frame.position[1], frame.position[2], 1.0f};
  float pull[4];
  splineTravel.Update(frame, position, pull);
  if (jumping) {
    PlaceAtPoint(position, splineTravel.jump.orientation);
    if (splineTravel.jump.active) return;
    // Landed: the pad's effect goes out.
    bkPrintf("CPropMainCharacter: landed at (%.1f, %.1f, %.1f), spline time %.1f\n", double(position[0]),
             double(position[1]), double(position[2]), double(splineTravel.manager->time));
    if (TECMainCharacterParameters* m = MainCharacterSettings(); m && m->jumpPadEffect.node)
      UtilSwitchOffEffectRecursive(m->jumpPadEffect.node, 0, 0, 0);
    // A pad that sets no side leaves the player on the side it had.
    if (splineTravel.jump.setsSide) splineSide = splineTravel.jump.side;
    return;
  }
  // The vertical part is included, so the pull can add height to an input that otherwise has only
  // a platform's.
  for (int k = 0; k < 3; ++k) inputVelocity[k] += pull[k];
}

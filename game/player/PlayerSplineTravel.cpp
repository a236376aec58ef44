// The player's side of spline travel: setting it up on the level's spline
// manager once a camera is active, and each frame of the 2.5D sections.
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/SectorSettings.h"
#include "nodes/CFWorldNodeCamera.h"
#include "game/player/CPropMainCharacter.h"

int CPropMainCharacter::InitSplineTravelLevel() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CFWorldNodeCamera* active = w && w->m_pxCameraManager ? w->m_pxCameraManager->GetActiveCamera() : nullptr;
  if (!active) return 0;
  const TECWorldSectorParameters* settings = w->WorldSettings();
  CSplineManager* spline = settings ? gSplineManagerOf(settings->splineTravelNode.node) : nullptr;
  if (!spline) return 0;
  splineTravelCamera = active;
  spline->EnableNode(1);
  splineTravel.Start(spline);
  float place[4];
  spline->GetCurrentSplinePosition(place, nullptr, nullptr);
  TeleportToPoint(place, nullptr, nullptr);
  return 1;
}

void CPropMainCharacter::Update2_5D(int fromMovement, float* inputVelocity) {
  if (!splineTravel.manager || !currentTransform) return;
  TSplineTravelFrame frame;
  for (int k = 0; k < 3; ++k) {
    frame.motion[k] = planarVelocity[k];
    frame.position[k] = currentTransform->position[k];
  }
  frame.grounded = OnGround(nullptr, nullptr) != 0;
  frame.fromMovement = fromMovement;
  frame.grabbing = stateSystem.currentState == &states.Grab;
  const int jumping = splineTravel.jump.active;
  float position[4] = {frame.position[0], frame.position[1], frame.position[2], 1.0f};
  float pull[4];
  splineTravel.Update(frame, position, pull);
  if (jumping) {
    TeleportToPoint(position, nullptr, nullptr);
    if (!splineTravel.jump.active && splineTravel.jump.setsSide) splineSide = splineTravel.jump.side;
    return;
  }
  for (int k = 0; k < 3; ++k) inputVelocity[k] += pull[k];
}

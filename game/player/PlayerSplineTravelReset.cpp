// Spline travel's (and flight's) restart: fuel, laser and shooting reset, the
// level's start list pending, the spline's speed, the player back at the
// spline's start (flight's first spline checkpoint there) or at the checkpoint
// (the level status saved or loaded), the camera in the player's room and the
// giant boss's travel unfrozen.
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameUtil.h"
#include "game/core/SectorSettings.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/CFWorldNodeRoom.h"

namespace {
constexpr int32_t kFlight = 3;
constexpr float kPi = 3.1415927f;

CFWorldNodeRoom* roomOf(CFWorldNode* n) {
  return n && n->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(n) : nullptr;
}

/// The room a checkpoint node stands for: itself when it is one, else the room it is in.
CFWorldNodeRoom* roomHolding(CFWorldNode* n) {
  if (CFWorldNodeRoom* room = roomOf(n)) return room;
  return n ? n->room : nullptr;
}

CFWorldNode* findByCrc(uint32_t crc) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w && crc ? w->FindNodeByCrc(crc, nullptr, 0) : nullptr;
}

/// Resuming a saved game: the level as saved, its Z count from 0, and the saved spline checkpoints back
/// (the previous one first, so that the saved active one ends active).
void resumeSplineCheckpoints(CGameProgress* progress, CCheckpointManager& checkpoints) {
  progress->LoadLevelStatus(1);
  progress->ResetLevelZCountToZero();
  progress->SaveLevelStatus(0);
  if (CFWorldNode* previous = findByCrc(progress->m_unPreviousSplineCRC))
    checkpoints.SetActiveSplineCheckpoint(previous, nullptr, 0.0f, 0.0f, 0.0f);
  if (CFWorldNode* spline = findByCrc(progress->m_unSplineCheckpointCRC)) {
    const float* v = progress->m_afSplineCheckpoint;
    checkpoints.SetActiveSplineCheckpoint(spline, findByCrc(progress->m_unSplineRoomCRC), v[0], v[1], v[2]);
  }
}
}  // namespace

void CPropMainCharacter::ResetSplineTravelLevel(int atStart) {
  const bool flying = gameType == kFlight;
  CSplineManager* spline = flying ? flight.spline : splineTravel.manager;
  if (!spline) return;
  TFlightOffset& o = flight.offset;
  for (int k = 0; k < 3; ++k) o.position[k] = o.velocity[k] = o.acceleration[k] = 0.0f;
  for (int k = 0; k < 3; ++k) flight.craftVelocity[k] = 0.0f;
  fuel = 100.0f;
  flight.laserHeat = 0.0f;
  flight.overheated = 0;
  flight.laser.active = 0;
  flight.laser.runningTime = -1.0f;
  flight.lowFuelWarning = 0;
  startActionListPending = 1;
  const TECMainCharacterParameters* m = MainCharacterSettings();
  flight.shootingEnabled = m ? int8_t(m->flightShootingEnabled) : 1;
  spline->SetSpeed(ProfileWord(FLY_SPLINE_SPEED));
  if (flight.travelOption == 0 && m) {
    if (m->flightSwitchOffEffect.node) UtilSwitchOffEffectRecursive(m->flightSwitchOffEffect.node, 0, 0, 0);
    for (CFWorldNode* e : {m->flyEffect1.node, m->flyEffect2.node})
      if (e) UtilSwitchEffectsRecursive(e, true);
  }
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CCheckpointManager* checkpoints = w ? &w->m_xCheckpointInfo : nullptr;
  if (!flying && atStart && spline->splineTransform) {
    // A level start rides the level's spline again, ahead of placing the player on it.
    const TECWorldSectorParameters* settings = w ? w->WorldSettings() : nullptr;
    if (CSplineManager* level = settings ? gSplineManagerOf(settings->splineTravelNode.node) : nullptr)
      spline->splineTransform->spline = level;
  }
  if (!flying) {
    // Side-on: back at the spline's start, facing along it, its history starting there.
    splineTravel.Start(spline);
    float place[4];
    spline->GetCurrentSplinePosition(place, nullptr, nullptr);
    TeleportToPoint(place, nullptr, checkpoints ? roomOf(checkpoints->GetActiveRoomCheckpoint()) : nullptr);
  }
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  CFWorldNode* camera = flying ? static_cast<CFWorldNode*>(flight.camera) : splineTravelCamera;
  if (atStart) {
    if (flying) {
      // Flight starts on the spline the flying camera's class names, the level's first spline checkpoint there.
      const TECSplineCameraParameters* s = camera ? fSplineCameraSettings(camera->entityClass) : nullptr;
      CSplineManager* first = s ? gSplineManagerOf(s->splineNode.node) : nullptr;
      if (first && spline->splineTransform) spline->splineTransform->spline = first;
      spline->ResetSplineTime(-1.0f);
      if (first && checkpoints) {
        const TECWorldSectorParameters* settings = w->WorldSettings();
        checkpoints->SetActiveSplineCheckpoint(first, settings ? settings->platformNode.node : nullptr, spline->speed,
                                               ProfileWord(FLY_ORIENTATION_FLAG), 0.0f);
        if (CFWorldNodeRoom* at = roomHolding(checkpoints->GetActiveRoomCheckpoint())) w->SetCurrentRoom(at);
      }
    }
    spline->ResetSplineTime(-1.0f);
    // The camera takes the start before the level is saved.
    if (camera) camera->Update();
    if (progress) progress->SaveLevelStatus(1);
  } else {
    if ((g_globalData.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE) && checkpoints && progress) {
      resumeSplineCheckpoints(progress, *checkpoints);
      g_globalData.m_unGameFlags &= ~GAMEFLAG_SAVESLOTINUSE;
    } else if (progress) {
      // The level as it was at the checkpoint: the managers' records bring their times back.
      progress->LoadLevelStatus(0);
    }
    CFWorldNodeCamera* active = w && w->m_pxCameraManager ? w->m_pxCameraManager->GetActiveCamera() : nullptr;
    if (CCameraBase* camera = active && room ? CCameraBase::OfNode(active) : nullptr) camera->SetRoom(room, sector, 1);
    // The boss rides on from its own saved time, no longer frozen.
    if (CPropGiantSnivvetBoss* boss = gCurrentGiantSnivvetBoss()) {
      if (boss->splineManager) boss->splineManager->frozen = 0;
      boss->unfreezeCounter = 0;
    }
    if (flight.travelOption == 0 && m) {
      if (m->flightSwitchOffEffect.node) UtilSwitchOffEffectRecursive(m->flightSwitchOffEffect.node, 0, 0, 0);
      for (CFWorldNode* e : {m->flyEffect1.node, m->flyEffect2.node})
        if (e) {
          UtilSwitchOffEffectRecursive(e, 0, 0, 0);
          UtilSwitchEffectsRecursive(e, true);
        }
      for (const TFNodeValue& stall : m->stallEffect)
        if (stall.node) UtilSwitchOffEffectRecursive(stall.node, 0, 0, 0);
    }
  }
  if (!flying) return;
  float place[4], orientation[4];
  GetFlyingPosition(place, orientation, 0.0f, 0);
  QuatYAdd(orientation, kPi);
  TeleportToPoint(place, orientation, nullptr);
  StopMovement();
}

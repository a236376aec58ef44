// The player's game types: each frame the world's type is compared with the
// one the player is set up for, the old one is torn down and the new one set
// up. The on-foot type starts the player at the level's checkpoint; the
// trigger boxes that kill and that offer a mechanism to operate are watched
// here too.
#include <cmath>
#include <cstdio>

#include "framework/CFActorNodeTransform.h"
#include "game/cameras/CDrivingCamera.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CFxElectric.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/player/CMainCharacterStateOperate.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CHotOrColdManager.h"
#include "game/props/CPropObjectMover.h"
#include "game/props/CTriggerBoxBase.h"
#include "game/props/CTriggerBoxCheckpoint.h"
#include "kernel/crc.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldSector.h"

namespace {
constexpr int32_t kDriving = 2;
constexpr int32_t kFlight = 3;
constexpr int32_t kGiantLevelKind = 7;
constexpr float kGiantCrowdRange = 16000000.0f;  // added to the squared range of every crowd test
constexpr float kContactSpring = 4000.0f;
/// Orientation parts smaller than this in size are taken as none.
constexpr float kOrientationSnap = 0.01f;
/// The game-progress flags: the level restarts from the saved game, and the player resumes from a save.
constexpr uint32_t kRestartFlag = GAMEFLAG_RESUME;
constexpr uint32_t kResumeFlag = GAMEFLAG_SAVESLOTINUSE;

CCheckpointManager* checkpointsOf(CFMode_World* world) {
  CGameMode_World* level = gLevelOf(world);
  return level ? &level->m_xCheckpointInfo : nullptr;
}

CFWorldNode* startCheckpoint() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  const TECWorldSectorParameters* settings = w ? w->WorldSettings() : nullptr;
  return settings ? settings->platformNode.node : nullptr;
}

/// The marker prop a checkpoint pops, or null.
CFWorldNode* markerOf(CFWorldNode* checkpoint) {
  const TECTriggerBoxCheckpointParameters* s =
      checkpoint ? fTriggerBoxCheckpointSettings(checkpoint->entityClass) : nullptr;
  return s ? s->checkpointMarker.node : nullptr;
}

/// The box's spawn node, which it takes from its class at its first pass (the class resolves it first).
CFWorldNode* spawnNodeOf(CFWorldNode* checkpoint) {
  const CTriggerBoxCheckpoint* box = gCheckpointBoxOf(checkpoint);
  return box ? box->m_pRespawnNode : nullptr;
}
}  // namespace

CPropMainCharacter* CPropMainCharacter::FirstPlayer() {
  CFWorldNode* first = g_globalData.m_apxPlayers[0];
  return first && gPropBaseOf(first) && gPropBaseOf(first)->GetType() == QMVPROPTYPE_MAINCHARACTER
             ? static_cast<CPropMainCharacter*>(first)
             : nullptr;
}

void CPropMainCharacter::ClearFlightMessages() {
  for (float& t : flightMessageTimers) t = 0.0f;
  flightMessageMask = 0;
}

int CPropMainCharacter::CheckCurrentGameType() {
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (resident && resident->m_pxCutsceneManager && resident->m_pxCutsceneManager->Busy()) return 0;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // The world's settings tested here rather than fetched: this runs every frame.
  if (!w || !w->globalSector || !fWorldSectorSettings(w->globalSector->entityClass)) return 0;
  if (gameType == w->m_eGameType) {
    // Spline travel waits for an active camera: set up on the first frame that has one.
    if (gameType == MAINCHARACTER_SPLINE_TRAVEL && !splineTravel.manager) InitSplineTravelLevel();
    if (gameType == kFlight && !flight.spline) InitSplineTravelLevel();
    return 1;
  }
  DeleteGameTypeData(0);
  gameType = w->m_eGameType;
  switch (gameType) {
    case MAINCHARACTER_ON_FOOT: {
      const int32_t kind = LevelKind();
      if (kind <= 2 || kind == kGiantLevelKind) {
        if (g_globalData.m_unGameFlags & kResumeFlag) {
          g_globalData.m_unGameFlags &= ~kResumeFlag;
          InitPlatform(0, 1);
        } else {
          InitPlatform(1, 0);
        }
        if (kind == kGiantLevelKind) InitGiantSnivvet();
      }
      if (kind == 9) stateSystem.ChangeToState(&states.MiniGame_WakeyShakey);
      if (kind == 10) stateSystem.ChangeToState(&states.MiniGame_SneakySneaky);
      if (kind == 11) stateSystem.ChangeToState(&states.MiniGame_TrainStopers);
      break;
    }
    case kDriving: InitDriving(0); break;
    case kFlight:
      InitSplineTravelLevel();
      stateSystem.ChangeToState(&states.Fly);
      break;
    case MAINCHARACTER_SPLINE_TRAVEL:
      InitSplineTravelLevel();
      stateSystem.ChangeToState(&states.Move);
      break;
    default: stateSystem.ChangeToState(&states.Move); break;  // types of no set-up
  }
  return 0;
}

void CPropMainCharacter::DeleteGameTypeData(int shuttingDown) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  _TBBody* lead = *bodyHandle;
  const bool giant = gameType == MAINCHARACTER_ON_FOOT && LevelKind() == kGiantLevelKind;
  if (giant || gameType == kDriving) {
    if (giant) {
      const TECMainCharacterParameters* m = MainCharacterSettings();
      if (CFWorldNode* effect = m ? m->giantAntennaNode.node : nullptr) UtilSwitchOffEffectRecursive(effect, 0, 0, 0);
      ReleaseGiantAntennae();
    }
    if (giant && currentTransform)
      if (CFleeingCrowdManager* crowd = gFleeingCrowdManager()) crowd->RemoveFollowingThreat(currentTransform->position);
    if (lead) lead->collisionCallback = savedCollisionCallback;
    if (gameType == kDriving && CMainCharacterState::ContactCallbackOf(this) == CMainCharacterStateDrive::DrivingContactCallback)
      CMainCharacterState::SetContactCallback(this, savedContactCallback);
    if (w) w->m_eGameType = MAINCHARACTER_ON_FOOT;
  } else if ((gameType == kFlight || gameType == MAINCHARACTER_SPLINE_TRAVEL) && !shuttingDown) {
    if (gameType == MAINCHARACTER_SPLINE_TRAVEL) EndSplineTravel();
    if (gameType == kFlight) EndFlight();
    if (lead) {
      lead->flags &= ~BBODYFLAG_NOGRAVITY;
      lead->collisionCallback = savedCollisionCallback;
    }
    if (w) w->m_eGameType = MAINCHARACTER_ON_FOOT;
    ClearFlightMessages();
  }
}

void CPropMainCharacter::ActivateCheckpoint(CFMode_World* world, CFWorldNode* checkpoint) {
  CCheckpointManager* c = checkpointsOf(world);
  if (!c || !gCheckpointBoxOf(checkpoint)) return;
  c->m_pxPreviousCheckpoint = c->m_pxActiveCheckpoint;
  c->m_pxActiveCheckpoint = checkpoint;
  CTriggerBoxCheckpoint* box = gCheckpointBoxOf(checkpoint);
  if (box->Commits() || checkpoint == startCheckpoint()) c->m_pxCurrentCheckpoint = checkpoint;
  if (box->m_bReached) return;
  if (CPropMainCharacter* first = FirstPlayer()) first->health = first->tuning.maxHealth;
  gPopCheckpointMarker(markerOf(checkpoint));
  box->m_bReached = 1;
}

void CPropMainCharacter::RestartLevelStatus(CFMode_World* world) {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!progress || !world) return;
  progress->LoadLevelStatus(1);
  progress->SaveLevelStatus(0);
  // The saved current checkpoint, then the saved active one, so that the active one ends active. The names come
  // from the save: one that names anything but a checkpoint box is passed over.
  for (uint32_t crc : {progress->m_unLatestCheckpointCRC, progress->m_unRestartCheckpointCRC})
    if (crc) {
      CFWorldSector* sector = nullptr;
      ActivateCheckpoint(world, world->FindNodeByCrc(crc, &sector, 0));
    }
}

void CPropMainCharacter::InitPlatform(int atLevelStart, int fromSave) {
  // Side-on the player goes back onto the spline; the checkpoints and the level status follow as on foot.
  if (gameType == MAINCHARACTER_SPLINE_TRAVEL) ResetSplineTravelLevel(atLevelStart);
  CCheckpointManager* c = checkpointsOf(World());
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  const bool restart = !atLevelStart && (g_globalData.m_unGameFlags & kRestartFlag);
  if (atLevelStart) {
    ActivateCheckpoint(World(), startCheckpoint());
    if (progress) progress->SaveLevelStatus(1);
  } else if (restart) {
    RestartLevelStatus(World());
  } else if (progress) {
    progress->LoadLevelStatus(fromSave);
  }
  CFWorldNode* spawn = nullptr;
  if (c && gameType != MAINCHARACTER_SPLINE_TRAVEL) {
    if (fromSave) gPopCheckpointMarker(markerOf(restart ? c->m_pxActiveCheckpoint : c->m_pxCurrentCheckpoint));
    if (fromSave && !restart) c->m_pxActiveCheckpoint = c->m_pxCurrentCheckpoint;
    spawn = spawnNodeOf(c->m_pxActiveCheckpoint);
  }
  for (int k = 0; k < 3; ++k) planarVelocity[k] = 0.0f;
  planarVelocity[3] = 1.0f;
  if (spawn) {
    if (CFTransform* t = spawn->currentTransform)
      for (float& q : t->rotation)
        if (q != 0.0f && std::fabs(q) < kOrientationSnap) q = 0.0f;
    TeleportToNode(spawn, true, false);
    RestartTrackersAfterSpawn();
  }
  if (_TBBody* lead = *bodyHandle) {
    if (lead->material >= 0 && lead->material < int32_t(sizeof bSimDefaultMaterialTable / sizeof bSimDefaultMaterialTable[0]))
      bSimDefaultMaterialTable[lead->material].friction = 0.0f;
    if (lead->simulation) bSimulationSetContactSpringConstant(lead->simulation, kContactSpring);
  }
  if (LevelKind() != kGiantLevelKind) stateSystem.ChangeToState(&states.Move);
}

void CPropMainCharacter::InitDriving(int restore) {
  // A respawn comes back through here: the callbacks saved are those from before driving.
  if (_TBBody* lead = *bodyHandle) {
    if (lead->collisionCallback != CMainCharacterStateDrive::DrivingCollisionCallback)
      savedCollisionCallback = lead->collisionCallback;
    lead->collisionCallback = CMainCharacterStateDrive::DrivingCollisionCallback;
  }
  if (CMainCharacterState::ContactCallbackOf(this) != CMainCharacterStateDrive::DrivingContactCallback) {
    savedContactCallback = CMainCharacterState::ContactCallbackOf(this);
    CMainCharacterState::SetContactCallback(this, CMainCharacterStateDrive::DrivingContactCallback);
  }
  if (CGameProgress* progress = g_globalData.m_pxGameProgress) {
    if (restore)
      progress->LoadLevelStatus(1);
    else
      progress->SaveLevelStatus(1);
  }
  // The car's parts ride the player again: the level status put them back where they were saved.
  if (restore && sector)
    if (const TECMainCharacterParameters* m = MainCharacterSettings())
      for (const TFNodeValue& part : m->drivingProp)
        if (part.node && part.node != this) part.node->ReattachNode(this, nullptr);
  // The level's stock of nitros: without it a driving level's first lap would have none.
  states.Drive.RefreshRaceOption();
  // The level's driving camera follows the car.
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (const TECWorldSectorParameters* settings = w ? w->WorldSettings() : nullptr)
    if (CDrivingCamera* camera = gDrivingCameraOf(settings->playerCameraNode.node)) camera->drivingTarget = this;
  stateSystem.ChangeToState(&states.Drive);
}

void CPropMainCharacter::InitGiantSnivvet() {
  ReleaseGiantAntennae();
  const TECMainCharacterParameters* m = MainCharacterSettings();
  if (CFWorldNode* effect = m ? m->giantAntennaNode.node : nullptr) {
    CFActorResource* actor = ActorResource();
    for (int i = 0; i < 5; ++i)
      for (int side = 0; side < 2; ++side) {
        char name[16];
        std::snprintf(name, sizeof name, side ? "rantenna%d" : "lantenna%d", i + 1);
        giantAntennae[side][i] = GAME_NEW CFActorNodeTransform(actor, bkStringCRC(name, 0), 0xC0000000u);
      }
    // The arc climbs between the antennae: left ones carry its start, right ones its end.
    if (auto* ladder = dynamic_cast<CFxJacobsLadder*>(effect)) ladder->SetRails(giantAntennae[0], giantAntennae[1], 5);
    UtilSwitchOnEffectRecursive(effect, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  }
  if (_TBBody* lead = *bodyHandle) savedCollisionCallback = lead->collisionCallback;
  stateSystem.ChangeToState(&states.GiantSnivvet);
  // The crowd runs from the giant for as long as it is one; a full threat table takes no more.
  if (currentTransform)
    if (CFleeingCrowdManager* crowd = gFleeingCrowdManager())
      crowd->AddFollowingThreat(currentTransform->position, kGiantCrowdRange);
}

void CPropMainCharacter::updateGiantEffect() {
  const TECMainCharacterParameters* m = MainCharacterSettings();
  CFWorldNode* effect = m ? m->giantAntennaNode.node : nullptr;
  if (!effect || !giantAntennae[0][0]) return;
  for (auto& side : giantAntennae)
    for (CFTransform* t : side)
      if (t) static_cast<CFActorNodeTransform*>(t)->Evaluate();
  // The arc's intensity is the charge shown: it reaches full length as the laser becomes ready. The arc has no
  // particle mode, scale, rate or size of its own for the charge to switch.
  float charge = states.GiantSnivvet.laserCharge;
  effect->UserFunction4(&charge);
}

void CPropMainCharacter::ReleaseGiantAntennae() {
  for (auto& side : giantAntennae)
    for (CFTransform*& t : side) {
      if (t) t->Release(FREF_STRONG);
      t = nullptr;
    }
}

void CPropMainCharacter::RestartTrackersAfterSpawn() {
  CHotOrColdManager* tracker = g_globalData.m_pxHotOrColdManager;
  if (tracker && tracker->m_pxTarget && currentTransform) {
    // A tracker given a fixed length keeps it; otherwise the way from the spawn is the full range.
    const float length = tracker->m_fLastDistance >= 0.0f || !tracker->m_pxTarget->currentTransform
                             ? tracker->m_fLastDistance
                             : bmVanillaVectorDistanceApprox(currentTransform->position,
                                                             tracker->m_pxTarget->currentTransform->position);
    tracker->m_fRange = length - tracker->m_fOffsetDistance;
    tracker->m_fCloseness = 0.0f;
  }
  CFMode_World* w = World();
  if (!w) return;
  for (int32_t i = 0; i < w->sectorCount; ++i) {
    CFWorldSector* s = w->sectorTable[i];
    CFWorldNode* head = s ? s->typeRings[FNODETYPE_CONDITION] : nullptr;
    if (!head) continue;
    CFWorldNode* node = head;
    int left = s->typeCounts[FNODETYPE_CONDITION];
    do {
      frEvaluateExpression(&static_cast<CFWorldNodeCondition*>(node)->expression);
      node = node->nextOfType;
    } while (node && node != head && --left > 0);
  }
}

void CPropMainCharacter::InTriggerBoxCallback(ETriggerState state, EQMVTriggerType type, CFWorldNode*,
                                              CFWorldNode* user, CTriggerBoxBase* box) {
  if (state != TRIGGERSTATE_INSIDE || !user) return;
  auto* p = static_cast<CPropMainCharacter*>(user);
  if (type == QMVTRIGGER_DEATH) {
    CPropMainCharacter* first = FirstPlayer();
    if (!first || first->stateSystem.currentState == &first->states.Death) return;
    if (first->health > first->tuning.maxHealth) first->health = first->tuning.maxHealth;
    const CGameProgress* progress = g_globalData.m_pxGameProgress;
    if (!(progress && progress->m_bNoDamageCheat)) first->health -= 1.0f;
    first->stateSystem.changeParameter = MAINCHARACTER_CHANGE_FALLING_DEATH;
    first->stateSystem.ChangeToState(&first->states.Death);
    return;
  }
  if (type == QMVTRIGGER_OPERATOR) {
    auto* op = static_cast<CTriggerBoxOperator*>(box);
    if (!op || !op->m_pOperatedObject || !(p->inputWord & INPUT_ATTACK_ACTIVE) ||
        p->stateSystem.currentState != &p->states.Move || !(p->grantedMoves & MOVE_OPERATE) ||
        !(op->m_pOperatedObject->nodeFlags & FNODE_SHOWN))
      return;
    // A mover must still be able to work: not done, not locked at every end, of a kind the player works.
    CPropObjectMover* mover = gObjectMoverOf(op->m_pOperatedObject);
    if (mover && !CMainCharacterStateOperate::CanTakeUp(mover)) return;
    p->operateObject = op->m_pOperatedObject;
    p->operateStandNode = op->m_pStandNode;
    p->states.Operate.mover = mover;
    p->states.Operate.standNode = op->m_pStandNode;
    p->stateSystem.ChangeToState(&p->states.Operate);
  }
}

void CPropMainCharacter::watchTriggerBoxes() {
  CTriggerBoxManager* manager = gTriggerBoxManagerOf(World());
  if (!manager) return;
  triggerWatcher.node = this;
  triggerWatcher.user = this;
  triggerWatcher.callback = InTriggerBoxCallback;
  triggerWatcher.typeMask =
      fTriggerTypeBit(QMVTRIGGER_PLAIN) | fTriggerTypeBit(QMVTRIGGER_DEATH) | fTriggerTypeBit(QMVTRIGGER_OPERATOR);
  manager->AddWatcher(&triggerWatcher);
}

#include "game/player/CMainCharacterStateDeath.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CChaseCamera.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "kernel/random.h"
#include "simulation/body.h"

namespace {
constexpr EQMVOverlayAnimID kDefeated[3] = {39, 40, 41};
constexpr int32_t kGiantLevelKind = 7;
constexpr int32_t kFlight = 3;
constexpr int32_t kDriving = 2;
constexpr float kGiantSweepRadius = 250.0f;
constexpr float kGiantSweepLength = 2000.0f;
constexpr float kDropPerSixtieth = 0.3f;

CCameraManager* cameraManager() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxCameraManager : nullptr;
}

/// The chase camera the manager shows, or null.
CChaseCamera* currentChaseCamera() {
  CCameraManager* m = cameraManager();
  CFWorldNodeCamera* node = m ? m->GetActiveCamera() : nullptr;
  CFEntityClass* c = node ? node->entityClass : nullptr;
  if (!c || (c->classId != FENTCLASS_CHASECAMERA && !c->HasParentClass(FENTCLASS_CHASECAMERA))) return nullptr;
  return static_cast<CChaseCamera*>(node->camera);
}

/// A fade to black at black, a fade from black clear; any other fade counts as done.
bool fadeComplete() {
  const CGameMode_ScreenFade* f = g_globalData.m_pxScreenFade;
  if (!f) return true;
  if (f->m_eFadeType == FADETYPE_TOBLACK) return f->m_fLevel >= 1.0f;
  if (f->m_eFadeType == FADETYPE_FROMBLACK) return f->m_fLevel <= 0.0f;
  return true;
}

void startFade(EFadeType type, TScreenFadeCallback callback, void* data) {
  if (CGameMode_ScreenFade* f = g_globalData.m_pxScreenFade)
    f->StartFade(type, MAINCHARACTER_DEATH_FADE, callback, data);
}

void holdBody(CPropMainCharacter* p, bool hold) {
  if (_TBBody* b = *p->bodyHandle) b->flags = hold ? b->flags | BBODYFLAG_NOGRAVITY : b->flags & ~BBODYFLAG_NOGRAVITY;
}
}  // namespace

void CMainCharacterStateDeath::GainFocus() {
  CPropMainCharacter* p = Player();
  deathTimer = MAINCHARACTER_DEATH_WAIT;
  fadeStarted = 0;
  fallDeath = (States()->changeParameter & MAINCHARACTER_CHANGE_FALLING_DEATH) ? 1 : 0;
  if (fallDeath) {
    if (CChaseCamera* chase = currentChaseCamera()) {
      savedCameraFreeze = (chase->m_unChaseFlags & CHASE_TRACKINGFROZEN) ? 1 : 0;
      chase->m_unChaseFlags |= CHASE_TRACKINGFROZEN;
    }
    deathTimer = 0.0f;
  } else {
    p->StopMovement();
  }
  p->movementFlags &= ~MOVEFLAG_ENABLED;
  p->moveState = MAINCHARACTER_IDLE;
  CPropCharacterAnimSystem* anims = p->animSystem;
  const int32_t type = CPropMainCharacter::WorldGameType();
  const int32_t kind = p->LevelKind();
  EQMVOverlayAnimID defeat = -1;
  if (type == MAINCHARACTER_ON_FOOT) {
    if (kind == 0) defeat = kDefeated[bkRandomDraw() % 3];
    if (kind == 1) defeat = kDefeated[0];
    if (kind == kGiantLevelKind) {
      deathTimer = MAINCHARACTER_GIANT_DEATH_WAIT;
      sweepRadius = kGiantSweepRadius;
      sweepLength = kGiantSweepLength;
      defeat = kDefeated[0];
    }
  } else if (type == MAINCHARACTER_SPLINE_TRAVEL && kind == 2) {
    defeat = kDefeated[0];
  }
  if (anims && defeat >= 0) anims->OverlaySingleAnim(defeat, 0.2f, 0.2f, 0);
  if (type == MAINCHARACTER_ON_FOOT) {
    p->flashTime = 0.0f;
    p->flashMode = 0;
    p->UpdateFlashState();
  }
  if (p->character && p->OnGround(nullptr, nullptr)) {
    const float hop[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    p->Character_SetVelocity(hop, 0, 0);
  }
  p->ClearFlightMessages();
}

void CMainCharacterStateDeath::Update() {
  CPropMainCharacter* p = Player();
  deathTimer = std::fmax(deathTimer - CFSystem::deltaTSeconds, 0.0f);
  const int32_t type = CPropMainCharacter::WorldGameType();
  if (!fadeStarted) {
    bool start = true;
    if (type == kFlight) {
      if (p->currentTransform && (p->currentTransform->flags & FTRANSFORM_MOVING))
        static_cast<CFMovingTransform*>(p->currentTransform)->motion[0][1] -= kDropPerSixtieth * CFSystem::deltaT60ths;
    } else if (type == MAINCHARACTER_ON_FOOT || type == 0 || type > MAINCHARACTER_SPLINE_TRAVEL) {
      // Game types without a set-up of their own fade as on foot, so that the player comes back.
      start = deathTimer == 0.0f;
      if (start) States()->changeParameter = 0;
    }
    if (start) {
      fadeStarted = 1;
      g_globalData.m_unGameFlags &= ~uint32_t(GAMEFLAG_CONTROLLERCHECKS);
      startFade(FADETYPE_TOBLACK, nullptr, nullptr);
      return;
    }
  }
  if (fadeStarted && fadeComplete()) {
    respawn();
    startFade(FADETYPE_HOLDBLACK, ScreenFadeCallback, p);
    fadeStarted = 0;
  }
}

void CMainCharacterStateDeath::respawn() {
  CPropMainCharacter* p = Player();
  CStates& s = p->states;
  const int32_t type = CPropMainCharacter::WorldGameType();
  if (type == kFlight) {
    p->flightRestartRequested = 1;
    States()->ChangeToState(&s.Fly);
    p->flashTime = 0.0f;
    p->UpdateInvulnerable();
    p->UpdateFlashState();
    if (p->health <= 0.0f) p->health = p->tuning.maxHealth;
    return;
  }
  if (type == kDriving) {
    // The car is halted and silenced before the driving set-up puts it back at the line.
    s.Drive.EndRace();
    p->InitDriving(1);
    p->StopMovement();
    holdBody(p, true);
    if (CPropMainCharacter* first = CPropMainCharacter::FirstPlayer())
      if (_TBBody* b = *first->bodyHandle) b->flags |= BBODYFLAG_NOROTATION;
    return;
  }
  if (type == MAINCHARACTER_SPLINE_TRAVEL) p->health = p->tuning.maxHealth;
  if (p->health <= 0.0f) {
    p->health = p->tuning.maxHealth;
    p->InitPlatform(0, 1);
  } else {
    p->InitPlatform(0, 0);
  }
  if (p->LevelKind() == kGiantLevelKind)
    States()->ChangeToState(&s.GiantSnivvet);
  else
    States()->ChangeToState(&s.Move);
  holdBody(p, true);
}

void CMainCharacterStateDeath::ScreenFadeCallback(EScreenFadeReason reason, void*) {
  if (reason == SCREENFADE_STARTFADEIN) {
    // Every type that respawns as on foot held the body too; flight keeps its own use of the flag.
    if (CPropMainCharacter::WorldGameType() != kFlight)
      if (CPropMainCharacter* first = CPropMainCharacter::FirstPlayer()) holdBody(first, false);
  } else if (reason == SCREENFADE_COMPLETED) {
    g_globalData.m_unGameFlags |= GAMEFLAG_CONTROLLERCHECKS;
  }
}

void CMainCharacterStateDeath::LoseFocus() {
  CPropMainCharacter* p = Player();
  p->flashTime = 0.0f;
  p->flashMode = 0;
  p->UpdateFlashState();
  if (CCameraManager* m = cameraManager()) {
    CGameMode_World* w = g_globalData.m_pxCurrentWorld;
    const TECWorldSectorParameters* settings = w ? w->WorldSettings() : nullptr;
    CFWorldNode* main = settings ? settings->playerCameraNode.node : nullptr;
    if (main && main->type == FNODETYPE_CAMERA && m->GetActiveCamera() != main)
      m->SwitchToCamera(static_cast<CFWorldNodeCamera*>(main), 0, 0, 0.0f, 0, 0, 0, 0, 0);
  }
  if (p->animSystem)
    for (EQMVOverlayAnimID id : kDefeated)
      if (p->animSystem->IsOverlayAnimActive(id)) p->animSystem->OverlaySingleAnimFinalise(id, 0.0f, 0.01f);
  if (fallDeath)
    if (CChaseCamera* chase = currentChaseCamera())
      chase->m_unChaseFlags = savedCameraFreeze ? chase->m_unChaseFlags | CHASE_TRACKINGFROZEN
                                                : chase->m_unChaseFlags & ~CHASE_TRACKINGFROZEN;
  fallDeath = 0;
  States()->changeParameter = 0;
}

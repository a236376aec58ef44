/*
 * Takes a dead player through a wait, a fade to black and a new set-up that depends on the game
 * type. GainFocus chooses the wait and the defeat animation and, for a fall, freezes the chase
 * camera; Update counts the wait down, starts the fade and calls respawn once the screen is black.
 * The fade begun after that reports to ScreenFadeCallback, which lets the body go and turns the
 * controller checks back on. LoseFocus ends the animation and restores the camera's freeze bit.
 */
#include "game/player/CMainCharacterStateDeath.h"

#include <cmath>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CChaseCamera.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/entityclasses/props/CECHazardClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/player/GiantSnivvetHelpers.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "kernel/crc.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "simulation/body.h"

namespace {
constexpr EQMVOverlayAnimID kDefeated[3] = {39, 40, 41};
// Compared with LevelKind(), whereas kFlight and kDriving below are compared with WorldGameType():
// two separate sets of numbers.
constexpr int32_t kGiantLevelKind = 7;
constexpr int32_t kFlight = 3;
constexpr int32_t kDriving = 2;
constexpr float kGiantSweepRadius = 250.0f;
constexpr float kGiantSweepLength = 2000.0f;
constexpr float kDropPerSixtieth = 0.3f;
constexpr unsigned kMaxSweepHits = 32;
constexpr unsigned kSweepHitsPerQuery = 1;
constexpr float kSweepHitStrength = 5.0f;
constexpr EQMVHitType kHazardSweepHit = EQMVHitType(1);
constexpr EQMVHitType kPropSweepHit = EQMVHitType(9);

CCameraManager* cameraManager() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxCameraManager : nullptr;
}

/// The chase camera the manager shows, or null.
CChaseCamera* currentChaseCamera() {
  CCameraManager* m = cameraManager();
  CFWorldNodeCamera* node = m ? m->GetActiveCamera() : nullptr;
  CFEntityClass* c = node ? node->entityClass : nullptr;
  // The cast below holds only for the chase class or a class derived from it, so any other camera
  // gives null.
  if (!c || (c->classId != FENTCLASS_CHASECAMERA && !c->HasParentClass(FENTCLASS_CHASECAMERA))) return nullptr;
  return static_cast<CChaseCamera*>(node->camera);
}

/// A fade to black at black, a fade from black clear; any other fade counts as done.
bool fadeComplete() {
  const CGameMode_ScreenFade* f = g_globalData.m_pxScreenFade;
  // startFade does nothing without a fade object, so a missing one has to count as done or the
  // respawn would never come.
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
  // Only the gravity bit changes; the body's other flags stay as they are, and a player without a
  // body is left alone.
  if (_TBBody* b = *p->bodyHandle) b->flags = hold ? b->flags | BBODYFLAG_NOGRAVITY : b->flags & ~BBODYFLAG_NOGRAVITY;
}
}  // namespace

void CMainCharacterStateDeath::GainFocus() {
  CPropMainCharacter* p = Player();
  deathTimer = MAINCHARACTER_DEATH_WAIT;
  fadeStarted = 0;
  fallDeath = (States()->changeParameter & MAINCHARACTER_CHANGE_FALLING_DEATH) ? 1 : 0;
  // A fall skips StopMovement, so the player goes on falling, and its wait of 0 lets the fade
  // begin at the first Update.
  if (fallDeath) {
    if (CChaseCamera* chase = currentChaseCamera()) {
      // The bit is saved before it is set, so that LoseFocus does not unfreeze a camera that was
      // frozen already.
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
  // -1 means no defeat animation, which is what flight, driving and the remaining level kinds end
  // up with.
  EQMVOverlayAnimID defeat = -1;
  if (type == MAINCHARACTER_ON_FOOT) {
    if (kind == 0) defeat = kDefeated[bkRandomDraw() % 3];
    if (kind == 1) defeat = kDefeated[0];
    if (kind == kGiantLevelKind) {
      // This comes after the fall's 0 above, so the giant waits 1.5 seconds even in a fall death.
      // The two sizes have to be positive for UpdateGiantSnivvetCollision to sweep at all.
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
  // The clamp makes the timer end at exactly 0, which the equality test below needs: 0.01 left and
  // a step of 0.016 give 0, not -0.006.
  deathTimer = std::fmax(deathTimer - CFSystem::deltaTSeconds, 0.0f);
  const int32_t type = CPropMainCharacter::WorldGameType();
  if (type == MAINCHARACTER_ON_FOOT && p->LevelKind() == kGiantLevelKind) UpdateGiantSnivvetCollision();
  if (!fadeStarted) {
    // Flight and spline travel leave this true and fade at their first Update; on foot the timer
    // has to run out first.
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
      // The checks stay off through the black screen until ScreenFadeCallback hears that the fade
      // is completed.
      g_globalData.m_unGameFlags &= ~uint32_t(GAMEFLAG_CONTROLLERCHECKS);
      startFade(FADETYPE_TOBLACK, nullptr, nullptr);
      // Returning here means the level of the new fade is first read in a later Update, not in the
      // call that started it.
      return;
    }
  }
  if (fadeStarted && fadeComplete()) {
    // The player is moved while the screen is black, and only then does the next fade start, whose
    // callback undoes the hold that respawn puts on the body.
    respawn();
    startFade(FADETYPE_HOLDBLACK, ScreenFadeCallback, p);
    fadeStarted = 0;
  }
}

void CMainCharacterStateDeath::UpdateGiantSnivvetCollision() {
  CPropMainCharacter* p = Player();
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  const CFTransform* t = p->currentTransform;
  // Written as negated comparisons, the size tests turn away NaN as well as 0, the value both
  // sizes have until GainFocus meets a giant level.
  if (!w || !t || !(sweepRadius > 0.0f) || !(sweepLength > 0.0f)) return;
  // Along the neck; an actor without one sweeps along the player's own orientation.
  float orientation[4] = {t->rotation[0], t->rotation[1], t->rotation[2], t->rotation[3]};
  const CFActorResource* actor = p->actorResource;
  _TBActorInstance* instance = actor ? actor->instance : nullptr;
  _TBActorNodeInstance* neck =
      instance && instance->nodes ? baFindNodeByCRC(instance->nodes, bkStringCRC("neck", 0)) : nullptr;
  if (neck) {
    float m[4][4];
    // The neck's matrix is combined with the actor's world matrix first, so that the cylinder's
    // orientation is in world space like its position.
    bmVanillaMatMultiplyUnaligned44(m, instance->worldMatrix, neck->objectMatrix);
    bmVanillaMatrixToQuat(orientation, m);
  }
  const float* at = t->position;
  _TBCollisionCylinder cylinder = {{at[0], at[1], at[2], 1.0f},
                                   {orientation[0], orientation[1], orientation[2], orientation[3]},
                                   sweepRadius,
                                   sweepLength};
  _UBGeometryType shape;
  shape.cylinder = &cylinder;
  CSweptVolumeCollisioninfo hits[kMaxSweepHits];
  const unsigned n = w->TraceVolumeIntoWorld(BBODYTYPE_CYLINDER, shape, nullptr, hits, kMaxSweepHits,
                                             kSweepHitsPerQuery, *p->bodyHandle, 0, 0, MAINCHARACTER_COLLISION_GROUP);
  for (unsigned i = 0; i < n; ++i) {
    CPropBase* prop = PropOfBody(hits[i].m_pxBody);
    // A body may belong to no prop, and the player must not hit itself.
    if (!prop || prop == p) continue;
    float* point = hits[i].m_xCollision.point;
    // The direction is not normalised: its length is the distance from the player, so a hit 100
    // units away along X gives (100, 0, 0).
    float direction[4] = {point[0] - at[0], point[1] - at[1], point[2] - at[2], 1.0f};
    const CFEntityClass* c = prop->CFWorldNode::entityClass;
    const bool hazard = gIsClassOrDerived(c, FENTCLASS_NETCOPTERSANIMHAZARD) ||
                        gIsClassOrDerived(c, FENTCLASS_TRIPANIMHAZARD);
    prop->Hit(hazard ? kHazardSweepHit : kPropSweepHit, p, direction, point, kSweepHitStrength);
  }
}

// Flight and driving have their own set-up and return early. The other types go through
// InitPlatform and end with gravity off, which lasts until the fade-in starts.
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
    // Health that is left is kept; only an empty bar is filled up.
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
  // With the refill done first, a spline traveller takes the InitPlatform(0, 0) branch below even
  // when it died with no health.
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

// The data pointer is not used: the first player is looked up at the time of the call and may be
// null.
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
    // The type test above makes this cast valid, and a main camera that is already active is not
    // switched to again.
    if (main && main->type == FNODETYPE_CAMERA && m->GetActiveCamera() != main)
      m->SwitchToCamera(static_cast<CFWorldNodeCamera*>(main), 0, 0, 0.0f, 0, 0, 0, 0, 0);
  }
  // GainFocus does not record which animation it drew, so all three are tried and only an active
  // one is ended.
  if (p->animSystem)
    for (EQMVOverlayAnimID id : kDefeated)
      if (p->animSystem->IsOverlayAnimActive(id)) p->animSystem->OverlaySingleAnimFinalise(id, 0.0f, 0.01f);
  // Only the freeze bit is written back, so changes made to the other chase flags during the death
  // survive. A camera that is no chase camera is left alone.
  if (fallDeath)
    if (CChaseCamera* chase = currentChaseCamera())
      chase->m_unChaseFlags = savedCameraFreeze ? chase->m_unChaseFlags | CHASE_TRACKINGFROZEN
                                                : chase->m_unChaseFlags & ~CHASE_TRACKINGFROZEN;
  fallDeath = 0;
  States()->changeParameter = 0;
}

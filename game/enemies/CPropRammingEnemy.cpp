/*
 * Runs an enemy that waits until the player comes near, turns to face them and charges in a
 * straight line. Idle leads to Turn, Turn to Charge and Charge back to Turn; no state here returns
 * to Idle, so the hunt goes on once it has begun. A sprint hit interrupts it with Daze, which also
 * ends in Turn. The states steer through the enemy's velocity and rotation, and the changes they
 * request are carried out in PostUpdate.
 */
#include "game/enemies/CPropRammingEnemy.h"

#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/enemies/EnemyFamilyHelpers.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"

namespace {
constexpr const char* kAnimNames[RAMANIM_COUNT] = {"idle", "bored", "run", "bored", "walk", "idle"};
constexpr float kNoticeRangeDefault = 500.0f;

// A draw of 37 gives 10 + 7 = 17 seconds.
float boredomTime() { return 10.0f + float(bkRandomDraw() % 10); }

const float* playerPosition(const CPropMainCharacter* p) {
  return p && p->currentTransform ? p->currentTransform->position : nullptr;
}
}  // namespace

CFWorldNode* NodeFactory_CPropRammingEnemy() { return GAME_NEW CPropRammingEnemy(); }

void CRammingEnemyState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  Util_CState::Setup(stateName, stateSystem);
  // The state system was built with a CPropPlatformEnemy pointer, so the owner is cast back to
  // that type first and only then down to the ramming enemy.
  enemy = static_cast<CPropRammingEnemy*>(static_cast<CPropPlatformEnemy*>(stateSystem->owner));
  player = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
}

// Idle.

void CRammingStateIdle::GainFocus() {
  boredomTimer = boredomTime();
  const uint32_t idle = bkStringCRC("idle", 0);
  if (CFAnimatingActorResource* actor = enemy->AnimatingActor()) actor->SetDefaultAnim(idle, 0, 1);
  enemy->PlayAnimByEnum(RAMANIM_IDLE, EFAnimLoopStyle(0));
}

void CRammingStateIdle::Update() {
  boredomTimer -= CFSystem::deltaTSeconds;
  if (boredomTimer < 0.0f) {
    boredomTimer = boredomTime();
    enemy->PlayAnimByEnum(RAMANIM_BORED, EFAnimLoopStyle(0));
  }
  const float* at = enemy->Position();
  const float* p = playerPosition(player);
  if (!at || !p) return;
  const float d[3] = {p[0] - at[0], p[1] - at[1], p[2] - at[2]};
  // Height counts here: at the default range of 500, a player 300 across and 400 up is exactly 500
  // away and not yet noticed.
  if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < enemy->noticeRange * enemy->noticeRange)
    enemy->stateSystem.ChangeToState(&enemy->Turn);
}

// Turn.

void CRammingStateTurn::GainFocus() { enemy->PlayAnimByEnum(RAMANIM_WALK, EFAnimLoopStyle(1)); }

void CRammingStateTurn::Update() {
  if (float* v = enemy->Velocity()) {
    const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Slows the enemy gradually instead of stopping it dead: a speed of 10 becomes 9, then 8.1.
    bmVectorXZLerp(v, v, zero, 0.1f);
  }
  const float* at = enemy->Position();
  const float* p = playerPosition(player);
  if (!at || !p) return;
  // Height is zeroed so that the enemy does not tilt towards a player above or below it.
  const float dir[4] = {p[0] - at[0], 0.0f, p[2] - at[2], 1.0f};
  float q[4];
  bmVanillaDirectionToQuat(q, dir, 0.0f);
  // The Position check above has already proved that currentTransform exists.
  float* current = enemy->currentTransform->rotation;
  float blended[4];
  // Both take the shorter arc: an orientation held as the target's negation is the same rotation, so the
  // turn is done rather than stuck.
  bmVanillaQuatLerp(blended, current, q, 0.02f);
  EnemyFaceQuat(enemy, blended);
  if (bmVanillaQuatDot(q, current) > RAMMING_TURN_DOT) {
    enemy->stateSystem.ChangeToState(&enemy->Charge);
    EnemyFaceQuat(enemy, q);
    // Snaps to the exact target, because Charge takes its direction from this rotation when it
    // gains focus.
    std::memcpy(current, q, sizeof q);
  }
}

// Charge.

void CRammingStateCharge::GainFocus() {
  const float* at = enemy->Position();
  const float* p = playerPosition(player);
  // Fixed for the whole run, so a player who steps aside is not followed until the next Turn.
  if (enemy->currentTransform) bmVanillaQuatToDirection(chargeDirection, enemy->currentTransform->rotation, nullptr);
  // Without both positions the distance is 0, which the minimum below then replaces.
  distanceLeft = at && p ? bmVectorXZDistanceApprox(at, p) : 0.0f;
  if (distanceLeft < RAMMING_MIN_CHARGE_DISTANCE) distanceLeft = RAMMING_MIN_CHARGE_DISTANCE;
  enemy->PlayAnimByEnum(RAMANIM_RUN, EFAnimLoopStyle(1));
  windUpTimer = RAMMING_WIND_UP;
  speed = 0.0f;
}

void CRammingStateCharge::Update() {
  float* v = enemy->Velocity();
  if (windUpTimer > 0.0f) {
    windUpTimer -= CFSystem::deltaTSeconds;
    // Holds the enemy in place while the run animation already plays; vertical velocity is left
    // alone.
    if (v) v[0] = v[2] = 0.0f;
    return;
  }
  // Counted per frame, as the run's distance is.
  speed = 0.95f * speed + 2.0f;
  targetVelocity[0] = chargeDirection[0] * RAMMING_CHARGE_SPEED;
  targetVelocity[2] = chargeDirection[2] * RAMMING_CHARGE_SPEED;
  if (v) bmVectorXZLerp(v, v, targetVelocity, 0.5f);
  // Here speed only measures the run and does not move the enemy: it goes 2, 3.9, 5.705 and levels
  // off near 40, so a charge ends even when something blocks it.
  distanceLeft -= speed;
  if (distanceLeft <= 0.0f) enemy->stateSystem.ChangeToState(&enemy->Turn);
}

// Daze.

void CRammingStateDaze::GainFocus() {
  dazeTimer = RAMMING_DAZE_TIME;
  std::memcpy(knockVelocity, enemy->knockVelocity, sizeof knockVelocity);
  // The knock, lift included, replaces the velocity once; Daze's Update does not touch it again,
  // and Turn later slows what is left.
  if (float* v = enemy->Velocity()) std::memcpy(v, knockVelocity, sizeof knockVelocity);
  enemy->PlayAnimByEnum(RAMANIM_IDLE, EFAnimLoopStyle(1));
}

void CRammingStateDaze::Update() {
  dazeTimer -= CFSystem::deltaTSeconds;
  if (dazeTimer < 0.0f) enemy->stateSystem.ChangeToState(&enemy->Turn);
}

// The enemy.

void CPropRammingEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatformEnemy::PostLoadFixup(w, pass);
  const TECRammingEnemyParameters* s = fRammingEnemySettings(CFWorldNode::entityClass);
  if (!s) return;
  if (pass == fFirstFixupPassNumber) {
    noticeRange = EnemyRangeOrDefault(s->chargeRange, kNoticeRangeDefault, LogName(), "notice range", nameCrc);
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  // Setup gives each state its enemy pointer, so it must come before a state is requested. The
  // base's last pass has already built the animation table that Idle plays from.
  Idle.Setup("Idle", &stateSystem);
  Daze.Setup("Daze", &stateSystem);
  Charge.Setup("Charge", &stateSystem);
  Turn.Setup("Turn", &stateSystem);
  stateSystem.ChangeToState(&Idle);
}

void CPropRammingEnemy::PostUpdate() {
  CPropPlatformEnemy::PostUpdate();
  // The base has already applied a pending state, so this acts only if a request is still waiting,
  // and takes it over in the same frame.
  if (!stateSystem.pendingState) return;
  Util_CState* from = stateSystem.currentState;
  stateSystem.ApplyPendingState();
  bkPrintf("%s: 0x%08X %s -> %s\n", LogName(), nameCrc, from && from->name ? from->name : "none",
           stateSystem.currentState->name ? stateSystem.currentState->name : "?");
}

// Only a sprint has an effect, and it costs no health. A push of (10, 0, 0) gives a knock of (6,
// 9, 0); with no push the enemy still gets the lift of 9.
int CPropRammingEnemy::Hit(EQMVHitType kind, CPropBase*, float* push, float*, float) {
  if (kind != QMVHIT_SPRINT) return 0;
  const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* p = push ? push : none;
  knockVelocity[0] = 0.6f * p[0];
  knockVelocity[1] = 0.6f * (p[1] + 15.0f);
  knockVelocity[2] = 0.6f * p[2];
  knockVelocity[3] = p[3];
  stateSystem.ChangeToState(&Daze);
  return 0;
}

void CPropRammingEnemy::CreateAnimLookups() {
  // Allocated once and kept. If that fails the count stays 0 and PlayAnimByEnum plays nothing.
  if (!animLookups) animLookups = static_cast<uint32_t*>(gameAlloc(RAMANIM_COUNT * sizeof(uint32_t)));
  if (!animLookups) return;
  animLookupCount = RAMANIM_COUNT;
  for (int i = 0; i < RAMANIM_COUNT; ++i) animLookups[i] = bkStringCRC(kAnimNames[i], 0);
}

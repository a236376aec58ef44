/*
 * Turns blows into state changes for an enemy that can be hurt only during a stun. The last fixup
 * pass creates three extra states and registers them with the state machine of the patrolling
 * base; until then Hit ignores blows. Hit stores the knockback velocity before it changes state,
 * and the death or knockback state applies it once in its first Update. The stunned state opens
 * and closes the vulnerable flag that Hit tests before it touches health. Animations go by table
 * index, so the name table and the enum must stay in step.
 */
#include "game/enemies/CPropArmouredEnemy.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/EnemyFamilyHelpers.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {
// Order matters: the position is the animation index, so "dead" sits at 11, where ARMOURANIM_DEAD
// points. The null entry at 6 becomes hash 0 in CreateAnimLookups.
constexpr const char* kAnimNames[ARMOURANIM_COUNT] = {
    "breathe", "walk", "walk", "shockwave_slam", "hit", "hitbig", nullptr, "hit", "breathe_guard", "turn_guard",
    "shockwave_slam", "dead", "stun_start", "stun", "stun_end"};
// Used when the class's turn scale is not finite; GetTurnSpeed then gives 0.06 x 0.5 = 0.03.
constexpr float kTurnFactorDefault = 0.5f;

// The cast is unchecked. It holds because PostLoadFixup sets these states up on the machine of an
// armoured enemy.
CPropArmouredEnemy* armouredOf(CPatrollingEnemyState* s) { return static_cast<CPropArmouredEnemy*>(s->enemy); }

void playStunSound(const CFTransform* at) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = w ? w->m_pxSFXManager : nullptr;
  if (!sfx) return;
  sfx->PlayPositionalRangeSound(bkStringCRC("s_nme_stun.wav", 0), 255, 0, 300.0f, 3000.0f, nullptr,
                                at ? at->position : nullptr, 0, 0, 0, 0xFFFFFFFFu, 0.0f);
}
}  // namespace

CFWorldNode* NodeFactory_CPropArmouredEnemy() { return GAME_NEW CPropArmouredEnemy(); }

// Stunned.

CPropArmouredEnemy* CArmouredStateStunned::armoured() { return armouredOf(this); }

// effectLit makes repeated calls harmless: Update calls this on each frame of the last second, and
// LoseFocus calls it again.
void CArmouredStateStunned::effectOff() {
  CPropArmouredEnemy* e = armoured();
  if (e->stunEffectNode && effectLit) UtilSwitchOffEffectRecursive(e->stunEffectNode, 0, 0, 0);
  effectLit = 0;
}

void CArmouredStateStunned::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  CPropArmouredEnemy* e = armoured();
  // The timer runs only in phase 1, the looping stun, so the start and end animations lengthen the
  // stun beyond these 3 seconds.
  timer = ARMOURED_STUN_TIME;
  phase = 0;
  e->PlayAnimByEnum(ARMOURANIM_STUN_START, EFAnimLoopStyle(0));
  e->vulnerable = 1;
  if (e->stunEffectNode)
    UtilSwitchOnEffectRecursive(e->stunEffectNode, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  effectLit = 1;
  playStunSound(e->currentTransform);
}

void CArmouredStateStunned::Update() {
  CPropArmouredEnemy* e = armoured();
  // Stops sideways movement on each frame but leaves the vertical velocity as it is.
  if (float* v = e->Velocity()) v[0] = v[2] = 0.0f;
  if (phase == 0) {
    if (e->AnimEnded(ARMOURANIM_STUN_START)) {
      e->PlayAnimByEnum(ARMOURANIM_STUN, EFAnimLoopStyle(1));
      phase = 1;
    }
  } else if (phase == 2) {
    if (e->AnimEnded(ARMOURANIM_STUN_END)) e->stateSystem.ChangeToState(&e->Attack);
  } else {
    timer -= CFSystem::deltaTSeconds;
    if (timer <= 0.0f) {
      e->PlayAnimByEnum(ARMOURANIM_STUN_END, EFAnimLoopStyle(0));
      // Phases run 0 (start animation), 1 (loop), 2 (end animation). The enemy is still vulnerable
      // in phase 2, until the state is left.
      phase = 2;
    } else if (timer <= ARMOURED_STUN_EFFECT_LEAD) {
      effectOff();
    }
  }
}

void CArmouredStateStunned::LoseFocus() {
  // Done here rather than at the end of phase 2, so a blow that cuts the stun short also closes
  // the shield and puts the effect out.
  armoured()->vulnerable = 0;
  effectOff();
}

// Death.

void CArmouredStateDeath::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  CPropPatrollingEnemy* e = enemy;
  e->PlayAnimByEnum(ARMOURANIM_DEAD, EFAnimLoopStyle(1));
  e->navMeshConfinement = 0;
  e->defeated = 1;
  // The push waits for the first Update; this flag keeps it from being applied again on later
  // frames.
  knockbackPending = 1;
  if (e->registered)
    if (CEnemyRegistry* registry = gCurrentEnemyRegistry()) {
      // The registered flag guards the removal, so the enemy leaves the priority list once.
      registry->priorityList.RemoveEnemy(e);
      e->registered = 0;
    }
  e->stateSystem.lock = 1;
}

void CArmouredStateDeath::Update() {
  CPropPatrollingEnemy* e = enemy;
  e->timeDead += CFSystem::deltaTSeconds;
  if (!knockbackPending) return;
  if (e->character) e->Character_SetVelocity(e->knockbackVelocity, 1, 0);
  knockbackPending = 0;
}

// Knockback.

void CSuperArmouredStateKnockback::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  knockbackPending = 1;
  timer = 0.0f;
  enemy->PlayAnimByEnum(ARMOURANIM_STUN, EFAnimLoopStyle(1));
}

void CSuperArmouredStateKnockback::Update() {
  CPropPatrollingEnemy* e = enemy;
  if (knockbackPending) {
    if (float* v = e->Velocity()) {
      // Scales the stored velocity to one frame: a push of 1000 is stored as 800, and at 1/60
      // second gives about 13.3. The vertical part is then replaced by the fixed lift.
      for (int k = 0; k < 3; ++k) v[k] = e->knockbackVelocity[k] * CFSystem::deltaTSeconds;
      v[1] = ARMOURED_KNOCKBACK_LIFT;
    }
    knockbackPending = 0;
  }
  timer += CFSystem::deltaTSeconds;
  if (timer > ARMOURED_KNOCKBACK_TIME) e->stateSystem.ChangeToState(&e->Attack);
}

// The enemy.

CPropArmouredEnemy::~CPropArmouredEnemy() { delete states; }

// The first pass copies the class settings, the last one builds the states. They are allocated
// once, but Setup runs again on each last pass.
void CPropArmouredEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPatrollingEnemy::PostLoadFixup(w, pass);
  const TECArmouredEnemyParameters* s = fArmouredEnemySettings(CFWorldNode::entityClass);
  if (!s) return;
  if (pass == fFirstFixupPassNumber) {
    turnFactor = std::isfinite(s->turnSpeedScale) ? s->turnSpeedScale : kTurnFactorDefault;
    superArmoured = s->superArmoured ? 1 : 0;
    stunEffectNode = s->stunEffectNode.node;
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  if (!states) states = GAME_NEW TArmouredStates;
  shieldSmashEffect = bkStringCRC("shield smash", 0);
  states->stunned.Setup("Stun", &stateSystem);
  states->death.Setup("Death", &stateSystem);
  states->knockback.Setup("Knockback", &stateSystem);
}

// An index outside the table, or a table not yet made, asks about hash 0 instead of reading out of
// bounds.
int CPropArmouredEnemy::AnimEnded(int index) {
  return EnemyAnimDone(this, animLookups && index >= 0 && index < animLookupCount ? animLookups[index] : 0);
}

int CPropArmouredEnemy::Hit(EQMVHitType kind, CPropBase*, float* push, float*, float) {
  if (!states) return 0;
  const int32_t k = int32_t(kind);
  if (k == QMVHIT_BOUNCEHARD || k == QMVHIT_SPRINT) {
    if (!superArmoured) {
      stateSystem.ChangeToState(&states->stunned);
      return 0;
    }
    // Stands in for a missing push, so the super-armoured enemy still enters the knockback state,
    // with no sideways speed.
    const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float* p = push ? push : none;
    for (int i = 0; i < 3; ++i) knockbackVelocity[i] = p[i] * ARMOURED_KNOCKBACK_SCALE;
    knockbackVelocity[3] = push ? p[3] : 1.0f;
    stateSystem.ChangeToState(&states->knockback);
    return 0;
  }
  if (k != QMVHIT_ATTACK) return 0;
  if (!vulnerable) {
    if (!defeated) bkPrintf("%s: 0x%08X blocks\n", LogName(), nameCrc);
    return 0;
  }
  const float* at = Position();
  // The side is judged from where the player stands, not from the attacker or the point of the
  // blow, and height is ignored.
  const float* p = PlayerPosition();
  if (at && p && currentTransform) {
    const float dir[4] = {at[0] - p[0], 0.0f, at[2] - p[2], 1.0f};
    float q[4];
    // For unit quaternions the dot is the cosine of half the turn between them, so the 0.5
    // threshold corresponds to facings 120 degrees apart, not 60.
    bmVanillaDirectionToQuat(q, dir, 0.0f);
    // Facing the same way as the player looks at it: the blow lands on its back.
    if (bmVanillaQuatDot(q, currentTransform->rotation) >= ARMOURED_BEHIND_DOT) return 0;
  }
  // A blow costs one point whatever damage was passed in. If health remains, HitState replaces the
  // stun.
  health -= 1.0f;
  if (health > 0.0f) {
    stateSystem.ChangeToState(&HitState);
    return 0;
  }
  if (push) {
    float n[4];
    // Only the direction of the push counts. A push of (300, 0, 400) becomes (0.6, 0, 0.8) and
    // gives (720, 840, 960), the upward 840 being 1200 x 0.7 for any push.
    bmVanillaVectorNorm(n, push);
    knockbackVelocity[0] = ARMOURED_DEATH_KNOCKBACK * n[0];
    knockbackVelocity[1] = ARMOURED_DEATH_KNOCKBACK * ARMOURED_DEATH_LIFT;
    knockbackVelocity[2] = ARMOURED_DEATH_KNOCKBACK * n[2];
    knockbackVelocity[3] = 1.0f;
  } else {
    knockbackVelocity[0] = knockbackVelocity[1] = knockbackVelocity[2] = 0.0f;
    knockbackVelocity[3] = 1.0f;
  }
  if (!defeated && stateSystem.ChangeToState(&states->death)) {
    stateSystem.lock = 1;
    defeated = 1;
  }
  return 1;
}

void CPropArmouredEnemy::RecheckHealth() {
  if (health <= 0.0f && states) stateSystem.ChangeToState(&states->death);
}

void CPropArmouredEnemy::PlayAnimByEnum(int index, EFAnimLoopStyle loop) {
  // Remembers the hash being played before handing on to CPropPlatformEnemy's version, which is
  // named directly instead of the immediate base.
  if (animLookups && index >= 0 && index < animLookupCount) playingAnim = animLookups[index];
  CPropPlatformEnemy::PlayAnimByEnum(index, loop);
}

void CPropArmouredEnemy::CreateAnimLookups() {
  if (!animLookups) animLookups = static_cast<uint32_t*>(gameAlloc(ARMOURANIM_COUNT * sizeof(uint32_t)));
  if (!animLookups) return;
  // The count is set only once the table exists, since the index checks elsewhere rely on it.
  animLookupCount = ARMOURANIM_COUNT;
  for (int i = 0; i < ARMOURANIM_COUNT; ++i) animLookups[i] = kAnimNames[i] ? bkStringCRC(kAnimNames[i], 0) : 0u;
}

int CPropArmouredEnemy::ChangeToAttack(int force) {
  // Recorded even when the change is then refused, so the flag shows the latest request and not
  // the current state.
  engaged = 1;
  if (Stunned()) return 0;
  return CPropPatrollingEnemy::ChangeToAttack(force);
}

int CPropArmouredEnemy::ChangeToRetreat() {
  engaged = 0;
  if (Stunned()) return 0;
  return stateSystem.ChangeToState(&Retreat);
}

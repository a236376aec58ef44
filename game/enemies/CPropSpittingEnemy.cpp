/*
 * Runs a stationary ambusher as a small state machine: it waits in hiding, pops up, and either
 * spits at a player in range or looks around before hiding again. After spitting it returns to
 * Idle, which taunts for a while and then goes to Hide. The states share the enemy's hidden flag,
 * which decides which half of Idle runs, and each moves on when the animation it started has
 * ended. Hits break into this loop through RecheckHealth, and Death has no way out. The states
 * hold pointers filled in by Setup, so the last fix-up pass must run before any of them gains
 * focus.
 */
#include "game/enemies/CPropSpittingEnemy.h"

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
#include "simulation/body.h"
#include "simulation/collision_space.h"

namespace {
// Indexed by the SPITANIM_ values, so the order here must follow that enum; a missing name would
// leave a null pointer for the CRC loop.
constexpr const char* kAnimNames[SPITANIM_COUNT] = {"hide",  "stand",       "hiding",    "attack", "look",    "taunt",
                                                    "taunt_start", "taunt_end", "hit", "dead", "hit_death"};
constexpr float kFireRangeDefault = 2000.0f;
constexpr float kHideTimeDefault = 3.0f;

const float* playerAt(const CPropMainCharacter* p) {
  return p && p->currentTransform ? p->currentTransform->position : nullptr;
}
}  // namespace

CFWorldNode* NodeFactory_CPropSpittingEnemy() { return GAME_NEW CPropSpittingEnemy(); }

void CSpittingEnemyState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  Util_CState::Setup(stateName, stateSystem);
  // The downcast is unchecked: the state system's owner has to be a CPropSpittingEnemy. The player
  // is looked up once, here, and kept.
  enemy = static_cast<CPropSpittingEnemy*>(static_cast<CPropPlatformEnemy*>(stateSystem->owner));
  player = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
}

void CSpittingEnemyState::play(int index, int loop) {
  playing = enemy->AnimId(index);
  enemy->PlayAnimByEnum(index, EFAnimLoopStyle(loop));
}

// Refers to the last animation started through play(), so a state has to call that before asking.
int CSpittingEnemyState::ended() { return EnemyAnimDone(enemy, playing); }

// Idle.

void CSpittingStateIdle::GainFocus() {
  taunting = 0;
  if (enemy->hidden) {
    play(SPITANIM_HIDING, 1);
    // The first hidden wait is scaled by a random factor, so enemies loaded together need not pop
    // up together; later waits last the full hideTime.
    timer = firstWait ? SPITTING_FIRST_WAIT * EnemyRand01() : enemy->hideTime;
    firstWait = 0;
  } else {
    timer = SPITTING_TAUNT_TIME;
    play(SPITANIM_TAUNT_START);
  }
}

void CSpittingStateIdle::Update() {
  timer -= CFSystem::deltaTSeconds;
  // Once the start animation is over, the looping taunt takes over. The taunting flag stops this
  // check from replacing the closing animation.
  if (!enemy->hidden && !taunting) {
    CFAnimatingActorResource* actor = enemy->AnimatingActor();
    const bool either = actor && (actor->IsAnimPlaying(enemy->AnimId(SPITANIM_TAUNT)) ||
                                  actor->IsAnimPlaying(enemy->AnimId(SPITANIM_TAUNT_START)));
    if (!either) enemy->PlayAnimByEnum(SPITANIM_TAUNT, EFAnimLoopStyle(1));
  }
  if (timer >= 0.0f) return;
  if (enemy->hidden) {
    enemy->stateSystem.ChangeToState(&enemy->Appear);
    const float* at = enemy->Position();
    if (const float* p = playerAt(player); at && p) {
      // The height difference is dropped so the enemy turns without tilting.
      const float dir[4] = {p[0] - at[0], 0.0f, p[2] - at[2], 1.0f};
      EnemyFaceDirectionXZ(enemy, dir);
    }
  } else if (!taunting) {
    taunting = 1;
    play(SPITANIM_TAUNT_END);
  } else if (ended()) {
    enemy->stateSystem.ChangeToState(&enemy->Hide);
  }
}

// Appear.

void CSpittingStateAppear::GainFocus() {
  play(SPITANIM_STAND);
  enemy->hidden = 0;
}

void CSpittingStateAppear::Update() {
  if (!ended()) return;
  const float d2 = enemy->PlayerXZDistanceSquared();
  // A negative distance means there is no player or position, and leads to LookAround. With the
  // default range of 2000 the limit is 4,000,000: offsets of 1200 and 1600 give exactly that and
  // do not fire, as the test is strict.
  enemy->stateSystem.ChangeToState(d2 >= 0.0f && d2 < enemy->fireRangeSquared
                                       ? static_cast<Util_CState*>(&enemy->Fire)
                                       : &enemy->LookAround);
}

// Fire: the animation's events launch the spit at the attack target point.

void CSpittingStateFire::GainFocus() {
  play(SPITANIM_ATTACK);
  if (player) {
    // The physics body's position is preferred, with the transform as fallback; with neither, the
    // previous target stays. The point is taken once, so this state does not follow a player who
    // moves during the attack.
    const _TBBody* body = *player->bodyHandle;
    const float* at = body ? body->position : playerAt(player);
    if (at) std::memcpy(enemy->attackTargetPoint, at, 3 * sizeof(float));
    enemy->attackTargetPoint[3] = 1.0f;
  }
  // The spit itself leaves on the attack animation's events; where it goes is decided here.
  const float* t = enemy->attackTargetPoint;
  bkPrintf("CPropSpittingEnemy: 0x%08X aims at (%.1f, %.1f, %.1f)\n", enemy->nameCrc, double(t[0]), double(t[1]),
           double(t[2]));
}

void CSpittingStateFire::Update() {
  // hidden is still 0 here, so Idle takes its taunting branch.
  if (ended()) enemy->stateSystem.ChangeToState(&enemy->Idle);
}

// LookAround, Hide, GetHit.

void CSpittingStateOneShot::GainFocus() {
  play(anim);
  if (setsHidden) enemy->hidden = 1;
}

void CSpittingStateOneShot::Update() {
  // Without a next state the enemy stays in this one.
  if (ended() && next) enemy->stateSystem.ChangeToState(next);
}

// Death.

void CSpittingStateDeath::GainFocus() { play(SPITANIM_HIT_DEATH); }

// The node stays visible and simulated until the death animation has finished.
void CSpittingStateDeath::Update() {
  if (!ended()) return;
  enemy->defeated = 1;
  enemy->nodeFlags &= ~uint32_t(FNODE_ENABLED | FNODE_SHOWN);
  enemy->ExcludeFromSimulation(1);
}

// The enemy.

CPropSpittingEnemy::CPropSpittingEnemy() {
  Hide.next = &Idle;
  LookAround.next = &Hide;
  GetHit.next = &Hide;
}

uint32_t CPropSpittingEnemy::AnimId(int index) const {
  return animLookups && index >= 0 && index < animLookupCount ? animLookups[index] : 0;
}

float CPropSpittingEnemy::PlayerXZDistanceSquared() const {
  const float* at = Position();
  const float* p = playerAt(player);
  if (!at || !p) return -1.0f;
  const float dx = p[0] - at[0], dz = p[2] - at[2];
  return dx * dx + dz * dz;
}

void CPropSpittingEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatformEnemy::PostLoadFixup(w, pass);
  const TECSpittingEnemyParameters* s = fSpittingEnemySettings(CFWorldNode::entityClass);
  if (!s) return;
  // The squared range is stored once so that the distance test needs no square root.
  if (pass == fFirstFixupPassNumber) {
    hideTime = EnemyRangeOrDefault(s->fireInterval, kHideTimeDefault, LogName(), "hide time", nameCrc);
    const float range = EnemyRangeOrDefault(s->fireRange, kFireRangeDefault, LogName(), "fire range", nameCrc);
    fireRangeSquared = range * range;
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  Appear.Setup("Boo!", &stateSystem);
  Idle.Setup("Idle", &stateSystem);
  Hide.Setup("Eek Hide!", &stateSystem);
  Fire.Setup("Fire", &stateSystem);
  LookAround.Setup("Look Around", &stateSystem);
  GetHit.Setup("Get Hit", &stateSystem);
  Death.Setup("Deaths", &stateSystem);
  // Must follow the Setup calls, because Idle reads the enemy pointer as it gains focus.
  stateSystem.ChangeToState(&Idle);
  if (_TBBody* b = *bodyHandle; b && b->collisionNode)
    bcCollisionNodeSetCollisionGroups(b->collisionNode, int(0xFFFF0000u), int(0x04000000u), int(0xFFFF0000u),
                                      int(0xFFD70000u), 1, 1);
}

// Other hit kinds are ignored. Each accepted hit costs one point: health 2 drops to 1 and plays
// GetHit, the next reaches 0 and starts Death.
int CPropSpittingEnemy::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  if (int32_t(kind) != SPITTING_HIT_KIND) return 0;
  health -= 1.0f;
  RecheckHealth();
  return 0;
}

void CPropSpittingEnemy::RecheckHealth() {
  stateSystem.ChangeToState(health <= 0.0f ? static_cast<Util_CState*>(&Death) : &GetHit);
}

void CPropSpittingEnemy::goDead() {
  ShowNode(0);
  EnableNode(0);
  ExcludeFromSimulation(1);
}

int CPropSpittingEnemy::UserFunction1(void* cursor) {
  // An enemy recorded in the middle of its death animation already counts as defeated, so the flag
  // is set before the base class takes its turn.
  if (stateSystem.currentState == &Death) defeated = 1;
  return CPropPlatformEnemy::UserFunction1(cursor);
}

int CPropSpittingEnemy::UserFunction2(void* cursor) {
  CPropPlatformEnemy::UserFunction2(cursor);
  // The state under way is not resumed: a living enemy starts over in hiding, and a defeated one
  // is switched off without replaying its death.
  hidden = 1;
  if (defeated)
    goDead();
  else
    stateSystem.ChangeToState(&Idle);
  return 0;
}

// The table is allocated once and refilled on later calls. If allocation fails, AnimId keeps
// answering 0.
void CPropSpittingEnemy::CreateAnimLookups() {
  if (!animLookups) animLookups = static_cast<uint32_t*>(gameAlloc(SPITANIM_COUNT * sizeof(uint32_t)));
  if (!animLookups) return;
  animLookupCount = SPITANIM_COUNT;
  for (int i = 0; i < SPITANIM_COUNT; ++i) animLookups[i] = bkStringCRC(kAnimNames[i], 0);
}

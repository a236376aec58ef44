/*
 * Decides what a walking enemy does from its entrance to its death: patrolling by spline or at
 * random over a navigation mesh, chasing and striking the player, backing away, and reacting to
 * hits and ice. States read shared facts from the enemy, such as the player's distance, cooldowns
 * and time off the mesh, and move it through Steer, while distance thresholds are largely left to
 * the Enemy helper functions. Entry, Hit, Death and Iced lock the state system while they run. The
 * first two and Iced must unlock it before asking for the next state; Death keeps it locked.
 */
#include "game/enemies/CPatrollingEnemyStates.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "framework/CFActorResource.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/enemies/CPropEnemyAttachment.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/enemies/EnemyCombatRules.h"
#include "game/enemies/EnemyEntry.h"
#include "game/enemies/EnemyNavZones.h"
#include "game/enemies/EnemyRoutes.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CNavMeshBase.h"
#include "game/props/CPropBlock.h"
#include "game/core/CStringCRC.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/gInitEnemies.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeSpline.h"
#include "simulation/nodes/navmesh_route.h"

namespace {
constexpr float kKnotArrival = 75.0f;
constexpr float kWaypointArrival = 75.0f;
constexpr float kIdleVariantTime = 4.0f;
constexpr float kOffMeshGiveUp = 0.5f;
constexpr float kChaseGiveUpGap = 800.0f;
constexpr float kChaseGiveUpTime = 6.0f;
constexpr float kStuckGap = 75.0f;
// Compared with a squared distance: this is 25 units of movement.
constexpr float kStuckMoveSquared = 625.0f;
constexpr float kStuckTime = 1.0f;
constexpr float kFleeStuckTime = 0.75f;
// Also squared: 50 units within one kFleeStuckTime.
constexpr float kFleeMoveSquared = 2500.0f;
constexpr float kApproachTime = 6.0f;
constexpr float kBlownTime = 1.0f;

// The factor is 1/32767, giving 0 to 1 for draws from 0 to 32767.
float rand01() { return float(bkRandomDraw()) * 3.0518509e-5f; }

void zeroXZ(CPropPatrollingEnemy* e) {
  if (float* v = e->Velocity()) v[0] = v[2] = 0.0f;
}

float xzDistanceSquared(const float* a, const float* b) {
  const float dx = a[0] - b[0], dz = a[2] - b[2];
  return dx * dx + dz * dz;
}

// Shared by Retreat and Attack, which both give up on a player who has been off the mesh for more
// than half a second.
bool offMeshTooLong(const CPropPatrollingEnemy* e) { return e->playerOffMeshTime > kOffMeshGiveUp; }

uint32_t idleAnim() { return bkStringCRC("idle", 0); }

void playIceSound(const CPropPatrollingEnemy* e, const char* name) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = w ? w->m_pxSFXManager : nullptr;
  if (!sfx) return;
  sfx->PlayPositionalRangeSound(bkStringCRC(name, 0), 255, 0, 1000.0f, 5000.0f, nullptr,
                                e->currentTransform ? e->currentTransform->position : nullptr, 0, 0, 0, 0xFFFFFFFFu,
                                0.0f);
}

// The ice cracks open with a sound, and the enemy moves again.
void thaw(CPropPatrollingEnemy* e) {
  // With no block there is neither a sound nor a release, so a second call for the same ice is
  // silent.
  if (!e->iceBlock) return;
  playIceSound(e, "s_jelly_unfreeze.wav");
  e->ReleaseIce();
}
}  // namespace

void CPatrollingEnemyState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  Util_CState::Setup(stateName, stateSystem);
  // Two steps, because the owner is read as a CPropPlatformEnemy first; the second cast then
  // applies any offset between the two classes. Neither step checks the type.
  enemy = static_cast<CPropPatrollingEnemy*>(static_cast<CPropPlatformEnemy*>(stateSystem->owner));
}

void CPatrollingEnemyState::GainFocus() {
  if (!player) player = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
  // phase has two uses: for the patrolling and idle states it marks a running idle variant, while
  // Retreat keeps its ERetreatPhase in it. Derived states must therefore call this before setting
  // a phase of their own.
  phase = 0;
}

// One time in five, breaks the routine with a one-shot idle. The current animation is remembered
// for IdleVariantPlaying to restore, and phase becomes 1 only if the new one really started, so a
// refusal can't hold the enemy up.
void CPatrollingEnemyState::RollIdleVariant() {
  if (!enemy->idleVariants || !(rand01() / 0.2f < 1.0f)) return;
  savedAnim = enemy->playingAnim;
  phase = enemy->PlayAnimOfType(idleAnim(), EFAnimLoopStyle(0), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f) ? 1 : 0;
}

// Callers ask this first and skip their movement while it answers 1. When the variant ends it
// restarts the saved animation as a loop and answers 0, so the caller carries on in the same
// frame.
int CPatrollingEnemyState::IdleVariantPlaying() {
  if (!phase) return 0;
  CFAnimatingActorResource* actor = enemy->AnimatingActor();
  if (actor && actor->IsAnimPlaying()) {
    zeroXZ(enemy);
    return 1;
  }
  phase = 0;
  if (savedAnim) enemy->PlayAnimOfType(savedAnim, EFAnimLoopStyle(1), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
  return 0;
}

// Entry.

void CPatrollingStateEntry::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  CPropPatrollingEnemy* e = enemy;
  e->stateSystem.lock = 1;
  secondsWalked = 0.0f;
  if (e->entryMode == 1) {
    if (CFAnimatingActorResource* actor = e->AnimatingActor()) actor->SetDefaultAnim(0, 0, 1);
    e->ExcludeFromSimulation(1);
    e->PlayAnimOfType(e->entryAnim, EFAnimLoopStyle(0), EFAnimIgnore(0), 0, -1, 1.0f, 1.0f, 0.0f);
  } else if (e->entryMode == 2 && e->navMesh && e->currentTransform) {
    savedConfinement = e->navMeshConfinement;
    // Confinement would get in the way of an enemy that starts off the mesh and has to walk onto
    // it; Update turns it on when the walk ends.
    e->navMeshConfinement = 0;
    e->PlayAnimByEnum(PATROLANIM_RUN, EFAnimLoopStyle(1));
    const float* p = e->currentTransform->position;
    float local[3];
    e->navMesh->ToLocal(p, local);
    // When no zone is found the enemy's own position becomes the target, so there is no distance
    // left to walk.
    if (_TFNavMeshZone* zone = e->navMesh->FindZoneFromLocalPosition(local[0], 0.0f, local[2], nullptr, 1))
      EnemyZoneCentre(target, zone, e->navMesh, p[1]);
    else
      for (int k = 0; k < 4; ++k) target[k] = p[k];
    e->running = 1;
  } else {
    e->stateSystem.lock = 0;
    e->ReturnToPatrolling();
  }
}

void CPatrollingStateEntry::Update() {
  CPropPatrollingEnemy* e = enemy;
  if (e->entryMode == 1) {
    CFAnimatingActorResource* actor = e->AnimatingActor();
    // With no entry animation named, any playing animation counts. A missing actor counts as
    // finished, so the enemy can't remain locked outside the simulation.
    const bool playing = actor && (e->entryAnim ? actor->IsAnimPlaying(e->entryAnim) : actor->IsAnimPlaying());
    if (playing) return;
    e->stateSystem.lock = 0;
    e->ExcludeFromSimulation(0);
    e->ReturnToPatrolling();
    return;
  }
  if (e->entryMode != 2) return;
  float speed = 0.0f;
  const float dist = e->Steer(target, &speed);
  secondsWalked += CFSystem::deltaTSeconds;
  // The helper also gets the time walked, so the walk can end for reasons other than arrival; any
  // answer but ENTRYWALK_WALKING finishes the entry.
  if (EnemyEntryWalk(dist, speed, secondsWalked) == ENTRYWALK_WALKING) return;
  e->running = 0;
  e->stateSystem.lock = 0;
  e->navMeshConfinement = 1;
  e->ReturnToPatrolling();
}

// Idle.

void CPatrollingStateIdle::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  enemy->PlayAnimByEnum(PATROLANIM_BREATHE, EFAnimLoopStyle(1));
  // A random first wait of up to 4 seconds keeps neighbouring enemies from fidgeting together;
  // later waits are the full 4.
  variantTimer = kIdleVariantTime * rand01();
}

void CPatrollingStateIdle::Update() {
  CPropPatrollingEnemy* e = enemy;
  if (e->freeAttacker && e->playerDistanceSquared < e->excitementRange * e->excitementRange) e->ChangeToAttack(0);
  if (IdleVariantPlaying()) return;
  variantTimer -= CFSystem::deltaTSeconds;
  // A roll every 4 seconds that succeeds one time in five gives a variant about every 20 seconds
  // on average. The timer stands still while one plays.
  if (variantTimer <= 0.0f) {
    phase = 0;
    RollIdleVariant();
    variantTimer = kIdleVariantTime;
  }
}

// Spline ("Patrol").

void CPatrollingStateSpline::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  // The walk along the knots starts over on each entry; progress from an earlier patrol isn't
  // kept.
  walk = TPatrolKnotWalk{};
  enemy->PlayAnimByEnum(PATROLANIM_WALK, EFAnimLoopStyle(1));
  enemy->running = 0;
}

void CPatrollingStateSpline::Update() {
  CPropPatrollingEnemy* e = enemy;
  if (IdleVariantPlaying() || !e->spline) return;
  const int32_t knot = PatrolCurrentKnot(walk, e->spline->knotCount, e->splinePingPong != 0);
  // A negative knot means there is nowhere to go, and the velocity is left untouched.
  if (knot < 0) return;
  float target[4];
  e->spline->GetTransformedKnotPosition(unsigned(knot), target);
  target[1] = 0.0f;
  target[3] = 1.0f;
  float speed = 0.0f;
  const float dist = e->Steer(target, &speed);
  // Subtracting the speed judges the distance left after this frame's step: 80 units away at speed
  // 10 leaves 70, which counts as arrived. The enemy then moves on to the next knot without
  // circling this one.
  if (dist - speed < kKnotArrival) {
    bkPrintf("CPropPatrollingEnemy: 0x%08X reaches knot %d\n", e->nameCrc, int(knot));
    phase = 0;
    RollIdleVariant();
    PatrolKnotReached(walk);
  }
}

// RandomNav ("Random Patrol").

// Logged so that a wander can be followed: the zone centre each route goes to, or that none was found.
void CPatrollingStateRandomNav::planRoute() {
  CPropPatrollingEnemy* e = enemy;
  float to[3] = {0.0f, 0.0f, 0.0f};
  // The random draw picks the destination; the coordinates returned in to serve just the log line.
  if (EnemyPlanRandomRoute(e->routeMesh, &e->route, e->Position(), bkRandomDraw(), to))
    bkPrintf("CPropPatrollingEnemy: 0x%08X wanders to %d %d over %d points\n", e->nameCrc, int(std::lround(to[0])),
             int(std::lround(to[2])), int(e->route->pointCount));
  else
    bkPrintf("CPropPatrollingEnemy: 0x%08X finds no route\n", e->nameCrc);
}

void CPatrollingStateRandomNav::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  CPropPatrollingEnemy* e = enemy;
  if (e->routeMesh && e->Position()) planRoute();
  waypointIndex = 0;
  e->PlayAnimByEnum(PATROLANIM_WALK, EFAnimLoopStyle(1));
  e->running = 0;
}

void CPatrollingStateRandomNav::Update() {
  CPropPatrollingEnemy* e = enemy;
  if (IdleVariantPlaying() || !e->routeMesh || !e->Position()) return;
  // Covers both a route walked to its end and a missing one. A new route is planned, and the pause
  // between wanders is the chance for an idle variant.
  if (!EnemyWaypointSteerable(e->route, waypointIndex)) {
    planRoute();
    waypointIndex = 1;
    phase = 0;
    RollIdleVariant();
    if (!EnemyWaypointSteerable(e->route, waypointIndex)) return;  // keeps its velocity this frame
  }
  float target[4];
  EnemyWaypointSteeringPoint(target, e->routeMesh, e->route, waypointIndex);
  float speed = 0.0f;
  if (e->Steer(target, &speed) - speed < kWaypointArrival) ++waypointIndex;
}

// Retreat.

void CPatrollingStateRetreat::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  // Set after the base call, which has just put phase to 0.
  phase = RETREAT_HOLD;
  if (const float* p = enemy->Position())
    for (int k = 0; k < 4; ++k) referencePosition[k] = p[k];
  enemy->PlayAnimByEnum(PATROLANIM_BREATHE, EFAnimLoopStyle(1));
  stuckTimer = 0.0f;
}

// The one place Update changes phase, so the animation matches it. The approach clock restarts on
// each approach, while stuckTimer is left as it was.
void CPatrollingStateRetreat::enterPhase(ERetreatPhase next) {
  phase = next;
  if (next == RETREAT_FLEE || next == RETREAT_APPROACH) {
    if (next == RETREAT_APPROACH) approachTimer = 0.0f;
    enemy->PlayAnimByEnum(PATROLANIM_RUN, EFAnimLoopStyle(1));
    enemy->running = 1;
  } else {
    enemy->PlayAnimByEnum(PATROLANIM_BREATHE, EFAnimLoopStyle(1));
  }
}

// Keeps away from the player: holds still, flees when pressed, turns to face when cornered and
// then may run at the player. EnemyRetreatPhase makes the distance decisions; the timers here
// handle being stuck or taking too long.
void CPatrollingStateRetreat::Update() {
  CPropPatrollingEnemy* e = enemy;
  const float* at = e->Position();
  const float* pp = e->PlayerPosition();
  if (!at || !pp) return;
  const float d2 = e->playerDistanceSquared;
  const float dt = CFSystem::deltaTSeconds;
  switch (ERetreatPhase(phase)) {
    case RETREAT_HOLD: {
      zeroXZ(e);
      const ERetreatPhase next = EnemyRetreatPhase(RETREAT_HOLD, d2, false);
      if (next != RETREAT_HOLD) enterPhase(next);
      break;
    }
    case RETREAT_FLEE: {
      if (EnemyRetreatPhase(RETREAT_FLEE, d2, false) == RETREAT_HOLD) {
        enterPhase(RETREAT_HOLD);
        break;
      }
      // The player's position mirrored through the enemy, a point as far behind as the player is
      // in front. An enemy at x 100 with the player at x 400 runs for x -200.
      const float away[4] = {2.0f * at[0] - pp[0], 0.0f, 2.0f * at[2] - pp[2], 1.0f};
      e->Steer(away, nullptr);
      stuckTimer += dt;
      if (stuckTimer > kFleeStuckTime) {
        stuckTimer = 0.0f;
        // Checked every 0.75 seconds. Having moved 60 units (3600 squared) it flees on from a new
        // reference point; having moved 40 (1600) it counts as cornered and turns to face the
        // player.
        if (xzDistanceSquared(at, referencePosition) > kFleeMoveSquared) {
          for (int k = 0; k < 4; ++k) referencePosition[k] = at[k];
        } else {
          enterPhase(RETREAT_FACE);
        }
      }
      break;
    }
    case RETREAT_APPROACH:
      if (EnemyRetreatPhase(RETREAT_APPROACH, d2, false) == RETREAT_HOLD) {
        enterPhase(RETREAT_HOLD);
        break;
      }
      e->Steer(pp, nullptr);
      approachTimer += dt;
      // A run at the player that hasn't ended within 6 seconds is abandoned for the patrol.
      if (approachTimer > kApproachTime) e->ReturnToPatrolling();
      break;
    case RETREAT_FACE:
      e->Steer(pp, nullptr, true);
      if (EnemyRetreatPhase(RETREAT_FACE, d2, false) == RETREAT_APPROACH) enterPhase(RETREAT_APPROACH);
      break;
  }
  if (offMeshTooLong(e)) e->ReturnToPatrolling();
}

// Attack.

void CPatrollingStateAttack::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  CPropPatrollingEnemy* e = enemy;
  e->PlayAnimByEnum(PATROLANIM_RUN, EFAnimLoopStyle(1));
  e->running = 1;
  attacking = waitingForHeight = windingUp = recovering = followingRoute = 0;
  giveUpTimer = stuckTimer = 0.0f;
  // Time the player spent off the mesh before the attack must not count, or the chase could end on
  // its first frame.
  e->playerOffMeshTime = 0.0f;
  if (const float* p = e->Position())
    for (int k = 0; k < 4; ++k) lastPosition[k] = p[k];
}

// Setting attacking hands later Updates to strike, which waits for the start animation before the
// blow itself.
void CPatrollingStateAttack::windUp() {
  windingUp = 1;
  attacking = 1;
  recovering = 0;
  enemy->PlayAnimByEnum(PATROLANIM_ATTACK_START, EFAnimLoopStyle(0));
  bkPrintf("CPropPatrollingEnemy: 0x%08X winds up a strike\n", enemy->nameCrc);
}

// The modes are tried in a fixed order, and one runs per frame: a strike under way, waiting below
// or above the player, following a planned route, then the direct chase.
void CPatrollingStateAttack::Update() {
  CPropPatrollingEnemy* e = enemy;
  const float* at = e->Position();
  const float* pp = e->PlayerPosition();
  if (!at || !pp) return;
  if (attacking) {
    strike();
    return;
  }
  if (waitingForHeight) {
    const EEnemyCloseIn next = EnemyWaitForHeight(xzDistanceSquared(at, pp), std::fabs(at[1] - pp[1]));
    if (next == ENEMYCLOSE_CHASE) {
      waitingForHeight = 0;
      e->PlayAnimByEnum(PATROLANIM_RUN, EFAnimLoopStyle(1));
    } else if (next == ENEMYCLOSE_WIND_UP) {
      waitingForHeight = 0;
      windUp();
    }
    return;
  }
  if (followingRoute && e->routeMesh) {
    if (!EnemyWaypointSteerable(e->route, waypointIndex)) {
      // Back to the direct chase from the next frame.
      followingRoute = 0;
      return;
    }
    float target[4];
    EnemyWaypointSteeringPoint(target, e->routeMesh, e->route, waypointIndex);
    float speed = 0.0f;
    if (e->Steer(target, &speed) - speed < kWaypointArrival) ++waypointIndex;
    // A route is a way round an obstacle, so it is dropped as soon as the player comes within
    // striking distance and the cooldown is over. Heights aren't compared here.
    if (e->attackCooldown <= 0.0f && xzDistanceSquared(at, pp) < ENEMY_STRIKE_GAP * ENEMY_STRIKE_GAP) {
      windUp();
      followingRoute = 0;
    }
    return;
  }
  navigateTowardsPlayer();
}

// Runs straight at the player and lets EnemyCloseIn choose between striking, waiting for a height
// difference to close, and chasing on. While chasing it also watches for three troubles: a player
// too far ahead, a player off the mesh, and an enemy that makes no headway.
void CPatrollingStateAttack::navigateTowardsPlayer() {
  CPropPatrollingEnemy* e = enemy;
  const float* at = e->Position();
  const float* pp = e->PlayerPosition();
  float speed = 0.0f;
  const float gap = e->Steer(pp, &speed) - speed;
  const EEnemyCloseIn closeIn = EnemyCloseIn(gap, std::fabs(at[1] - pp[1]), e->attackCooldown);
  if (closeIn == ENEMYCLOSE_WIND_UP) {
    windUp();
    return;
  }
  if (closeIn == ENEMYCLOSE_WAIT) {
    e->PlayAnimByEnum(PATROLANIM_BREATHE, EFAnimLoopStyle(1));
    waitingForHeight = 1;
    return;
  }
  const float dt = CFSystem::deltaTSeconds;
  // More than 800 units must separate them for over 6 seconds without a break; one frame nearer
  // sets the clock back to zero.
  if (gap > kChaseGiveUpGap) {
    giveUpTimer += dt;
    if (giveUpTimer > kChaseGiveUpTime) {
      e->ReturnToPatrolling();
      return;
    }
  } else {
    giveUpTimer = 0.0f;
  }
  if (offMeshTooLong(e)) {
    e->ReturnToPatrolling();
    return;
  }
  // lastPosition moves up only after 25 units of travel or when close to the player, so slow but
  // steady progress isn't taken for being stuck: at 10 units a frame the third frame has covered
  // 30 and resets the clock.
  if (gap > kStuckGap && xzDistanceSquared(at, lastPosition) < kStuckMoveSquared) {
    stuckTimer += dt;
    // After a second without headway the enemy plans a route round the obstacle. Without a route
    // mesh it just keeps pushing on.
    if (stuckTimer > kStuckTime && e->routeMesh) {
      EnemyPlanRoute(e->routeMesh, &e->route, at, pp, nullptr);
      bkPrintf("CPropPatrollingEnemy: 0x%08X is held up and plans a route of %d points\n", e->nameCrc,
               e->route ? int(e->route->pointCount) : 0);
      waypointIndex = 1;
      followingRoute = 1;
      stuckTimer = 0.0f;
    }
  } else {
    for (int k = 0; k < 4; ++k) lastPosition[k] = at[k];
    stuckTimer = 0.0f;
  }
}

// One cycle is wind-up, blow, then a pause, repeated while the player stays in reach. windingUp
// marks the first part; the blow and the pause are told apart by whether the attack animation is
// still playing.
void CPatrollingStateAttack::strike() {
  CPropPatrollingEnemy* e = enemy;
  const float* at = e->Position();
  const float* pp = e->PlayerPosition();
  e->Steer(pp, nullptr, true);
  if (windingUp) {
    if (e->PlayingAnimByEnum(PATROLANIM_ATTACK_START)) return;
    windingUp = 0;
    recovering = 0;
    e->PlayAnimByEnum(PATROLANIM_ATTACK, EFAnimLoopStyle(0));
    // Counts down only after the attack animation has ended, so strikeTime is the rest between
    // blows, not the length of one.
    strikeTimer = e->strikeTime;
    // The blow is aimed at where the player stands now; moving away afterwards doesn't shift it.
    for (int k = 0; k < 4; ++k) e->attackTargetPoint[k] = pp[k];
    bkPrintf("CPropPatrollingEnemy: 0x%08X strikes\n", e->nameCrc);
  } else if (!e->PlayingAnimByEnum(PATROLANIM_ATTACK)) {
    // The flag keeps the breathing loop from being restarted every frame of the pause.
    if (!recovering) {
      e->PlayAnimByEnum(PATROLANIM_BREATHE, EFAnimLoopStyle(1));
      recovering = 1;
    }
    const float dx = at[0] - pp[0], dy = at[1] - pp[1], dz = at[2] - pp[2];
    // Measured in all three dimensions, unlike the level distances of the chase. Beyond reach the
    // enemy runs again; within it, the next wind-up waits for strikeTimer.
    if (dx * dx + dy * dy + dz * dz > ENEMY_STRIKE_REACH * ENEMY_STRIKE_REACH) {
      attacking = 0;
      e->PlayAnimByEnum(PATROLANIM_RUN, EFAnimLoopStyle(1));
      e->running = 1;
    } else {
      strikeTimer -= CFSystem::deltaTSeconds;
      if (strikeTimer < 0.0f) {
        e->PlayAnimByEnum(PATROLANIM_ATTACK_START, EFAnimLoopStyle(0));
        windingUp = 1;
      }
    }
  }
  // The wind-up returns earlier, so a strike already begun isn't broken off until its blow starts.
  if (offMeshTooLong(e)) e->ReturnToPatrolling();
}

// Hit.

void CPatrollingStateHit::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  CPropPatrollingEnemy* e = enemy;
  e->stateSystem.lock = 1;
  blown = e->blown;
  blownTimer = kBlownTime;
  // Being blown loops its animation because a timer ends it, while an ordinary hit plays once and
  // ends with the animation.
  e->PlayAnimByEnum(blown ? PATROLANIM_BLOWN : PATROLANIM_HIT, EFAnimLoopStyle(blown ? 1 : 0));
  // A hit on an enemy that still has its attachment knocks that off. Both the flag and the pointer
  // are cleared, so the next hit won't find it again, and ignoreHits stays set until Update ends
  // this reaction.
  if (e->hasAttachment && e->attachment) {
    CPropEnemyAttachment* a = e->attachment;
    a->BreakAttachment();
    a->falling = 1;
    a->PlayAnimOfType(PatrolFallAnimId(), EFAnimLoopStyle(0), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
    e->hasAttachment = 0;
    e->attachment = nullptr;
    e->ignoreHits = 1;
  }
}

void CPatrollingStateHit::Update() {
  CPropPatrollingEnemy* e = enemy;
  // Tested before blown, so losing the attachment sets how long the state lasts even when the hit
  // also blew the enemy away.
  if (e->ignoreHits) {
    CFAnimatingActorResource* actor = e->AnimatingActor();
    if (actor && actor->IsAnimPlaying(PatrolFallAnimId())) return;
    e->ignoreHits = 0;
  } else if (blown) {
    blownTimer -= CFSystem::deltaTSeconds;
    if (!(blownTimer < 0.0f)) return;
  } else if (e->PlayingAnimByEnum(PATROLANIM_HIT)) {
    return;
  }
  // The lock has to go first, so that it doesn't stand in the way of the change to attacking.
  e->stateSystem.lock = 0;
  e->ChangeToAttack(1);
}

// Death ("FATALITY!").

void CPatrollingStateDeath::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  CPropPatrollingEnemy* e = enemy;
  // Not released anywhere in this state, so a dead enemy stays dead.
  e->stateSystem.lock = 1;
  if (e->registered)
    if (CEnemyRegistry* registry = gCurrentEnemyRegistry()) {
      registry->priorityList.RemoveEnemy(e);
      // Cleared along with the removal, so the enemy isn't taken off the list twice. With no
      // current registry it stays set.
      e->registered = 0;
    }
  e->freeAttacker = 1;
  e->defeated = 1;
  // Lets the body be thrown beyond the edge of the mesh.
  e->navMeshConfinement = 0;
  e->PlayAnimByEnum(PATROLANIM_DEAD, EFAnimLoopStyle(1));
}

void CPatrollingStateDeath::Update() {
  CPropPatrollingEnemy* e = enemy;
  // Applied in Update, once per request; the request is dropped even when there is no character to
  // push.
  if (e->deathKnockbackPending) {
    if (e->character) e->Character_SetVelocity(e->knockbackVelocity, 1, 0);
    e->deathKnockbackPending = 0;
  }
  e->timeDead += CFSystem::deltaTSeconds;
  // A body lying on the floor reports no more contacts: lying there is touching something.
  if (e->OnGround(nullptr, nullptr)) e->TouchedSomething();
}

// Iced and IceDeath: without a block to encase it the enemy thaws at once.

void CPatrollingStateIced::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  enemy->SetIce();
  enemy->stateSystem.lock = 1;
  playIceSound(enemy, "s_jelly_freeze.wav");
}

void CPatrollingStateIced::Update() {
  CPropPatrollingEnemy* e = enemy;
  // The ice holds for iceTime seconds. The crack picture is worked out from the time left and the
  // frame now shown, so it progresses as the thaw draws near.
  if (e->iceTime > 0.0f && e->iceBlock) {
    e->iceTime -= CFSystem::deltaTSeconds;
    if (CFActorResource* ice = e->iceBlock->actorResource)
      ice->textureFrame = int16_t(EnemyIceCrackStage(e->iceTime, ice->textureFrame));
    return;
  }
  thaw(e);
  e->stateSystem.lock = 0;
  // An enemy that may not attack just now falls back to Idle, so it can't be left in this state
  // without ice.
  if (!e->ChangeToAttack(1)) e->stateSystem.ChangeToState(&e->Idle);
}

// Covers leaving before the ice has run out. A dead enemy's block cracks with the sound, a living
// one's goes quietly. After a normal thaw ReleaseIce is called again here, so it must accept an
// enemy whose ice is already gone.
void CPatrollingStateIced::LoseFocus() {
  if (enemy->health <= 0.0f) thaw(enemy);
  enemy->ReleaseIce();
}

void CPatrollingStateIceDeath::GainFocus() {
  CPatrollingEnemyState::GainFocus();
  thaw(enemy);
  // Only a request: the explosion itself is carried out elsewhere, by whatever reads this flag.
  enemy->explodeRequest = 1;
  playIceSound(enemy, "s_jelly_die.wav");
}

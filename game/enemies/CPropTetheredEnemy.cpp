/*
 * Drives an enemy on a chain that charges the player, bites, chases and is pulled up short when
 * the chain goes taut. It waits near its anchor until the player comes in range, charges in a
 * straight line, and then goes either to a bite or, on a taut chain, to a daze; both lead to the
 * chase. A chase strained too far ends in a wait and a walk home. The states share the enemy's
 * anchor, speed and range, filled in by load fixup, and move it by writing its velocity. Hits and
 * contacts come from outside the states and can force the daze.
 */
#include "game/enemies/CPropTetheredEnemy.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/enemies/EnemyFamilyHelpers.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "world/fSaveStream.h"

// While this is null, ChainTaut answers 0: a charge is then not cut short by the chain and a chase
// does not strain.
TChainTautQuery g_chainEffectTautQuery = nullptr;

namespace {
// The order must follow the TETHERANIM values, because CreateAnimLookups stores each name's
// checksum under its index.
constexpr const char* kAnimNames[TETHERANIM_COUNT] = {"breathe", "move", "movefast", "choke", "rock", "getup"};
constexpr float kTriggerRangeDefault = 500.0f;
constexpr float kRunSpeedDefault = 15.0f;
constexpr float kBiteDistanceSquared = TETHER_BITE_DISTANCE * TETHER_BITE_DISTANCE;
constexpr EQMVHitType kHitBounce = EQMVHitType(19);
constexpr EQMVHitType kHitHurt = EQMVHitType(11);
constexpr EQMVHitType kHitKnock = EQMVHitType(15);

const float* playerAt(const CPropMainCharacter* p) {
  return p && p->currentTransform ? p->currentTransform->position : nullptr;
}

float xzDistanceSquared(const float* a, const float* b) {
  const float dx = b[0] - a[0], dz = b[2] - a[2];
  return dx * dx + dz * dz;
}

void zeroVelocity(CPropTetheredEnemy* e) {
  if (float* v = e->Velocity()) v[0] = v[1] = v[2] = 0.0f;
}

// Replaces all three parts, the vertical one included, so a level velocity also stops any rise or
// fall.
void setVelocity(CPropTetheredEnemy* e, const float* v3) {
  if (float* v = e->Velocity()) v[0] = v3[0], v[1] = v3[1], v[2] = v3[2];
}

void facePlayer(CPropTetheredEnemy* e, const float* p) {
  const float* at = e->Position();
  if (!at || !p) return;
  const float dir[4] = {p[0] - at[0], 0.0f, p[2] - at[2], 1.0f};
  EnemyFaceDirectionXZ(e, dir);
}
}  // namespace

CFWorldNode* NodeFactory_CPropTetheredEnemy() { return GAME_NEW CPropTetheredEnemy(); }

void CTetheredEnemyState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  Util_CState::Setup(stateName, stateSystem);
  // The cast is unchecked: these states may belong only to a tethered enemy's state system.
  enemy = static_cast<CPropTetheredEnemy*>(static_cast<CPropPlatformEnemy*>(stateSystem->owner));
  player = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
}

void CTetheredEnemyState::GainFocus() {
  // The player may not have been there when Setup ran, so an empty pointer is looked up again on
  // each entry.
  if (!player) player = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
}

// Idle at start.

void CTetherStateIdleAtStart::GainFocus() {
  CTetheredEnemyState::GainFocus();
  enemy->PlayAnimByEnum(TETHERANIM_BREATHE, EFAnimLoopStyle(1));
  fidgetTimer = 10.0f;
}

void CTetherStateIdleAtStart::Update() {
  const float* at = enemy->Position();
  const float* p = playerAt(player);
  // Height does not count. Squares are compared to save the root: the default range of 500 tests
  // against 250000.
  if (at && p && xzDistanceSquared(at, p) < enemy->triggerRange * enemy->triggerRange) {
    enemy->stateSystem.ChangeToState(&enemy->Charge);
    return;
  }
  fidgetTimer -= CFSystem::deltaTSeconds;
  if (fidgetTimer < 0.0f) {
    // The first wait is 10 seconds. Later ones add up to 10 seconds to a base of 5, so that
    // several enemies do not move in step.
    fidgetTimer = 5.0f + 10.0f * EnemyRand01();
    enemy->PlayAnimByEnum(TETHERANIM_BREATHE, EFAnimLoopStyle(0));
  }
  if (float* v = enemy->Velocity()) {
    // Lets leftover speed from an earlier state run down instead of stopping dead.
    const float keep = EnemyPowPerFrame(TETHER_IDLE_INERTIA);
    v[0] *= keep, v[1] *= keep, v[2] *= keep;
  }
}

// Charge.

void CTetherStateCharge::GainFocus() {
  CTetheredEnemyState::GainFocus();
  enemy->PlayAnimByEnum(TETHERANIM_MOVEFAST, EFAnimLoopStyle(1));
  const float* at = enemy->Position();
  const float* p = playerAt(player);
  // The direction is taken once, on entry, so a player who steps aside is not followed. Height
  // takes part in the normalising but not in the movement: an offset of (3, 4, 0) gives 0.6 along
  // X, and the charge covers the ground at 0.6 of the run speed.
  const float d[4] = {p && at ? p[0] - at[0] : 0.0f, p && at ? p[1] - at[1] : 0.0f, p && at ? p[2] - at[2] : 0.0f,
                      1.0f};
  // On the player there is no direction: the charge is zero rather than a velocity of no number.
  bmVanillaVectorNorm(chargeDirection, d);
  chargeDirection[3] = 1.0f;
}

void CTetherStateCharge::Update() {
  const float* at = enemy->Position();
  const float* p = playerAt(player);
  // Asked first, so a taut chain wins even when the player is close enough to bite.
  if (enemy->ChainTaut()) {
    enemy->stateSystem.ChangeToState(&enemy->Daze);
  } else if (at && p && xzDistanceSquared(at, p) < kBiteDistanceSquared) {
    zeroVelocity(enemy);
    enemy->stateSystem.ChangeToState(&enemy->Bite);
  } else if (float* v = enemy->Velocity()) {
    const float target[4] = {chargeDirection[0] * enemy->runSpeed, 0.0f, chargeDirection[2] * enemy->runSpeed, 1.0f};
    // Eases from the present velocity to the charge. The part that remains, not the part taken, is
    // adjusted to the frame, so the build-up depends less on the frame rate.
    bmVectorXZLerp(v, v, target, 1.0f - EnemyPowPerFrame(1.0f - TETHER_CHARGE_LERP));
  }
  EnemyFaceDirectionXZ(enemy, chargeDirection);
}

// Bite.

void CTetherStateBite::GainFocus() {
  CTetheredEnemyState::GainFocus();
  enemy->PlayAnimByEnum(TETHERANIM_MOVEFAST, EFAnimLoopStyle(0));
}

void CTetherStateBite::Update() {
  const float* at = enemy->Position();
  const float* p = playerAt(player);
  // The distance is looked at only when the animation ends, so a bite once begun plays out even if
  // the player leaves. The state sends no hit itself; harm to the player comes from Hit.
  if (EnemyAnimDone(enemy, enemy->AnimId(TETHERANIM_MOVEFAST))) {
    if (at && p && xzDistanceSquared(at, p) < kBiteDistanceSquared)
      enemy->PlayAnimByEnum(TETHERANIM_MOVEFAST, EFAnimLoopStyle(0));
    else
      enemy->stateSystem.ChangeToState(&enemy->Chase);
  }
  facePlayer(enemy, p);
}

// Chase.

void CTetherStateChase::GainFocus() {
  CTetheredEnemyState::GainFocus();
  enemy->PlayAnimByEnum(TETHERANIM_MOVEFAST, EFAnimLoopStyle(1));
}

void CTetherStateChase::Update() {
  const float* at = enemy->Position();
  const float* p = playerAt(player);
  if (!at || !p) return;
  const float toPlayer[4] = {p[0] - at[0], 0.0f, p[2] - at[2], 1.0f};
  const float d = std::sqrt(toPlayer[0] * toPlayer[0] + toPlayer[2] * toPlayer[2]);
  // Returning here also keeps the division by d below away from zero.
  if (d <= TETHER_BITE_DISTANCE) {
    zeroVelocity(enemy);
    enemy->stateSystem.ChangeToState(&enemy->Bite);
    facePlayer(enemy, p);
    return;
  }
  const float scale = TETHERED_ENEMY_CHASE_MOVE_SCALE * enemy->runSpeed / d;
  const float chase[3] = {toPlayer[0] * scale, 0.0f, toPlayer[2] * scale};
  const float toAnchor[4] = {enemy->anchorPosition[0] - at[0], enemy->anchorPosition[1] - at[1],
                             enemy->anchorPosition[2] - at[2], 1.0f};
  float a[4];
  bmVanillaVectorNorm(a, toAnchor);
  // The part of the chase velocity that points to the anchor. The chase is not normalised, so this
  // is a speed: running straight away from the anchor at 10 gives -10, across the line to it gives
  // 0.
  const float dot = chase[0] * a[0] + chase[1] * a[1] + chase[2] * a[2];
  // A taut chain alone is no strain. The player may stand on the anchor's side, and then the chase
  // goes on as usual.
  straining = enemy->ChainTaut() && dot < TETHER_DOT ? 1 : 0;
  // While it strains, the enemy is drawn back to the anchor in place of following the player.
  const float pull[3] = {a[0] * TETHER_VEL_MUL, a[1] * TETHER_VEL_MUL, a[2] * TETHER_VEL_MUL};
  const float* v = straining ? pull : chase;
  setVelocity(enemy, v);
  const float speed2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  // The animation changes only when the squared speed crosses 0.5, a speed of about 0.71. Starting
  // it on every update would keep it at its beginning.
  if (speed2 <= 0.5f && runningAnim) {
    runningAnim = 0;
    enemy->PlayAnimByEnum(TETHERANIM_BREATHE, EFAnimLoopStyle(1));
  } else if (speed2 > 0.5f && !runningAnim) {
    runningAnim = 1;
    enemy->PlayAnimByEnum(TETHERANIM_MOVEFAST, EFAnimLoopStyle(1));
  }
  // Both conditions are needed: a distant player is still chased while the chain has slack.
  if (straining && d > TETHERED_ENEMY_CHASE_DISABLE_DIST * enemy->triggerRange) {
    enemy->PlayAnimByEnum(TETHERANIM_BREATHE, EFAnimLoopStyle(1));
    enemy->stateSystem.ChangeToState(&enemy->IdleAtRange);
  }
  facePlayer(enemy, p);
}

// Idle at range.

void CTetherStateIdleAtRange::GainFocus() {
  CTetheredEnemyState::GainFocus();
  waitTimer = TETHER_WAIT_AT_RANGE;
}

void CTetherStateIdleAtRange::Update() {
  waitTimer -= CFSystem::deltaTSeconds;
  // The player is not looked at here or in Return, so once it has given up, the enemy goes all the
  // way home before it can be provoked by range again.
  if (waitTimer < 0.0f) enemy->stateSystem.ChangeToState(&enemy->Return);
  zeroVelocity(enemy);
}

// Return.

void CTetherStateReturn::GainFocus() {
  CTetheredEnemyState::GainFocus();
  enemy->PlayAnimByEnum(TETHERANIM_MOVE, EFAnimLoopStyle(1));
}

void CTetherStateReturn::Update() {
  const float* at = enemy->Position();
  if (!at) return;
  directionHome[0] = enemy->anchorPosition[0] - at[0];
  directionHome[1] = 0.0f;
  directionHome[2] = enemy->anchorPosition[2] - at[2];
  const float d = std::sqrt(directionHome[0] * directionHome[0] + directionHome[2] * directionHome[2]);
  // Beyond this distance d cannot be zero, so the division is sound. Inside it the enemy stops
  // where it is and is not moved onto the anchor, so it may rest a little to one side.
  if (d > TETHER_HOME_DISTANCE) {
    const float speed = TETHERED_ENEMY_CHASE_MOVE_SCALE * enemy->runSpeed;
    directionHome[0] /= d, directionHome[2] /= d;
    const float v[3] = {directionHome[0] * speed, 0.0f, directionHome[2] * speed};
    setVelocity(enemy, v);
    return;
  }
  zeroVelocity(enemy);
  enemy->stateSystem.ChangeToState(&enemy->IdleAtStart);
}

// Daze.

void CTetherStateDaze::GainFocus() {
  CTetheredEnemyState::GainFocus();
  enemy->PlayAnimByEnum(TETHERANIM_CHOKE, EFAnimLoopStyle(0));
  phase = 0;
  rockTimer = 0.0f;
  const float* at = enemy->Position();
  yankVelocity[0] = at ? enemy->anchorPosition[0] - at[0] : 0.0f;
  yankVelocity[1] = 0.0f;
  yankVelocity[2] = at ? enemy->anchorPosition[2] - at[2] : 0.0f;
  yankVelocity[3] = 1.0f;
  // On the anchor there is no way back: the yank is zero rather than a velocity of no number.
  const float len = std::sqrt(yankVelocity[0] * yankVelocity[0] + yankVelocity[2] * yankVelocity[2]);
  // Gives the level part a fixed speed whatever the distance. An anchor 30 and 40 away has length
  // 50, which leaves 0.6 and 0.8 of the choke speed.
  if (len > 0.0f && std::isfinite(len)) {
    yankVelocity[0] *= TETHER_CHOKE_VEL_XZ / len;
    yankVelocity[2] *= TETHER_CHOKE_VEL_XZ / len;
  } else {
    yankVelocity[0] = yankVelocity[2] = 0.0f;
  }
  // Set after the scaling so that the upward kick is the same at any distance.
  yankVelocity[1] = TETHER_CHOKE_VEL_Y;
  setVelocity(enemy, yankVelocity);
}

void CTetherStateDaze::Update() {
  // Three phases in turn: choke until its animation ends, rock for a set time, get up until that
  // animation ends. The enemy then chases at once, even if the player is outside the trigger
  // range.
  if (phase == 0) {
    if (EnemyAnimDone(enemy, enemy->AnimId(TETHERANIM_CHOKE))) {
      phase = 1;
      enemy->PlayAnimByEnum(TETHERANIM_ROCK, EFAnimLoopStyle(1));
    }
  } else if (phase == 1) {
    rockTimer += CFSystem::deltaTSeconds;
    if (rockTimer > TETHER_ROCK_TIME) {
      enemy->PlayAnimByEnum(TETHERANIM_GETUP, EFAnimLoopStyle(0));
      phase = 2;
    }
  } else if (EnemyAnimDone(enemy, enemy->AnimId(TETHERANIM_GETUP))) {
    enemy->stateSystem.ChangeToState(&enemy->Chase);
  }
  const float keep = EnemyPowPerFrame(TETHER_DAZE_INERTIA);
  // The yank fades through all the phases. It is written again on every update, so the enemy's
  // velocity during the daze is this one and nothing else.
  for (int k = 0; k < 3; ++k) yankVelocity[k] *= keep;
  setVelocity(enemy, yankVelocity);
}

// The enemy.

CPropTetheredEnemy::CPropTetheredEnemy() : popEffect(bkStringCRC("enemy_pop_effect", 0)) {}

uint32_t CPropTetheredEnemy::AnimId(int index) const {
  // A missing table or an index out of range gives 0 instead of a read past the end.
  return animLookups && index >= 0 && index < animLookupCount ? animLookups[index] : 0;
}

int CPropTetheredEnemy::ChainTaut() {
  return chainNode && g_chainEffectTautQuery && g_chainEffectTautQuery(chainNode) ? 1 : 0;
}

void CPropTetheredEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatformEnemy::PostLoadFixup(w, pass);
  const TECTetheredEnemyParameters* s = fTetheredEnemySettings(CFWorldNode::entityClass);
  // Without settings neither pass does its work: no state is set up and no contact callback is
  // registered.
  if (!s) return;
  if (pass == fFirstFixupPassNumber) {
    triggerRange = EnemyRangeOrDefault(s->tetherRange, kTriggerRangeDefault, LogName(), "trigger range", nameCrc);
    // Only a value that is not a finite number is replaced; zero is kept and makes an enemy that
    // does not run.
    runSpeed = std::isfinite(s->moveSpeed) ? s->moveSpeed : kRunSpeedDefault;
    chainNode = s->chainNode.node;
    anchorNode = s->tetherPointNode.node;
    dazeBuildUp = 0.0f;
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  IdleAtStart.Setup("Idle At Start", &stateSystem);
  IdleAtRange.Setup("Idle At Range", &stateSystem);
  Chase.Setup("Chase", &stateSystem);
  Charge.Setup("Charge", &stateSystem);
  Bite.Setup("Bite", &stateSystem);
  Daze.Setup("Daze", &stateSystem);
  Return.Setup("Return", &stateSystem);
  // Read in the last pass. With no anchor node the enemy's own position at load becomes its home.
  const CFTransform* anchorAt = anchorNode ? anchorNode->currentTransform : currentTransform;
  if (anchorAt) std::memcpy(anchorPosition, anchorAt->position, sizeof anchorPosition);
  anchorPosition[3] = 1.0f;
  SetContactCallback(TetheredContactCallback);
  // The states must be set up before this, since Setup gives them their enemy and their state
  // system.
  stateSystem.ChangeToState(&IdleAtStart);
}

void CPropTetheredEnemy::Update() {
  CPropPlatformEnemy::Update();
  // Enough blows in a short time bring on a daze. Starting again from zero keeps one build-up from
  // causing a second.
  if (dazeBuildUp > TETHER_DAZE_BUILD_UP) {
    dazeBuildUp = 0.0f;
    stateSystem.ChangeToState(&Daze);
  }
  // Blows that come too far apart drain away between them.
  if (dazeBuildUp > 0.0f) dazeBuildUp -= CFSystem::deltaTSeconds;
}

int CPropTetheredEnemy::Hit(EQMVHitType kind, CPropBase* attacker, float*, float* point, float) {
  // Stays zero when the attacker or either transform is missing. It is a plain difference of
  // positions, so its length is the distance.
  float away[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (attacker && attacker->currentTransform && currentTransform)
    for (int k = 0; k < 3; ++k) away[k] = currentTransform->position[k] - attacker->currentTransform->position[k];
  // A dazed enemy only bounces the attacker off. Returning here keeps further blows from adding to
  // the build-up, so the daze cannot prolong itself.
  if (stateSystem.currentState == &Daze) {
    if (attacker) attacker->Hit(kHitBounce, this, away, point, 0.0f);
    contactTimer = 0.0f;
    return 0;
  }
  switch (int32_t(kind)) {
    case QMVHIT_BOUNCEHARD:
    case 3:
      stateSystem.ChangeToState(&Daze);
      break;
    case QMVHIT_BLOW:
      // One blow per frame adds two frames' time while Update takes one away, so steady blows gain
      // one second of build-up per second.
      dazeBuildUp += 2.0f * CFSystem::deltaTSeconds;
      break;
    case QMVHIT_CONTACT:
      if (attacker) attacker->Hit(kHitHurt, this, away, point, 1.0f);
      // The attacker has just been hit, so the time gathered for the contact push starts afresh
      // and does not add a bounce right behind it.
      contactTimer = 0.0f;
      break;
    case QMVHIT_DAMAGE:
      if (attacker) attacker->Hit(kHitKnock, this, away, point, 1.0f);
      break;
    default:
      break;
  }
  // No case touches the enemy's health: a hit can daze it or be answered, but not wear it down.
  return 0;
}

int CPropTetheredEnemy::TetheredContactCallback(_TBSimulation*, _TBBody* bodyA, _TBBody* bodyB,
                                                _TBSimulationContact*, int) {
  CPropBase* a = bodyA ? gPropBaseOf(static_cast<CFWorldNode*>(bodyA->owner)) : nullptr;
  CPropBase* b = bodyB ? gPropBaseOf(static_cast<CFWorldNode*>(bodyB->owner)) : nullptr;
  CPropBase* playerProp = nullptr;
  CPropBase* other = nullptr;
  // The two bodies can come in either order, so both are tried as the player.
  if (a && a->GetType() == QMVPROPTYPE_MAINCHARACTER) {
    playerProp = a, other = b;
  } else if (b && b->GetType() == QMVPROPTYPE_MAINCHARACTER) {
    playerProp = b, other = a;
  }
  // Contacts without the player, or with something that is no prop, pass through unchanged.
  if (!playerProp || !other) return 1;
  // Unchecked: the other prop is taken to be a tethered enemy because this class registers the
  // callback for itself.
  auto* enemy = static_cast<CPropTetheredEnemy*>(static_cast<CPropPlatformEnemy*>(other));
  enemy->contactTimer += CFSystem::deltaTSeconds;
  // Pushes off a player who stays against the enemy. Time from separate touches adds up until a
  // push or a hit clears it.
  if (enemy->contactTimer > TETHER_CONTACT_PUSH_TIME) {
    playerProp->Hit(kHitBounce, enemy, nullptr, nullptr, 0.0f);
    enemy->contactTimer = 0.0f;
  }
  return 1;
}

int CPropTetheredEnemy::CalculateBounds() {
  const int result = CPropPlatformEnemy::CalculateBounds();
  // Only a chained enemy gets the larger box; the others keep the base class's answer.
  if (!chainNode) return result;
  for (int k = 0; k < 3; ++k) {
    // Grows the box by the range on both sides: one from -50 to 50 with a range of 500 becomes
    // -550 to 550.
    boundsMin[k] -= triggerRange;
    boundsMax[k] += triggerRange;
  }
  const float d[3] = {boundsMax[0] - boundsMin[0], boundsMax[1] - boundsMin[1], boundsMax[2] - boundsMin[2]};
  boundingRadius = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return 1;
}

int CPropTetheredEnemy::UserFunction2(void* cursor) {
  // Must run first, because the chain below follows the defeated flag as the base class leaves it.
  CPropPlatformEnemy::UserFunction2(cursor);
  if (chainNode) {
    // The chain is a node of its own and would otherwise stay in the world without its enemy.
    chainNode->ShowNode(defeated ? 0 : 1);
    chainNode->EnableNode(defeated ? 0 : 1);
  }
  return 0;
}

void CPropTetheredEnemy::CreateAnimLookups() {
  // The table is allocated once and filled again on later calls. If that fails the count is not
  // set, and AnimId answers 0.
  if (!animLookups) animLookups = static_cast<uint32_t*>(gameAlloc(TETHERANIM_COUNT * sizeof(uint32_t)));
  if (!animLookups) return;
  animLookupCount = TETHERANIM_COUNT;
  for (int i = 0; i < TETHERANIM_COUNT; ++i) animLookups[i] = bkStringCRC(kAnimNames[i], 0);
}

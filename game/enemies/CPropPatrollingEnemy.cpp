/*
 * Drives an enemy that patrols, notices the player, attacks, takes blows and pops some time after
 * its death. Two fixup passes first copy the class settings and then set up the states, the death
 * box watcher and the collision callback, ending in enterPlay. Update counts down the cooldowns
 * and, while the enemy is not engaged, either attacks freely or asks the registry for a place in
 * the attack budget. Blows arrive through Hit and touches through EnemyColCallback; a defeat sets
 * defeated, and Update later calls ExplodeAndRemove. UserFunction2 prepares the same object for
 * another run.
 */
#include "game/enemies/CPropPatrollingEnemy.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CConversationManager.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/CStringCRC.h"
#include "game/core/GameNew.h"
#include "game/core/HudHooks.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/effects/CFxElectric.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/CPropEnemyAttachment.h"
#include "game/enemies/CPropMeleeEnemyArmour.h"
#include "game/enemies/EnemySteering.h"
#include "game/enemies/EnemyStrike.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECEnemyAttachment.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/LevelProgress.h"
#include "game/props/CNavMeshBase.h"
#include "game/props/PropSplines.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/nodes/navmesh_route.h"
#include "simulation/simulation_contact.h"
#include "world/fNodeFactories.h"

// Both wave counts are shared by all enemies, not kept per enemy.
int32_t CPropPatrollingEnemy::m_snEnemiesThisWave = 0;
int32_t CPropPatrollingEnemy::m_snEnemiesKilledThisWave = 0;

namespace {
// Damaging hit kinds (0 to 8 and 15), the freeze, the sidestep request, and what the enemy sends the player.
constexpr int32_t kHitFreeze = 7;
constexpr int32_t kHitSidestep = 14;
constexpr int32_t kHitBump = 19;
constexpr int32_t kHitBlown = 6;
constexpr int32_t kPlayerRemarkKinds = 9;  // the player's own blows: a remark on hitting an enemy
// Freeze damage below this ices the enemy, and from this value on it goes straight to the ice
// death.
constexpr float kFreezeDeathDamage = 2.0f;
constexpr float kKnockback = 800.0f;
constexpr float kKnockbackLift = 0.7f;
// A cosine: the other prop has to lie within about 37 degrees of the walking direction before the
// enemy steps aside.
constexpr float kSidestepAlong = 0.8f;
// A contact normal whose y is below this, within about 45 degrees of straight down, counts as a
// touch from above.
constexpr float kFromAboveNormal = -0.7f;

bool damaging(int32_t kind) { return (kind >= 0 && kind <= 8) || kind == 15; }

CSFXManager* soundEffects() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

// The hurt effect's arc ends this high on the player.
constexpr float kHurtArcHeight = 50.0f;

void playSound(const char* name, const CFTransform* at, float nearRange, float farRange) {
  CSFXManager* sfx = soundEffects();
  if (!sfx) return;
  sfx->PlayPositionalRangeSound(bkStringCRC(name, 0), 255, 0, nearRange, farRange, nullptr,
                                at ? at->position : nullptr, 0, 0, 0, 0xFFFFFFFFu, 0.0f);
}

// The effect at position through the first pool that takes it.
void startPooledEffect(uint32_t effect, const float* position) {
  for (CEffectPoolManager* pools : g_globalData.m_apxEffectPoolManagers)
    if (pools && pools->StartEffectByCRC(effect, position, nullptr, nullptr, 0, 0, 0, 0)) return;
}
}  // namespace

CFWorldNode* NodeFactory_CPropPatrollingEnemy() { return GAME_NEW CPropPatrollingEnemy(); }

CPropPatrollingEnemy::CPropPatrollingEnemy() {
  // Constructing any enemy clears the counts for the whole class, so a count gathered earlier does
  // not survive the creation of another enemy.
  m_snEnemiesThisWave = 0;
  m_snEnemiesKilledThisWave = 0;
}

CPropPatrollingEnemy::~CPropPatrollingEnemy() {
  // The enemy owns its route and has to free it here.
  if (route) route->Free();
}

TECPatrollingEnemyParameters* CPropPatrollingEnemy::PatrolSettings() const {
  return fPatrollingEnemySettings(CFWorldNode::entityClass);
}

const float* CPropPatrollingEnemy::PlayerPosition() const {
  return player && player->currentTransform ? player->currentTransform->position : nullptr;
}

void CPropPatrollingEnemy::findAttachment() {
  // The children form a ring, so the walk ends on coming back to firstChild and not on a null
  // alone. The first child that passes both the class and the factory test is taken; the cast
  // relies on the factory.
  for (CFWorldNode* child = firstChild; child; child = child->nextSibling == firstChild ? nullptr : child->nextSibling)
    if (child->entityClass && child->entityClass->classId == FENTCLASS_ENEMYATTACHMENT &&
        fFindRegisteredNodeFactory(child->classNameCrc) == NodeFactory_CPropEnemyAttachment) {
      attachment = static_cast<CPropEnemyAttachment*>(child);
      hasAttachment = 1;
      return;
    }
}

void CPropPatrollingEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropPlatformEnemy::PostLoadFixup(w, pass);
  const TECPatrollingEnemyParameters* s = PatrolSettings();
  if (!s) return;
  if (pass == fFirstFixupPassNumber) {
    walkSpeed = s->walkSpeed;
    runSpeed = s->runSpeed;
    entryMode = s->entryMode;
    entryAnim = s->entryAnim;
    // The entry animation is made the actor's default as well as played, and this happens in the
    // first pass, before the last pass asks for the Entry state.
    if (entryMode == 1 && entryAnim) {
      if (CFAnimatingActorResource* actor = AnimatingActor()) actor->SetDefaultAnim(entryAnim, 0, 1);
      PlayAnimOfType(entryAnim, EFAnimLoopStyle(0), EFAnimIgnore(0), 0, -1, 1.0f, 1.0f, 0.0f);
    }
    pickupCount = s->defeatPickupCount;
    spline = gSplineNodeOf(s->patrolSpline.node);
    // The node type is tested before the cast, so a node of another kind counts as no mesh when
    // the patrol mode is chosen below.
    routeMesh = s->randomPatrolNavMesh.node && s->randomPatrolNavMesh.node->type == FNODETYPE_NAVIGATIONMESH
                    ? static_cast<CFWorldNodeNavMesh*>(s->randomPatrolNavMesh.node)
                    : nullptr;
    patrolMode = PatrolModeOf(s->patrolMode, spline != nullptr, routeMesh != nullptr);
    attackCost = s->attackCost;
    // A cost of 0 means the enemy attacks without asking the registry for a place in the budget.
    freeAttacker = attackCost == 0 ? 1 : 0;
    strikeTime = s->attackInterval;
    idleVariants = s->randomIdleAnims;
    contactKind = s->contactDamageMode;
    contactSound = s->contactSound;
    hurtEffectNode = s->contactEffectNode.node;
    findAttachment();
    const int32_t counted = countedType();
    if (CPickupManager* manager = counted >= 0 ? gPickupManager() : nullptr) {
      progressTracked = 1;
      // The count before this enemy becomes its index: with two already placed it gets 2 and the
      // count rises to 3. ExplodeAndRemove hands in the same index, so this has to run once per
      // enemy, which the first pass ensures.
      progressIndex = manager->m_anPlacedCount[counted]++;
    }
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  // The states are set up before enterPlay, at the end of this pass, asks for one of them.
  Entry.Setup("Entry", &stateSystem);
  Idle.Setup("Idle", &stateSystem);
  Attack.Setup("Attack", &stateSystem);
  Retreat.Setup("Retreat", &stateSystem);
  Spline.Setup("Patrol", &stateSystem);
  RandomNav.Setup("Random Patrol", &stateSystem);
  HitState.Setup("Hit", &stateSystem);
  Death.Setup("FATALITY!", &stateSystem);
  Iced.Setup("Iced", &stateSystem);
  IceDeath.Setup("IceDeath", &stateSystem);
  if (attachment) {
    attachment->ShowNode(1);
    attachment->MakeAttachment(this, bkStringCRC("root", 0), 0xE0000000u, nullptr);
    attachment->ShowNode((nodeFlags & FNODE_SHOWN) ? 1 : 0);
  }
  if (CTriggerBoxManager* boxes = gTriggerBoxManagerOf(w)) {
    triggerWatcher.node = this;
    // The callback gets this pointer back as its user argument and casts it to the enemy, so it
    // has to be the enemy itself.
    triggerWatcher.user = this;
    triggerWatcher.callback = InTriggerBoxCallback;
    triggerWatcher.typeMask = fTriggerTypeBit(QMVTRIGGER_DEATH);
    boxes->AddWatcher(&triggerWatcher);
  }
  if (*bodyHandle) SetCollisionCallback(EnemyColCallback);
  timeDead = 0.0f;
  popEffect = bkStringCRC("enemy_pop_effect", 0);
  if (actorResource && actorResource->instance)
    headTopNode = baFindNodeByCRC(actorResource->instance->nodes, bkStringCRC("headtop", 0));
  enterPlay();
}

void CPropPatrollingEnemy::enterPlay() {
  if (entryMode == 0) {
    ReturnToPatrolling();
    return;
  }
  ExcludeFromSimulation(1);
  stateSystem.ChangeToState(&Entry);
  // The lock goes on after the change is asked for, so that it does not stand in the way of Entry
  // itself.
  stateSystem.lock = 1;
}

void CPropPatrollingEnemy::CreateAnimLookups() {
  // The table is allocated once and reused on later calls. If the allocation fails, the count is
  // left as it was and nothing is filled in.
  if (!animLookups) animLookups = static_cast<uint32_t*>(gameAlloc(PATROLANIM_COUNT * sizeof(uint32_t)));
  if (!animLookups) return;
  animLookupCount = PATROLANIM_COUNT;
  PatrolCreateAnimLookups(animLookups, false);
  // The attachment's table is filled on the same flag by which AnimTable later picks it, so the
  // two have to agree.
  if (hasAttachment) PatrolCreateAnimLookups(attachmentAnims, true);
}

const uint32_t* CPropPatrollingEnemy::AnimTable() const { return hasAttachment ? attachmentAnims : animLookups; }

void CPropPatrollingEnemy::PlayAnimByEnum(int index, EFAnimLoopStyle loop) {
  const uint32_t id = PatrolAnimId(AnimTable(), index);
  // An index without an animation changes nothing, and playingAnim keeps its earlier value.
  if (!id) return;
  playingAnim = id;
  if (!hasAttachment) {
    CPropPlatformEnemy::PlayAnimByEnum(index, loop);
    return;
  }
  PlayAnimOfType(id, loop, EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
  // The attachment gets the same animation with the same blend and speed values as the enemy, so
  // the two move together.
  if (attachment) attachment->PlayAnimOfType(id, loop, EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
}

int CPropPatrollingEnemy::PlayingAnimByEnum(int index) {
  CFAnimatingActorResource* actor = AnimatingActor();
  const uint32_t id = PatrolAnimId(AnimTable(), index);
  return actor && id && actor->IsAnimPlaying(id) ? 1 : 0;
}

// Steers towards target by writing the velocity in place and the turn into the pending transform.
// speedUsed is filled before the early return, and without a moving transform the result is 0, the
// same as a distance of nothing left to go. With turnOnly the speed is 0 while the turn still
// happens.
float CPropPatrollingEnemy::Steer(const float* target, float* speedUsed, bool turnOnly) {
  const float speed = turnOnly ? 0.0f : running ? runSpeed : walkSpeed;
  if (speedUsed) *speedUsed = speed;
  float* v = Velocity();
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  if (!v || !next || !currentTransform) return 0.0f;
  float turned[4];
  std::memcpy(turned, next->rotation, sizeof turned);
  // The turn is limited by elapsed time: a turn speed of 0.1 over two 60ths allows 0.2.
  const float dist = EnemySteerToward(turned, v, currentTransform->position, target, speed, sidestepPush,
                                      GetTurnSpeed() * CFSystem::deltaT60ths);
  // A changed transform puts the body back where the node is: only a turn marks it.
  if (std::memcmp(turned, next->rotation, sizeof turned) != 0) {
    std::memcpy(next->rotation, turned, sizeof turned);
    next->flags |= FTRANSFORM_CHANGED;
  }
  return dist;
}

// A free attacker goes straight to the attack once its cooldown is over. Any other enemy enters
// itself in the priority list, one time until registered is cleared, and not while its nav mesh
// reports the player outside the zone. Both compare squares strictly: with a range of 500 a player
// exactly 500 away is not noticed.
void CPropPatrollingEnemy::engageOrRegister() {
  const float range2 = excitementRange * excitementRange;
  bool noticed = false;
  if (freeAttacker) {
    if (attackCooldown <= 0.0f && playerDistanceSquared < range2) noticed = ChangeToAttack(0) != 0;
  } else if (!registered && (!navMesh || navMesh->m_bPlayerInZone) && playerDistanceSquared < range2) {
    CEnemyRegistry* registry = gCurrentEnemyRegistry();
    if (registry && registry->priorityList.AddEnemy(this, attackCost)) {
      registered = 1;
      noticed = true;
      bkPrintf("CPropPatrollingEnemy: 0x%08X asks for an attack of cost %d\n", nameCrc, int(attackCost));
    }
  }
  // The effect marks a fresh notice, so it is shown when an attack or registration has just
  // succeeded and the actor has a head node to put it at.
  if (!noticed || !(nodeFlags & FNODE_ENABLED) || !headTopNode) return;
  float at[4];
  ActorNodeWorldPosition(headTopNode, at);
  startPooledEffect(bkStringCRC("enemy_spot_player", 0), at);
}

void CPropPatrollingEnemy::Update() {
  // Taken before the base update, which may change excitementRange. The notice check below runs
  // with this earlier value, and afterwards the value the base update left is put back.
  const float range = excitementRange;
  CPropPlatformEnemy::Update();
  if (!EnemiesUpdate()) return;
  const float dt = CFSystem::deltaTSeconds;
  if (attackCooldown > 0.0f) attackCooldown -= dt;
  if (!engaged) {
    const float saved = excitementRange;
    excitementRange = range;
    engageOrRegister();
    excitementRange = saved;
  }
  // Worn pieces are updated after the base update, so they follow the enemy's state of this frame.
  for (int i = 0; i < armourCount; ++i)
    if (armourPieces[i]) armourPieces[i]->UpdateAttachment();
  if (hitCooldown > 0.0f) hitCooldown -= dt;
  // A dead enemy goes either when something touches it, which leaves a request, or at the latest
  // when timeDead passes the limit.
  if (explodeRequest || (defeated && timeDead > PATROLLING_REMOVE_TIME)) ExplodeAndRemove();
  // The exclusive-or leaves the shown bit set just when the two nodes differ, so ShowNode is
  // called on a change and not in each frame.
  if (attachment && ((attachment->nodeFlags ^ nodeFlags) & FNODE_SHOWN) && hasAttachment)
    attachment->ShowNode((nodeFlags & FNODE_SHOWN) ? 1 : 0);
  // A push set by Hit is there for Steer until this point and is then cleared, so it has to be
  // requested again for as long as the contact lasts.
  sidestepPush[0] = sidestepPush[1] = sidestepPush[2] = 0.0f;
  sidestepPush[3] = 1.0f;
}

int CPropPatrollingEnemy::ChangeToAttack(int force) {
  // A confined enemy refuses to attack a player outside its zone unless the caller forces it.
  if (!force && navMeshConfinement && navMesh && !navMesh->m_bPlayerInZone) return 0;
  engaged = 1;
  stateSystem.ChangeToState(&Attack);
  return 1;
}

int CPropPatrollingEnemy::ChangeToRetreat() {
  // The place in the budget is not given up here; ReturnToPatrolling does that.
  engaged = 0;
  return stateSystem.ChangeToState(&Retreat);
}

void CPropPatrollingEnemy::removeFromBudget() {
  if (!registered) return;
  if (CEnemyRegistry* registry = gCurrentEnemyRegistry()) registry->priorityList.RemoveEnemy(this);
  // Cleared even when there is no registry to remove the enemy from, so it can register again
  // later.
  registered = 0;
}

void CPropPatrollingEnemy::ReturnToPatrolling() {
  engaged = 0;
  removeFromBudget();
  switch (patrolMode) {
    case PATROL_RANDOM_NAV:
      stateSystem.ChangeToState(&RandomNav);
      break;
    case PATROL_SPLINE_LOOP:
    case PATROL_SPLINE_PINGPONG:
      // Set before the change, so the Patrol state finds the right way of running its spline when
      // it starts. Both spline modes share that one state.
      splinePingPong = patrolMode == PATROL_SPLINE_PINGPONG ? 1 : 0;
      stateSystem.ChangeToState(&Spline);
      break;
    default:
      stateSystem.ChangeToState(&Idle);
      break;
  }
}

int32_t CPropPatrollingEnemy::countedType() const {
  const TECGameObjectParameters* g = fGameObjectSettings(CFWorldNode::entityClass);
  // The range test protects the arrays indexed by this type in the fixup and in ExplodeAndRemove;
  // -1 tells both to skip the counting.
  return g && g->tracksProgress && g->progressType >= 0 && g->progressType < NOOF_PICKUPTYPES ? g->progressType : -1;
}

void CPropPatrollingEnemy::InTriggerBoxCallback(ETriggerState state, EQMVTriggerType, CFWorldNode*, CFWorldNode* user,
                                                CTriggerBoxBase*) {
  if (state == TRIGGERSTATE_OUTSIDE || !user) return;
  auto* enemy = static_cast<CPropPatrollingEnemy*>(static_cast<CPropBase*>(user));
  // Health is set directly, so neither armour nor the hit cooldown can save an enemy that falls
  // into a death box.
  enemy->health = -1.0f;
  enemy->RecheckHealth();
  // Dropping the bit stops further calls for death boxes while the dead enemy is still inside.
  // Reset puts it back.
  enemy->triggerWatcher.typeMask &= ~fTriggerTypeBit(QMVTRIGGER_DEATH);
  bkPrintf("CPropPatrollingEnemy: 0x%08X falls into a death box\n", unsigned(enemy->nameCrc));
}

void CPropPatrollingEnemy::playerRemark() {
  const TECMainCharacterParameters* m = player ? player->MainCharacterSettings() : nullptr;
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  CConversationManager* conversations = resident ? resident->m_pxConversationManager : nullptr;
  if (conversations && m && m->enemyHitRemark)
    conversations->StartSimpleConversation(m->enemyHitRemark, player, m->enemyHitRemarkChance,
                                           int32_t(m->enemyHitRemarkSpeaker), nullptr, char(-100), SPEECHGROUP_NONE,
                                           0, 0);
}

void CPropPatrollingEnemy::RecheckHealth() {
  // The flags below are set only once the change to Death is accepted, so a refused request leaves
  // the enemy undefeated.
  if (health > 0.0f || !stateSystem.ChangeToState(&Death)) return;
  stateSystem.lock = 1;
  defeated = 1;
  deathKnockbackPending = 1;
}

// The tests run in a fixed order: sidestep requests, harmless kinds, enemies that ignore blows,
// the freeze, the cooldown, then armour or health. The result is 1 only when a blow gets through
// to the end with health at or below zero; anything ignored, absorbed or survived gives 0.
int CPropPatrollingEnemy::Hit(EQMVHitType kindIn, CPropBase* attacker, float* push, float*, float damage) {
  const int32_t kind = int32_t(kindIn);
  if (kind == kHitSidestep) {
    // Another enemy's collision callback sends this request with itself as attacker. It matters
    // only on a random patrol.
    if (stateSystem.currentState != &RandomNav || !attacker || !attacker->currentTransform || !currentTransform)
      return 0;
    const float* v = Velocity();
    if (!v) return 0;
    const float* a = currentTransform->position;
    const float* b = attacker->currentTransform->position;
    float d[2] = {b[0] - a[0], b[2] - a[2]};
    float w[2] = {v[0], v[2]};
    const float dl = std::sqrt(d[0] * d[0] + d[1] * d[1]), wl = std::sqrt(w[0] * w[0] + w[1] * w[1]);
    if (dl <= 0.0f || wl <= 0.0f) return 0;  // no direction to step aside from
    // The dot product over both lengths is the cosine between the walk and the way to the other
    // prop. Walking along (0, 2) with the other at (1, 3) gives 6 / (3.16 × 2), about 0.95, so the
    // enemy steps aside.
    if ((d[0] * w[0] + d[1] * w[1]) / (dl * wl) <= kSidestepAlong) return 0;
    // v × up in the XZ plane: (-vz, vx) turned to the right of the walk.
    const float scale = (running ? runSpeed : walkSpeed) / wl;
    // With that walk of (0, 2) and a speed of 2 the scale is 1 and the push is (-2, 0, 0): as fast
    // as the walk, but straight across it.
    sidestepPush[0] = -w[1] * scale;
    sidestepPush[1] = 0.0f;
    sidestepPush[2] = w[0] * scale;
    return 0;
  }
  if (!damaging(kind)) return 0;
  const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* p = push ? push : identity;
  if (hasAttachment || ignoreHits) {
    // With an attachment the enemy reacts to the blow but loses no health; with ignoreHits it does
    // not even react.
    if (hasAttachment && !ignoreHits) stateSystem.ChangeToState(&HitState);
    return 0;
  }
  // The push's direction, lifted: 800 along it and 0.7 × 800 up. Coinciding points give no push at all.
  const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  if (len > 0.0f) {
    // A push of (3, 0, 4) has length 5 and gives (480, 560, 640). The push's own y only lengthens
    // the divisor, since the lift is fixed. A null push became the zero vector above and takes the
    // other branch.
    knockbackVelocity[0] = kKnockback * p[0] / len;
    knockbackVelocity[1] = kKnockback * kKnockbackLift;
    knockbackVelocity[2] = kKnockback * p[2] / len;
  } else {
    knockbackVelocity[0] = knockbackVelocity[1] = knockbackVelocity[2] = 0.0f;
  }
  knockbackVelocity[3] = 1.0f;
  // Handled before the cooldown and the armour, so neither holds off a freeze.
  if (kind == kHitFreeze) {
    if (defeated) return 0;
    if (!iceBlock) {
      stateSystem.ChangeToState(damage < kFreezeDeathDamage ? static_cast<Util_CState*>(&Iced) : &IceDeath);
    } else {
      // An enemy already in its ice block dies from a second freeze whatever the damage. The lock
      // is opened first so that the change to IceDeath can go through.
      stateSystem.lock = 0;
      health = 0.0f;
      stateSystem.ChangeToState(&IceDeath);
    }
    return 0;
  }
  // During the cooldown a blow costs neither armour nor health, and the player makes no remark.
  if (hitCooldown > 0.0f) return 0;
  if (kind < kPlayerRemarkKinds) playerRemark();
  if (armourCount > 0) {
    // The armour takes the blow: the last piece put on breaks off.
    CPropMeleeEnemyArmour* piece = armourPieces[--armourCount];
    // The pointer stays in its slot although the count has dropped, and UserFunction2 uses it to
    // find the flown piece again. The enemy's current height becomes the level at which the piece
    // disappears.
    if (piece) piece->BreakOff(currentTransform ? currentTransform->position[1] : 0.0f);
  } else {
    health -= 1.0f;
  }
  if (!defeated) bkPrintf("CPropPatrollingEnemy: 0x%08X hit (kind %d): health %.1f\n", nameCrc, int(kind), double(health));
  // A blow taken by armour ends here too as long as health is left: the enemy still staggers and
  // the cooldown still starts.
  if (health > 0.0f) {
    blown = kind == kHitBlown ? 1 : 0;
    stateSystem.ChangeToState(&HitState);
    hitCooldown = PATROLLING_HIT_COOLDOWN;
    return 0;
  }
  // A blow on an enemy already defeated skips this block, so the death is not started twice.
  if (!defeated && stateSystem.ChangeToState(&Death)) {
    stateSystem.lock = 1;
    defeated = 1;
    deathKnockbackPending = 1;
  }
  return 1;
}

// The result depends on side and contactKind. From above, kinds 2 and 3 hurt the player unless
// flashTime is still running, and otherwise the player is bumped. From any other side kind 3
// hurts, kind 1 bumps and the rest do nothing.
void CPropPatrollingEnemy::TouchPlayer(float normalY, float* contact) {
  const float* at = Position();
  const float* pp = PlayerPosition();
  if (!at || !pp) return;
  float push[4];
  EnemyContactPush(push, at, pp);
  push[3] = 1.0f;
  const bool fromAbove = normalY < kFromAboveNormal;
  bool hurts = false;
  if (fromAbove) {
    hurts = (contactKind == 2 || contactKind == 3) && player->flashTime <= 0.0f;
    if (!hurts) player->Hit(EQMVHitType(kHitBump), this, push, contact, 0.0f);
  } else if (contactKind == 3) {
    hurts = true;
  } else if (contactKind == 1) {
    player->Hit(EQMVHitType(kHitBump), this, push, contact, 0.0f);
  }
  if (!hurts) return;
  player->Hit(EQMVHitType(ENEMY_STRIKE_HIT_KIND), this, push, contact, 1.0f);
  startHurtEffect(contact);
}

void CPropPatrollingEnemy::startHurtEffect(const float* contact) {
  CFWorldNode* fx = hurtEffectNode;
  if (!fx || !player) return;
  // The effect is hung under the player so that it moves along, and it is moved only if it is not
  // there yet.
  if (fx->parent != player) fx->ReattachNode(player, nullptr);
  UtilSwitchOnEffectRecursive(fx, contact, nullptr, 0, 0, nullptr, 0, nullptr, 1, 0, 0);
  // An arc runs from where it struck to the player.
  const CFEntityClass* c = fx->entityClass;
  // Both the node type and the class, direct or inherited, are tested because the cast to the
  // electric effect relies on them.
  if (fx->type == FNODETYPE_EFFECT && c &&
      (c->classId == FENTCLASS_ELECTRICEFFECT || c->HasParentClass(FENTCLASS_ELECTRICEFFECT)))
    static_cast<CFxElectric*>(fx)->SetEndPoint(player->currentTransform, kHurtArcHeight);
}

int CPropPatrollingEnemy::EnemyColCallback(_TBSimulation*, _TBBody* self, _TBBody* other,
                                           _TBSimulationCollision* collision, int count) {
  CPropPatrollingEnemy* enemy = self ? static_cast<CPropPatrollingEnemy*>(gPlatformEnemyOf(
                                           static_cast<CFWorldNode*>(self->owner)))
                                     : nullptr;
  // Having patrol settings is what shows that the platform enemy found above is a patrolling one,
  // so nothing is done with the pointer before this test.
  if (!enemy || enemy->PatrolSettings() == nullptr) return 1;
  float* point = collision && count > 0 ? collision[0].collision.point : nullptr;
  CPropBase* prop = other ? gPropBaseOf(static_cast<CFWorldNode*>(other->owner)) : nullptr;
  if (prop && prop == enemy->player) {
    // Without collision data the normal's y is taken as 0, which TouchPlayer treats as a touch
    // from the side.
    enemy->TouchPlayer(collision && count > 0 ? collision[0].collision.normal[1] : 0.0f, point);
    if (enemy->contactSound)
      if (CSFXManager* sfx = soundEffects())
        sfx->PlayPositionalRangeSound(enemy->contactSound, 255, 0, 300.0f, 3000.0f, nullptr, enemy->Position(), 0, 0,
                                      0, 0xFFFFFFFFu, 0.0f);
  } else if (prop) {
    // Any other prop gets a sidestep request instead of a blow, with this enemy as the thing to
    // avoid.
    prop->Hit(EQMVHitType(kHitSidestep), enemy, nullptr, point, 0.0f);
  }
  // Reached for every contact, including those without a prop, so the ground can also set off a
  // dead enemy's pop.
  enemy->TouchedSomething();
  return 1;
}

void CPropPatrollingEnemy::TouchedSomething() {
  // Only a request is left here, since this runs from the collision callback; the removal itself
  // waits for Update.
  if (defeated && timeDead > PATROLLING_REMOVE_TOUCH_TIME) explodeRequest = 1;
}

void CPropPatrollingEnemy::ExplodeAndRemove() {
  if (const float* at = Position()) startPooledEffect(popEffect, at);
  SetActive(0);
  stateSystem.lock = 0;
  playSound("s_nme_pop.wav", currentTransform, 300.0f, 3000.0f);
  explodeRequest = 0;
  // An enemy that got no index in the first fixup pass is kept out of the progress count.
  const int32_t counted = progressTracked ? countedType() : -1;
  if (CGameProgress* progress = counted >= 0 ? g_globalData.m_pxGameProgress : nullptr) {
    gCountLevelProgress(progress, counted, progressIndex);
    bkPrintf("CPropPatrollingEnemy: 0x%08X counts for progress type %d: bit %d %s, %d this level\n", nameCrc,
             int(counted), int(progressIndex),
             progress->m_axLevelPickups[counted].Test(unsigned(progressIndex)) ? "set" : "clear",
             int(progress->m_anLevelPickupCount[counted]));
  }
  // Raised before the overlay is shown, so that this enemy is already included.
  ++m_snEnemiesKilledThisWave;
  gHudShowOverlayByType(g_globalData.m_pxOverlayManager, PATROLLING_WAVE_VARIABLE);
  bkPrintf("CPropPatrollingEnemy: 0x%08X pops: %d of the wave's %d, %d pickups\n", nameCrc,
           int(m_snEnemiesKilledThisWave), int(m_snEnemiesThisWave), int(pickupCount));
  if (pickupCount > 0 && currentTransform)
    if (auto* pickups = static_cast<CPickupManager*>(g_globalData.m_pxPickupManager)) {
      const float* p = currentTransform->position;
      // The pickups start above the enemy by the lift, with the fourth value at 1 as in the other
      // positions here.
      const float above[4] = {p[0], p[1] + PATROLLING_PICKUP_LIFT, p[2], 1.0f};
      pickups->ActivateSpawnablePickup(PATROLLING_PICKUP_TYPE, above, nullptr, 350.0f, 100.0f, pickupCount, 1);
    }
}

void CPropPatrollingEnemy::Reset() {
  CPropPlatformEnemy::Reset();
  explodeRequest = 0;
  timeDead = 0.0f;
  triggerWatcher.typeMask |= fTriggerTypeBit(QMVTRIGGER_DEATH);
  // Goes straight back to patrolling without the entry, which UserFunction2 does repeat through
  // enterPlay.
  ReturnToPatrolling();
}

int CPropPatrollingEnemy::UserFunction2(void* cursor) {
  // Starting one enemy again clears the kill count shared by the whole wave.
  m_snEnemiesKilledThisWave = 0;
  timeDead = 0.0f;
  explodeRequest = 0;
  engaged = 0;
  CPropPlatformEnemy::UserFunction2(cursor);
  if (attachment) {
    attachment->ShowNode(1);
    attachment->MakeAttachment(this, bkStringCRC("root", 0), 0xE0000000u, nullptr);
    attachment->ShowNode((nodeFlags & FNODE_SHOWN) ? 1 : 0);
    hasAttachment = 1;
  }
  // The states are dropped by hand and the lock opened, so that enterPlay starts from no state
  // even if the enemy was locked in Death.
  stateSystem.currentState = nullptr;
  stateSystem.pendingState = nullptr;
  stateSystem.lock = 0;
  freeAttacker = attackCost == 0 ? 1 : 0;
  // enterPlay gives up the budget place only when it goes directly to patrolling, so it is done
  // here for an enemy that starts with Entry.
  removeFromBudget();
  enterPlay();
  // Pieces that had flown off are whole again, hidden until they hang themselves back on.
  for (CPropMeleeEnemyArmour* piece : armourPieces)
    if (piece && piece->flying) {
      // armourCount needs no change: it fell when the piece broke off, so a slot is free. Clearing
      // attached and enabling the node lets the piece's own Update fill it.
      piece->flying = 0;
      piece->attached = 0;
      piece->ShowNode(0);
      piece->EnableNode(1);
    }
  return 0;
}

void CPropPatrollingEnemy::PrepareForHoldState(unsigned int heldBits) {
  if (heldBits & ENEMY_HOLD_BIT) {
    Util_CState* s = stateSystem.currentState;
    // An enemy that is entering, staggering, frozen or dying is not interrupted; held then stays
    // as it was, and releasing an enemy that was not held does nothing.
    const bool busy = s == &Death || s == &Iced || s == &IceDeath || s == &HitState || s == &Entry;
    if (AnimatingActor() && !busy && (nodeFlags & FNODE_SHOWN) && (nodeFlags & FNODE_ENABLED)) {
      hitNodeArmed = 0;
      stateSystem.ChangeToState(&Idle);
      held = 1;
    }
  } else if (held) {
    ReturnToPatrolling();
    // Makes a released free attacker wait before it can attack again. It is set after the return
    // to patrolling and counted down in Update.
    attackCooldown = PATROLLING_HOLD_COOLDOWN;
    held = 0;
  }
  // The top bit is handled apart from the hold bit, so the body is stopped even when the enemy was
  // too busy to be held, unless it is defeated.
  if (!defeated && (heldBits & 0x80000000u)) StopBody();
}

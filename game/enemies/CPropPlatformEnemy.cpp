/*
 * Carries a ground enemy from level load to shutdown: it reads its class values, joins the level's
 * enemy registry, runs its state machine, and can be frozen, reset and saved. Each frame Update
 * measures the distance to the player and lets the current state act, then corrects the velocity
 * to stay in the navigation mesh and tests the armed hit node. PostUpdate follows with the pending
 * state change and passes the velocity to the character controller. The moving transform's
 * velocity is the channel between these steps, so a change to it must come before PostUpdate to
 * count in that frame.
 */
#include "game/enemies/CPropPlatformEnemy.h"

#include <cstring>

#include "actor/actorinstance.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/GameNew.h"
#include "game/core/LevelParseClasses.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/EnemyNavZones.h"
#include "game/enemies/EnemyStrike.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CNavMeshBase.h"
#include "game/props/CPropBlock.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace {
// Only the level's parse factory makes the game's navigation meshes; any other is a plain engine mesh.
CNavMeshBase* gameNavMeshOf(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_NAVIGATIONMESH) return nullptr;
  if (g_levelParseFactories.navMesh != NodeFactory_CNavMeshBase) return nullptr;
  return static_cast<CNavMeshBase*>(node);
}

// The ice block's collision: a member of the block's group, passing through none of the player's moves.
constexpr uint32_t kIceGroupMask = 0xFFFF0000u;
constexpr uint32_t kIceGroups = 0x00010000u;
constexpr uint32_t kIceIgnored = 0xFFD30000u;
constexpr float kIceHeldFrame = 0.5f;
// How long the player's freeze holds an enemy.
constexpr float kIceDuration = 5.0f;

// The body's geometry gives the radius when there is one; otherwise the bounding radius stands in,
// so the strike test still has a size to work with.
float playerRadius(const CPropMainCharacter* p) {
  const _TBBody* b = p->body;
  return b && b->geometry ? b->geometry->radius : p->boundingRadius;
}
}  // namespace

CFWorldNode* NodeFactory_CPropPlatformEnemy() { return GAME_NEW CPropPlatformEnemy(); }

CNavMeshBase* gGameNavMeshOf(CFWorldNode* node) { return gameNavMeshOf(node); }

// Both the class settings and the reported type must agree before the cast, so a prop of another
// kind yields null.
CPropPlatformEnemy* gPlatformEnemyOf(CFWorldNode* node) {
  CPropBase* prop = gPropBaseOf(node);
  if (!prop || !fPlatformEnemySettings(prop->CFWorldNode::entityClass)) return nullptr;
  return prop->GetType() == QMVPROPTYPE_PLATFORMENEMY ? static_cast<CPropPlatformEnemy*>(prop) : nullptr;
}

CPropPlatformEnemy::CPropPlatformEnemy() = default;

// A subclass's CreateAnimLookups fills the table, but this class owns and frees it.
CPropPlatformEnemy::~CPropPlatformEnemy() {
  if (animLookups) bkHeapFree(animLookups);
}

TECPlatformEnemyValues* CPropPlatformEnemy::EnemySettings() const { return fPlatformEnemySettings(CFWorldNode::entityClass); }

// Points into the transform's own motion data, so writing through it changes the node's velocity.
// The flag is tested before the cast, because only a moving transform has that data.
float* CPropPlatformEnemy::Velocity() const {
  CFTransform* t = currentTransform;
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}

bool CPropPlatformEnemy::EnemiesUpdate() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return !w || (w->m_unActiveMask & ENEMY_HOLD_BIT);
}

void CPropPlatformEnemy::PostLoadFixup(CFMode_World* w, int pass) {
  CPropCharacter::PostLoadFixup(w, pass);
  const TECPlatformEnemyValues* s = EnemySettings();
  if (!s) return;
  // The first pass takes what comes from the class and registers the enemy; the player, the
  // animation table and the start position wait for the last pass.
  if (pass == fFirstFixupPassNumber) {
    excitementRange = s->spotPlayerRange;
    health = float(s->health);
    navMesh = gameNavMeshOf(s->confineNavMesh.node);
    navMeshConfinement = navMesh ? 1 : 0;
    textureFollowsHealth = s->textureFrameFromHealth;
    if (CEnemyRegistry* registry = gCurrentEnemyRegistry()) registeredInList = registry->Register(this);
    return;
  }
  if (pass != fLastFixupPassNumber) return;
  player = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
  CreateAnimLookups();
  if (s->useTextureFrame) {
    showFixedTexture();
  } else {
    // Without a fixed texture frame the health rule is switched off too, so Update leaves the
    // frame alone.
    textureFollowsHealth = 0;
  }
  if (currentTransform) {
    // Kept for Reset, which teleports the enemy back here.
    std::memcpy(startPosition, currentTransform->position, sizeof startPosition);
    std::memcpy(startOrientation, currentTransform->rotation, sizeof startOrientation);
  }
  if (*bodyHandle) {
    pauseType = FSIMPAUSE_SLEEPEXPLICITLY;
    SetCharacter(1, 1, 1, 1);
  }
}

// Speed 0 keeps the texture from running on by itself. Under the health rule, 3 health shows frame
// 2 and 1 health shows frame 0; otherwise the class's own frame is used.
void CPropPlatformEnemy::showFixedTexture() {
  const TECPlatformEnemyValues* s = EnemySettings();
  if (!actorResource || !s) return;
  actorResource->textureSpeed = 0.0f;
  textureFrameShown = textureFollowsHealth ? int32_t(health - 1.0f) : s->textureFrame;
  actorResource->textureFrame = int16_t(textureFrameShown);
}

void CPropPlatformEnemy::PreShutdown(int pass) {
  CPropCharacter::PreShutdown(pass);
  if (pass != fFirstShutdownPassNumber) return;
  // A block outlives its owner's sector: it must not pass its hits on to a freed enemy.
  if (iceBlock) iceBlock->m_pOwner = nullptr;
  iceBlock = nullptr;
  // The flag is cleared once the enemy is out, so a second call does nothing, and an enemy that
  // was not registered is not removed.
  if (!registeredInList) return;
  if (CEnemyRegistry* registry = gCurrentEnemyRegistry()) registry->Unregister(this, AttackCandidate());
  registeredInList = 0;
}

void CPropPlatformEnemy::Update() {
  CPropCharacter::Update();
  // A held or dying enemy stops here, after the character's own update, so playerDistanceSquared
  // and hitDelivered keep their last values.
  if (!EnemiesUpdate() || dying) return;
  if (player && player->currentTransform && currentTransform) {
    const float* a = currentTransform->position;
    const float* b = player->currentTransform->position;
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    playerDistanceSquared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    CMusicHandler* music = g_globalData.m_pxMusicHandler;
    // Both sides are squared, which spares a root: with a range of 10, a player 6 and 8 away on
    // two axes gives 100, which is not below 100 and raises nothing.
    if (music && !defeated && playerDistanceSquared < excitementRange * excitementRange)
      music->RaiseExcitement(CFSystem::deltaTSeconds);
  }
  // States run before the confinement and the hit test, so a velocity set or a hit node armed by a
  // state takes effect in this same frame.
  stateSystem.Update();
  if (textureFollowsHealth && actorResource) {
    const int32_t frame = int32_t(health - 1.0f);
    // Below 1 health the last frame stays, since health 0 would give frame -1.
    if (frame != textureFrameShown && health >= 1.0f) {
      textureFrameShown = frame;
      actorResource->textureFrame = int16_t(frame);
    }
  }
  if (navMeshConfinement && navMesh) confineToMesh();
  UpdateHitNode();
}

void CPropPlatformEnemy::confineToMesh() {
  float* v = Velocity();
  if (!v || !currentTransform) return;
  const float* p = currentTransform->position;
  // Velocity is per 60th, so this is where the enemy would stand one step ahead; testing that
  // point lets the correction act before the enemy leaves the mesh.
  const float probe[4] = {p[0] + v[0], p[1] + v[1], p[2] + v[2], 1.0f};
  float local[3];
  navMesh->ToLocal(probe, local);
  _TFNavMeshZone* zone = navMesh->FindZoneFromLocalPosition(local[0], 0.0f, local[2], lastZone, 1);
  navMesh->m_pTestZone = zone;
  float correction[2] = {0.0f, 0.0f};
  const float point[2] = {local[0], local[2]};
  inZone = zone ? navMesh->IsLocalPointInLastZone(point, correction) : 0;
  lastZone = zone;
  // When no zone was found the point test was skipped, so the correction passed on is still 0, 0.
  if (!inZone) EnemyApplyZoneCorrection(v, correction);
  if (navMesh->m_bPlayerInZone)
    playerOffMeshTime = 0.0f;
  else
    playerOffMeshTime += CFSystem::deltaTSeconds;
}

// Disarming only clears the flag and leaves node, radius and damage as they were; arming replaces
// them all, so the caller must supply every value each time.
void CPropPlatformEnemy::ArmHitNode(int armed, _TBActorNodeInstance* node, float radius, int32_t damage,
                                    int32_t pushStrength) {
  hitNodeArmed = armed ? 1 : 0;
  if (!armed) return;
  hitNode = node;
  hitRadius = radius;
  hitDamage = damage;
  hitPushStrength = pushStrength;
  hitType = ENEMY_STRIKE_HIT_KIND;
}

void CPropPlatformEnemy::ActorNodeWorldPosition(const _TBActorNodeInstance* node, float* at) const {
  const _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  const float* row = node->objectMatrix[3];
  if (instance) {
    const float(*m)[4] = instance->worldMatrix;
    // Row 3 of the matrix is the translation: a node at (2, 0, 0) ends at twice row 0 plus row 3.
    for (int k = 0; k < 3; ++k) at[k] = row[0] * m[0][k] + row[1] * m[1][k] + row[2] * m[2][k] + m[3][k];
  } else {
    for (int k = 0; k < 3; ++k) at[k] = row[k];
  }
  at[3] = 1.0f;
}

void CPropPlatformEnemy::UpdateHitNode() {
  // Valid until the next call, so a state can read it during the following update. Nothing here
  // disarms the node: it strikes again in each update in which the test succeeds.
  hitDelivered = 0;
  if (!hitNodeArmed || !hitNode || !player || !player->currentTransform || !currentTransform) return;
  float at[4];
  ActorNodeWorldPosition(hitNode, at);
  TEnemyBlow blow;
  if (!EnemyStrikeTest(at, currentTransform->position, player->currentTransform->position, hitRadius,
                       playerRadius(player), hitPushStrength, &blow))
    return;
  player->Hit(EQMVHitType(hitType), this, blow.push, blow.contact, float(hitDamage));
  hitDelivered = 1;
}

void CPropPlatformEnemy::PostUpdate() {
  CPropCharacter::PostUpdate();
  // Pending changes are taken over here, after Update has finished with the current state. The old
  // state is read first because the log still needs it after the switch.
  if (stateSystem.pendingState) {
    Util_CState* from = stateSystem.currentState;
    stateSystem.ApplyPendingState();
    bkPrintf("%s: 0x%08X %s -> %s\n", LogName(), nameCrc, from && from->name ? from->name : "none",
             stateSystem.currentState->name ? stateSystem.currentState->name : "?");
  }
  if (character)
    if (const float* v = Velocity()) {
      // From per 60th to per second: 5 becomes 300.
      const float perSecond[4] = {v[0] * 60.0f, v[1] * 60.0f, v[2] * 60.0f, 1.0f};
      Character_SetInputVelocity(perSecond, 0);
    }
}

// A zero entry also plays nothing, so a table may have gaps.
void CPropPlatformEnemy::PlayAnimByEnum(int index, EFAnimLoopStyle loop) {
  if (!animLookups || index < 0 || index >= animLookupCount || !animLookups[index]) return;
  PlayAnimOfType(animLookups[index], loop, EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
}

void CPropPlatformEnemy::StopBody() { settleBodies(); }

void CPropPlatformEnemy::SetActive(int on) {
  ExcludeFromSimulation(on ? 0 : 1);
  EnableNode(on);
  ShowNode(on);
}

void CPropPlatformEnemy::SetIce() {
  // Cleared first, so an early return leaves null and the caller can tell that the freeze did not
  // happen.
  iceBlock = nullptr;
  CBlockManager* blocks = gBlockManager();
  const TECMainCharacterParameters* p = player ? fMainCharacterSettings(player->CFWorldNode::entityClass) : nullptr;
  CPropBlock* block = blocks && p ? blocks->FindFreeCopy(p->iceBlockTemplate.node) : nullptr;
  if (!block || !currentTransform) return;
  if (parent && block->parent != parent) block->ReattachNode(parent, nullptr);
  StopBody();
  if (*bodyHandle) UpdatePositionInSimulation(1, 1, -1.0f);
  block->TeleportToNode(this, true, false);
  if (block->body && block->body->collisionNode)
    bcCollisionNodeSetCollisionGroups(block->body->collisionNode, int(kIceGroupMask), int(kIceGroups),
                                      int(kIceGroupMask), int(kIceIgnored), 1, 1);
  block->ExcludeFromSimulation(0);
  block->EnableNode(1);
  block->ShowNode(1);
  block->m_pOwner = this;
  iceTime = kIceDuration;
  if (block->actorResource) block->actorResource->textureFrame = 0;
  // The animation is held and the enemy excluded only once a block is in place, so a failed freeze
  // changes neither.
  holdAnimation(1);
  ExcludeFromSimulation(1);
  iceBlock = block;
  bkPrintf("%s: 0x%08X frozen in block 0x%08X for %.1f s\n", LogName(), nameCrc, block->nameCrc, double(iceTime));
}

void CPropPlatformEnemy::ReleaseIce() {
  CPropBlock* block = iceBlock;
  if (!block) return;
  // The block leaves the simulation before the enemy comes back in, as both stand at the same
  // spot.
  block->ExcludeFromSimulation(1);
  block->EnableNode(0);
  block->ShowNode(0);
  block->m_pOwner = nullptr;
  iceBlock = nullptr;
  holdAnimation(0);
  ExcludeFromSimulation(0);
  StopBody();
  if (*bodyHandle) UpdatePositionInSimulation(1, 1, -1.0f);
}

// Frozen, the animation stands at the middle of its clip and a looping one stops at its end; thawed, it loops
// again.
void CPropPlatformEnemy::holdAnimation(int hold) {
  _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  if (!instance || !instance->queue || instance->currentSlot >= instance->queueSize) return;
  _TBQueuedAnim& entry = instance->queue[instance->currentSlot];
  if (!entry.inUse || !entry.segment) return;
  if (!hold) {
    if (iceHeldLoop) entry.flags |= BANIMQUEUE_LOOP;
    iceHeldLoop = 0;
    return;
  }
  baSetAnimSegmentFrame(instance, entry.segment, kIceHeldFrame);
  entry.time = baAnimSegmentDeltaToFrame(entry.segment, kIceHeldFrame);
  // Must be read before the next line clears the flag, or the thaw would have no loop to restore.
  // A clip that did not loop stays that way.
  iceHeldLoop = (entry.flags & BANIMQUEUE_LOOP) ? 1 : 0;
  entry.flags &= uint16_t(~BANIMQUEUE_LOOP);
}

void CPropPlatformEnemy::Reset() {
  // Unlocks the state machine but requests no state; choosing one is left to the subclass.
  stateSystem.lock = 0;
  const TECPlatformEnemyValues* s = EnemySettings();
  if (s) {
    excitementRange = s->spotPlayerRange;
    health = float(s->health);
  }
  defeated = 0;
  dying = 0;
  // The teleport comes before StopBody, which settles the body where the node now is.
  TeleportToPoint(startPosition, startOrientation, nullptr);
  StopBody();
  SetActive(1);
  if (float* v = Velocity()) v[0] = v[1] = v[2] = 0.0f, v[3] = 1.0f;
  if (navMesh) navMeshConfinement = 1;
  if (s && s->useTextureFrame && actorResource) {
    actorResource->textureSpeed = 0.0f;
    actorResource->textureFrame = int16_t(s->textureFrame);
  }
}

// UserFunction2 reads in the order written here: base part, graphic status, alignment, enabled
// flag, health. A field added to one must go into the other at the same place, or everything after
// it is misread.
int CPropPlatformEnemy::UserFunction1(void* cursor) {
  CPropCharacter::UserFunction1(cursor);  // the dead flag
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  SaveGraphicStatus(cursor);
  c->Align();
  c->PutInt((nodeFlags & FNODE_ENABLED) ? 1u : 0u);
  c->PutFloat(health);
  return 0;
}

int CPropPlatformEnemy::UserFunction2(void* cursor) {
  CPropCharacter::UserFunction2(cursor);
  CFSaveCursor* c = g_ppSaveDataPos;
  if (!c) return 0;
  LoadGraphicStatus(cursor);
  c->Align();
  const uint32_t wasEnabled = c->GetInt();
  health = c->GetFloat();
  // An enemy saved after its defeat but while still enabled is taken out of play at once.
  if (defeated && wasEnabled) SetActive(0);
  if (actorResource) {
    // Set after LoadGraphicStatus, so full alpha wins over whatever was loaded.
    actorResource->alpha = 1.0f;
    actorResource->RefreshRenderPassFlags();
  }
  if (navMesh) navMeshConfinement = 1;
  return 0;
}

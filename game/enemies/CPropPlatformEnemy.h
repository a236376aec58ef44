// The ground enemy: a character with a lockable state machine, listed with
// the level's enemy registry, kept inside its navigation mesh's zones, able
// to strike the player with an armed hit node, reset, saved with the level
// and taken out of the registry before its sector goes. Alone it stands
// still: only its subclasses fill the state machine.
#pragma once
#include <cstdint>

#include "game/enemies/CEnemyStateSystem.h"
#include "game/props/CPropCharacter.h"

class CNavMeshBase;
class CPropBlock;
class CPropMainCharacter;
struct _TFNavMeshZone;
struct _TBActorNodeInstance;
struct TECPlatformEnemyValues;

/// The hold-mask bit under which enemies update.
constexpr uint32_t ENEMY_HOLD_BIT = 0x40000000u;

class CPropPlatformEnemy : public CPropCharacter {
 public:
  CPropPlatformEnemy();
  ~CPropPlatformEnemy() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// First pass: out of the registry and the attack budget, so that nothing reads the enemy once it is gone.
  void PreShutdown(int pass) override;
  void Update() override;
  /// The character's, then the pending state taken over and the controller given the node's velocity.
  void PostUpdate() override;
  /// The world's reset: back to its start, unlocked, whole and in play.
  void Reset() override;
  /// The save record: dead flag, graphic status, enabled flag, health.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  int GetType() override { return QMVPROPTYPE_PLATFORMENEMY; }

  /// Plays the animation of the subclass's enumeration; an index outside the table plays nothing.
  virtual void PlayAnimByEnum(int index, EFAnimLoopStyle loop);
  virtual float GetTurnSpeed() { return 0.1f; }
  virtual void CreateAnimLookups() {}
  /// Tests the armed hit node against the player and strikes on a touch (kind 11).
  void UpdateHitNode();
  /// Arms (with its node, strike radius, damage and push) or disarms the hit node.
  void ArmHitNode(int armed, _TBActorNodeInstance* node, float radius, int32_t damage, int32_t pushStrength);
  /// Freezes the enemy in a free copy of the player's ice block, held where it stands; without a free copy
  /// (or a player, or a block manager) it stays as it is and iceBlock is null.
  void SetIce();
  /// Hides and frees the ice block and lets the enemy move again; nothing without a block.
  void ReleaseIce();
  /// A node of the enemy's actor in the world (through the instance's matrix; without one as it stands).
  void ActorNodeWorldPosition(const _TBActorNodeInstance* node, float* out) const;
  /// The node's velocity per 60th (x, y, z, w), or null without a moving transform.
  float* Velocity() const;
  /// The enemy's world position, or null.
  const float* Position() const { return currentTransform ? currentTransform->position : nullptr; }
  /// The platform values of the node's class, or null.
  TECPlatformEnemyValues* EnemySettings() const;

  uint32_t* animLookups = nullptr;  // engine heap, of animLookupCount
  int32_t animLookupCount = 0;
  int32_t navMeshConfinement = 0;
  int32_t inZone = 0;
  CNavMeshBase* navMesh = nullptr;
  _TFNavMeshZone* lastZone = nullptr;
  float playerOffMeshTime = 0.0f;
  float attackTargetPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CPropBlock* iceBlock = nullptr;
  float iceTime = 0.0f;
  int32_t iceHeldLoop = 0;  // the held animation looped before the freeze
  CEnemyStateSystem stateSystem{this};
  CPropMainCharacter* player = nullptr;
  _TBActorNodeInstance* hitNode = nullptr;
  float hitRadius = 0.0f;
  int32_t hitNodeArmed = 0;
  int32_t hitDelivered = 0;
  int32_t hitPushStrength = 0;
  int32_t hitDamage = 0;
  int32_t hitType = 11;
  float startPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float startOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float playerDistanceSquared = 0.0f;
  float excitementRange = 0.0f;
  int32_t textureFollowsHealth = 0;
  int32_t textureFrameShown = 0;
  float health = 0.0f;
  int32_t dying = 0;  // set by a scripted pop: the enemy's own logic stops until it is reset

 protected:
  /// 1 when the level's hold mask lets enemies update.
  static bool EnemiesUpdate();
  /// Stops the body where the node is, with every controller velocity cleared.
  void StopBody();
  /// Excludes from the simulation, disables and hides (0), or the opposite (1).
  void SetActive(int on);
  /// The class name the state log gives.
  virtual const char* LogName() const { return "CPropPlatformEnemy"; }
  /// Is this node a candidate of the attack budget (patrolling enemies are).
  virtual class CEnemyAttackCandidate* AttackCandidate() { return nullptr; }

 private:
  void confineToMesh();
  void holdAnimation(int hold);
  void showFixedTexture();
  int32_t registeredInList = 0;
};

CFWorldNode* NodeFactory_CPropPlatformEnemy();
/// The node as a platform enemy when an enemy factory made it, else null.
CPropPlatformEnemy* gPlatformEnemyOf(CFWorldNode* node);
/// The node as one of the game's navigation meshes (the level's parse factory made it), else null.
CNavMeshBase* gGameNavMeshOf(CFWorldNode* node);

// The patrolling enemy: stands, walks its spline or wanders its navigation
// mesh; near the player it engages at once (a free attacker) or asks the
// shared attack budget, chases, strikes, keeps its distance when refused,
// flinches, can be frozen and shattered, and when it dies pops, drops its
// pickups and counts towards the HUD's enemy wave.
#pragma once
#include <cstdint>

#include "game/enemies/CEnemyAttackPriorityList.h"
#include "game/enemies/CPatrollingEnemyStates.h"
#include "game/enemies/CPropPlatformEnemy.h"
#include "game/enemies/PatrolAnimations.h"
#include "game/props/CTriggerBoxManager.h"

class CFWorldNodeNavMesh;
class CFWorldNodeSpline;
class CPropEnemyAttachment;
class CPropMeleeEnemyArmour;
struct _TFNavMeshRoute;
struct TECPatrollingEnemyParameters;
struct _TBSimulation;
struct _TBSimulationCollision;

/// A dead enemy goes after this long, or at its next update once it touches something after the touch time.
constexpr float PATROLLING_REMOVE_TIME = 5.0f;
constexpr float PATROLLING_REMOVE_TOUCH_TIME = 0.5f;
/// Seconds without damage after a damaging hit, and without engaging after a hold ends.
constexpr float PATROLLING_HIT_COOLDOWN = 1.0f;
constexpr float PATROLLING_HOLD_COOLDOWN = 1.2f;
/// The HUD's enemy-wave game variable, and the pickup type and lift of the pickups a removed enemy drops.
constexpr int PATROLLING_WAVE_VARIABLE = 53;
constexpr int32_t PATROLLING_PICKUP_TYPE = 1;
constexpr float PATROLLING_PICKUP_LIFT = 50.0f;

class CPropPatrollingEnemy : public CPropPlatformEnemy, public CEnemyAttackCandidate {
 public:
  CPropPatrollingEnemy();
  ~CPropPatrollingEnemy() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Reset() override;
  int UserFunction2(void* cursor) override;
  int Hit(EQMVHitType kind, CPropBase* attacker, float* push, float* point, float damage) override;
  void PrepareForHoldState(unsigned int heldBits) override;
  void RecheckHealth() override;
  void PlayAnimByEnum(int index, EFAnimLoopStyle loop) override;
  float GetTurnSpeed() override { return 0.1f; }
  void CreateAnimLookups() override;

  int ChangeToAttack(int force) override;
  int ChangeToRetreat() override;
  const float* CandidatePosition() override { return Position(); }
  /// Back to the patrol of its mode, out of the attack budget.
  void ReturnToPatrolling();
  /// The pop, out of play, its progress counted, the wave's count and the dropped pickups.
  void ExplodeAndRemove();
  /// A death box it enters kills it; it stops listening until its reset.
  static void InTriggerBoxCallback(ETriggerState state, EQMVTriggerType type, CFWorldNode* boxNode,
                                   CFWorldNode* user, CTriggerBoxBase* box);
  /// The body's collision callback: blows to what it touches and contact with the player by contact kind.
  static int EnemyColCallback(_TBSimulation* simulation, _TBBody* self, _TBBody* other,
                              _TBSimulationCollision* collision, int count);
  /// A dead enemy touching anything after the touch time goes at its next update.
  void TouchedSomething();
  /// The contact with the player: hurts (kind 11), bumps (19) or nothing, by the class's contact kind.
  void TouchPlayer(float collisionNormalY, float* contactPoint);

  /// Steers toward target at the running or walking speed (0: turn only); the distance, and the speed used.
  float Steer(const float* target, float* speedUsed, bool turnOnly = false);
  /// The current animation table (the attachment's while it rides).
  const uint32_t* AnimTable() const;
  /// 1 while the actor plays the animation of the enumeration.
  int PlayingAnimByEnum(int index);
  /// The first player's position, or null.
  const float* PlayerPosition() const;
  TECPatrollingEnemyParameters* PatrolSettings() const;

  float sidestepPush[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t freeAttacker = 0;
  int32_t splinePingPong = 0;
  float knockbackVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t deathKnockbackPending = 0;
  int32_t running = 0;
  int32_t registered = 0;
  float strikeTime = 0.0f;
  int32_t hasAttachment = 0;
  int32_t ignoreHits = 0;
  int32_t explodeRequest = 0;
  int32_t blown = 0;
  float timeDead = 0.0f;
  float hitCooldown = 0.0f;
  float attackCooldown = 0.0f;
  int32_t idleVariants = 0;
  uint32_t attachmentAnims[PATROLANIM_COUNT] = {};
  int32_t entryMode = 0;
  uint32_t entryAnim = 0;
  int32_t held = 0;
  uint32_t playingAnim = 0;  // the id PlayAnimByEnum last started
  CPatrollingStateEntry Entry;
  CPatrollingStateIdle Idle;
  CPatrollingStateAttack Attack;
  CPatrollingStateRetreat Retreat;
  CPatrollingStateSpline Spline;
  CPatrollingStateRandomNav RandomNav;
  CPatrollingStateHit HitState;
  CPatrollingStateDeath Death;
  CPatrollingStateIced Iced;
  CPatrollingStateIceDeath IceDeath;
  int32_t engaged = 0;
  uint32_t popEffect = 0;
  uint32_t contactSound = 0;
  CFWorldNode* hurtEffectNode = nullptr;        // started on the player where a contact hurt it
  _TBActorNodeInstance* headTopNode = nullptr;  // "headtop": where it shows that it spotted the player
  CPropEnemyAttachment* attachment = nullptr;
  CFWorldNodeSpline* spline = nullptr;
  CFWorldNodeNavMesh* routeMesh = nullptr;
  _TFNavMeshRoute* route = nullptr;  // owned
  int32_t patrolMode = 0;
  float walkSpeed = 0.0f;
  float runSpeed = 0.0f;
  int32_t contactKind = 0;
  int32_t attackCost = 0;
  int32_t pickupCount = 0;
  int32_t armourCount = 0;  // pieces registered; the last breaks first
  TTriggerBoxWatcher triggerWatcher;  // the death boxes
  CPropMeleeEnemyArmour* armourPieces[3] = {};

  static int32_t m_snEnemiesThisWave;
  static int32_t m_snEnemiesKilledThisWave;

 protected:
  const char* LogName() const override { return "CPropPatrollingEnemy"; }
  CEnemyAttackCandidate* AttackCandidate() override { return this; }

 private:
  void findAttachment();
  void enterPlay();
  void removeFromBudget();
  void engageOrRegister();
  void startHurtEffect(const float* contact);
  /// The player's remark on hitting an enemy, when its class has one.
  void playerRemark();
  /// The class's progress type when it counts for the level's progress, else -1.
  int32_t countedType() const;
};

CFWorldNode* NodeFactory_CPropPatrollingEnemy();

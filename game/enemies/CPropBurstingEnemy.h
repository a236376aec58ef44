// The bursting enemy: a patrolling enemy that, instead of striking, swells
// up when it engages, keeps near the player for four seconds while a bubble
// grows on it, and bursts, hitting everything within 300 and vanishing. Any
// damaging blow bursts it at once. It starts as a free attacker, outside the
// attack budget, until a saved record of a class with an attack cost is read.
#pragma once
#include <cstdint>

#include "game/enemies/CPropPatrollingEnemy.h"

struct _TBActorNodeInstance;

constexpr float BURSTING_INFLATE_TIME = 4.0f;
constexpr float BURSTING_BUBBLE_SIZE = 150.0f;
constexpr float BURSTING_STOP_DISTANCE = 250.0f;
constexpr float BURSTING_CHASE_DISTANCE = 350.0f;
constexpr float BURSTING_RADIUS = 300.0f;
constexpr float BURSTING_PUSH = 400.0f;
constexpr float BURSTING_WOBBLE_RATE = 10.0f;   // radians a second
constexpr float BURSTING_WOBBLE_DECAY = 0.25f;  // amplitude a 60th
constexpr int BURSTING_MAX_HITS = 32;
/// The polling flag added at construction and cleared by a read record of a class with an attack cost.
constexpr uint32_t BURSTING_POLL_FLAG = 0x04000000u;

class CBurstingEnemyStateInflate : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
  float inflationSize = 0.0f;
  float inflationTime = 0.0f;
  int32_t running = 0;
  int32_t starting = 0;
};

class CBurstingEnemyStateExplode : public CPatrollingEnemyState {
 public:
  void GainFocus() override;
  void Update() override;
};

struct TBurstingStates {
  CBurstingEnemyStateInflate inflate;
  CBurstingEnemyStateExplode explode;
};

enum EBurstAnim {
  BURSTANIM_BREATHE = 0,
  BURSTANIM_RUN = 1,
  BURSTANIM_INFLATE = 7,
  BURSTANIM_INFLATE_START = 8,
  BURSTANIM_COUNT = 10
};

class CPropBurstingEnemy : public CPropPatrollingEnemy {
 public:
  CPropBurstingEnemy();
  ~CPropBurstingEnemy() override;

  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The patrolling enemy's record; a class with an attack cost loses the polling flag.
  int UserFunction2(void* cursor) override;
  /// The patrolling enemy's, then the "bubble" node looked up while it is missing.
  void Update() override;
  /// Kinds 0 to 5 and 15 burst it; nothing else touches it. Always 0.
  int Hit(EQMVHitType kind, CPropBase* attacker, float* push, float* point, float damage) override;
  /// Starts swelling (1) unless it already is or is dead; refused off a mesh that lacks the player unless forced.
  int ChangeToAttack(int force) override;
  void PlayAnimByEnum(int index, EFAnimLoopStyle loop) override;
  void CreateAnimLookups() override;
  /// The burst: the particles restarted where it stands, and every node within 300 hit with kind 15.
  void Explode();
  /// One node of the burst: kind 15, pushed 400 away from the enemy (no push from its very centre).
  void BurstHit(CPropBase* prop, float* point);

  /// The bubble's size as drawn: base + amplitude x sin(phase).
  float BubbleScale() const;
  /// The character's, then while it swells the bubble: a camera-facing square of the class's texture.
  void Render_Foreground(TFRoomViewInfo* view) override;
  /// Where the bubble is drawn (the "bubble" node raised by the size) and its size, the inflation's plus the
  /// wobble; 0 while not swelling or without the node.
  int BubbleSprite(float* at, float* size) const;

  int32_t inflating = 0;
  // The bubble's wobble: the phase runs at 10 a second, the amplitude falls by 0.25 a 60th while positive.
  float wobbleBase = 0.0f;
  float wobblePhase = 0.0f;
  float wobbleAmplitude = 0.0f;
  _TBActorNodeInstance* bubbleNode = nullptr;
  TBurstingStates* states = nullptr;  // owned
  CFWorldNode* burstParticles = nullptr;

 protected:
  const char* LogName() const override { return "CPropBurstingEnemy"; }
};

CFWorldNode* NodeFactory_CPropBurstingEnemy();

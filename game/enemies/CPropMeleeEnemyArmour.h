// A piece of armour a patrolling enemy wears: a child of the enemy in the
// world script that, once the enemy is enabled and has room, hangs itself on
// a named node of the enemy's actor. A damaging blow breaks the last piece
// off instead of hurting the enemy: it flies up, falls back and is gone once
// it has dropped to the height the enemy had when it broke.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

class CPropPatrollingEnemy;

/// The most pieces one enemy wears.
constexpr int MELEE_ARMOUR_MAX = 3;
/// The upward speed (per 60th) a broken piece leaves with.
constexpr float MELEE_ARMOUR_BREAK_SPEED = 15.0f;
/// The attachment's flags.
constexpr uint32_t MELEE_ARMOUR_ATTACH_FLAGS = 0xC0000000u;

class CPropMeleeEnemyArmour : public CPropGameObject {
 public:
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  /// The simulation object's, then the piece moved by its velocity once a frame.
  void PostUpdate() override;

  /// Leaves the enemy at the enemy's height, rising.
  void BreakOff(float enemyHeight);
  /// The node's velocity per 60th, or null without a moving transform.
  float* Velocity() const;
  /// The parent as a patrolling enemy, or null.
  CPropPatrollingEnemy* Enemy() const;

  int32_t flying = 0;
  float breakHeight = 0.0f;
  uint32_t attachNode = 0;
  int32_t attached = 0;
};

CFWorldNode* NodeFactory_CPropMeleeEnemyArmour();

// The speed-up pad of driving tracks: the player's car touching it (its
// driving state reports each contact as a hit of kind 5) gets the pad's timed
// boost, at most once every 3 seconds. Its body is of a collision group of its
// own.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

/// Seconds after a boost before the pad gives another.
constexpr float SPEEDUPPAD_COOLDOWN = 3.0f;
/// The group the pad's body belongs to.
constexpr uint32_t SPEEDUPPAD_COLLISION_GROUP = 0x00010000u;

class CPropDrivingSpeedupPad : public CPropGameObject {
 public:
  ~CPropDrivingSpeedupPad() override = default;

  /// The game object's; the boost values at the first pass, the collision groups at every other.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The game object's, then the cooldown runs down.
  void Update() override;
  /// The common prop record only.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  /// A car's contact (kind 5) from the player, outside the cooldown: the boost, and the cooldown starts. 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* vector, float* point, float amount) override;
  int GetType() override { return QMVPROPTYPE_DRIVINGSPEEDUPPAD; }

  float m_fBoostScaleB = 0.0f;
  float m_fBoostScaleA = 0.0f;
  float m_fBoostTime = 0.0f;
  float m_fCooldown = 0.0f;
};

CFWorldNode* NodeFactory_CPropDrivingSpeedupPad();

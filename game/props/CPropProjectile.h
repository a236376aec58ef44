// The pooled projectile: a game object drawn from the projectile manager's
// pool of its kind, launched along its class's velocity, steered towards the
// player or a node, wobbling, hitting what its body touches and going back to
// its pool when its life ends or a hit asks it to.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "game/props/CPropGameObject.h"
#include "simulation/body.h"

struct TECProjectileParameters;
struct _TBSimulation;
struct _TBBody;
struct _TBSimulationCollision;

/// What a projectile homes on (EQMVProjectileTarget).
enum EQMVProjectileTarget : int32_t {
  PROJECTILE_TARGET_NONE = 0,
  PROJECTILE_TARGET_PLAYER_LEFT = 1,
  PROJECTILE_TARGET_PLAYER_CENTRE = 2,
  PROJECTILE_TARGET_PLAYER_RIGHT = 3,
  PROJECTILE_TARGET_PLAYER_TOP = 4,
  PROJECTILE_TARGET_PLAYER_MIDDLE = 5,
  PROJECTILE_TARGET_PLAYER_BOTTOM = 6,
  PROJECTILE_TARGET_NODE = 7,
  PROJECTILE_TARGET_DROP = 8,
};
/// A projectile kind as the level's classes number them (ProjectileType).
typedef int32_t EQMVProjectileType;

constexpr EQMVProjectileType PROJECTILE_TYPE_THROWN = 9;     // delivers kind 7
constexpr EQMVProjectileType PROJECTILE_TYPE_CANNONBALL = 8;
// Collision groups (upper half of the words) of the projectiles' bodies.
constexpr uint32_t PROJECTILE_PLAYER_GROUPS = 0x00200000u;
constexpr uint32_t PROJECTILE_PLAYER_IGNORED = 0x08E80000u;
constexpr uint32_t PROJECTILE_ENEMY_GROUPS = 0x00400000u;
constexpr uint32_t PROJECTILE_ENEMY_IGNORED = 0x09E40000u;
constexpr uint32_t PROJECTILE_ENEMY_IGNORED_5_6 = 0xFFF70000u;
/// Hit kinds projectiles deliver.
constexpr int PROJECTILE_HIT_REFLECTABLE = 12;
constexpr int PROJECTILE_HIT_THROWN = 7;
constexpr int PROJECTILE_HIT_PLAIN = 1;

class CPropProjectile : public CPropGameObject, public Util_CListEntry {
 public:
  void PostLoadFixup(CFMode_World* world, int pass) override;
  int Hit(EQMVHitType kind, CPropBase* source, float* vector, float* point, float amount) override;
  int GetType() override { return QMVPROPTYPE_PROJECTILE; }
  /// The frame's flight; the projectile itself, or the successor in its active list (null at its end) when
  /// it went back to its pool during the call.
  virtual CPropProjectile* UpdateProjectile();

  /// Placed at position, turned by q (a quaternion), launched along the class's velocity.
  void SetProjectileMotion(const float* position, const float* orientation);
  /// Launched again towards point at the class's launch speed.
  void FireAtPosition(const float* point);
  /// The physics callback of every clone's body: 0 ignores the contact, 1 lets the physics resolve it.
  static int CollisionCallback(_TBSimulation* simulation, _TBBody* a, _TBBody* b, _TBSimulationCollision* c, int);
  /// The callback the manager gives the clones' bodies: a kind with contacts of its own names its own.
  virtual TBBodyCollisionCallback BodyCollisionCallback() const { return CollisionCallback; }

  /// The class's projectile values, or null.
  TECProjectileParameters* ProjectileSettings() const;
  /// The velocity of the moving transform, in units per 60th (null when the transform is not a moving one).
  float* TransformVelocity() const;
  /// Collision groups of the body (upper halves of the words).
  void SetCollisionGroups(uint32_t member, uint32_t ignored);

  // What handing out and returning touch, beside the list links.
  float age = 0.0f;
  int32_t kind = 0;
  int32_t destroyRequest = 0;
  int loopSound = 0;  // handle of the playing loop sound, 0 for none
  float damage = 0.0f;
  EQMVProjectileTarget targetKind = PROJECTILE_TARGET_NONE;
  CFWorldNode* targetNode = nullptr;
  CFWorldNode* owner = nullptr;
  CFWorldNode* impactEffect = nullptr;
  CFWorldNode* altImpactEffect = nullptr;
  CFWorldNode* trailEffect = nullptr;
  float spin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float launchVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float wobbleFrequency = 0.0f;       // radians per second
  float wobbleAmplitude = 0.0f;       // radians
  float wobbleStartAmplitude = 0.0f;  // radians
  int32_t dropFlag = 0;

 private:
  /// The point homed on this frame; false when the kind has none.
  bool targetPoint(float* out) const;
  void wobble(const TECProjectileParameters& s);
  void setBodyVelocityFromTransform();
};

CFWorldNode* NodeFactory_CPropProjectile();

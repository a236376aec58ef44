// The car the rooftop boss throws: held in its hand until launched, it rises
// 600 units, is moved above a drop point taken in turn from the manager's two
// groups, falls onto it under a growing shadow, strikes what it touches,
// shakes the camera on landing and fades back into the projectile pool.
#pragma once
#include <cstdint>

#include "game/props/CPropProjectile.h"

struct TECRoofTopManagerParameters;
class CPropRoofTopShadow;
class CPropRoofTopSnivvet;

enum ERoofTopDropState : int32_t {
  ROOFTOPDROP_HELD = 0,
  ROOFTOPDROP_RISING = 1,
  ROOFTOPDROP_FALLING = 2,
  ROOFTOPDROP_LANDED = 3,
};

constexpr float ROOFTOP_PROJECTILE_DROP_SPEED_MUL = 1.08f;
constexpr float ROOFTOP_PROJECTILE_FADE_SPEED = 10.0f;  // alpha per second
constexpr float ROOFTOP_PROJECTILE_RADIUS_MUL = -1.0f;
/// Height above its launch at which the car is moved over its drop point.
constexpr float ROOFTOP_PROJECTILE_RISE = 600.0f;

class CPropRoofTopProjectile : public CPropProjectile {
 public:
  /// Last pass: the manager's class and a shadow of its own (the manager's, or a copy once that is taken).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Hiding resets it to held and hides its shadow.
  void ShowNode(int show) override;
  CPropProjectile* UpdateProjectile() override;
  TBBodyCollisionCallback BodyCollisionCallback() const override { return CollisionCallback; }
  int Hit(EQMVHitType, CPropBase*, float*, float*, float) override { return 0; }

  /// The next drop point of a rooftop-boss thrower (its groups alternate); false without one or an empty group.
  bool FindDestinationDropPoint(float* out);
  /// Marks the contact and passes the blow on to what it touched; 1.
  static int CollisionCallback(_TBSimulation* simulation, _TBBody* own, _TBBody* other, _TBSimulationCollision* c,
                               int);
  /// The thrower as a rooftop boss, or null.
  CPropRoofTopSnivvet* Thrower() const;

  int32_t struck = 0;
  float launchHeight = 0.0f;
  const TECRoofTopManagerParameters* managerClass = nullptr;
  CPropRoofTopShadow* shadow = nullptr;
  int32_t dropState = ROOFTOPDROP_HELD;
  float alpha = 1.0f;  // the actor's, 0 to 1
  int32_t spent = 0;

 private:
  void sendAlpha(float target);
  void placeAt(const float* at);
  void land();
};

/// The node as a rooftop projectile, or null.
CPropRoofTopProjectile* gRoofTopProjectileOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropRoofTopProjectile();

// Prop pickups: pickups that are props with a mesh. They spin, the fuel kind
// bobs, they fade out near the camera, and when the player comes near they
// fly to it. The prop is the node half; the pickup half is on the manager's
// lists.
#pragma once
#include "game/props/CPickup.h"
#include "game/props/CPropBase.h"

constexpr float PROPPICKUP_SPIN_RATE = 2.5f;  // radians a second
constexpr float PROPPICKUP_BOB_RATE = 3.0f;
constexpr float PROPPICKUP_BOB_HEIGHT = 70.0f;
constexpr float PROPPICKUP_FADE_NEAR_SQUARED = 62500.0f;  // 250 units: invisible within
constexpr float PROPPICKUP_FADE_FAR_SQUARED = 422500.0f;  // 650 units: whole beyond

class CPropPickup : public CPickup, public CPropBase {
 public:
  /// The prop's fix-up; at the last pass, unturned, out of the simulation and registered (a type outside the
  /// twelve leaves an ordinary prop).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void ShowNode(int show) override;
  int GetType() override { return QMVPROPTYPE_PICKUP; }
  /// The snapshot record: the node's flag word and the appear timer.
  int UserFunction1(void*) override;
  /// Reads it back: shown and enabled as saved (a timer outside 0 to the delay brought within), then the list
  /// its bit calls for.
  int UserFunction2(void*) override;
  /// Spin, bob, fade, the flight, then the base's frame.
  CPickup* UpdatePickup() override;
  /// True when UpdatePickup changes nothing and returns this: out of view, without an actor, not in flight, and
  /// the common frame idle.
  bool IdleUpdate() const {
    return !viewportVisible && !actorResource && commonIdle();
  }
  /// The base's, then the collect sound.
  void CollectPickup() override;

  /// The opacity at a squared camera distance, as a share of the prop's own.
  static float FadeAt(float cameraDistanceSquared);
  int32_t registered = 0;

 private:
  /// The frame of a pickup in view, with an actor or in flight.
  [[gnu::noinline]] CPickup* animatedUpdate();
};

CFWorldNode* NodeFactory_CPropPickup();

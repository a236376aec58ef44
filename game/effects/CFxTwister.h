// The twister: a whirlwind of two spinning actors, each turned about the
// vertical by the twister's accumulated spin times its own factor. Its spin
// speed, alpha and vertical and horizontal scales follow four shared curves
// over its phase: 0 to 1 while it rises (1 s), 1 while it stands, 1 to 2
// while it dies down after switching off (1 s), then it finishes. Switched
// on, it takes over its falling-leaves node (which gathers round it), whirls
// its leaves up from a point that circles its axis with the second actor and
// lists a leaf check sphere there that pushes them; it adds a radial wind source each frame, which sways the
// props that feel the wind.
#pragma once
#include <cstdint>

#include "framework/CFTransform.h"
#include "game/effects/CLeafManager.h"
#include "nodes/CFWorldNodeEffect.h"

class CFActorResource;
struct TECTwisterEffectParameters;

/// A piecewise-linear curve through its keys (x ascending); clamped at both ends.
struct CFxTwisterEnvelope {
  float Lookup(float x) const;
  float (*keys)[2] = nullptr;
  int32_t count = 0;
};

constexpr float TWISTER_RISE_TIME = 1.0f;
constexpr float TWISTER_FALL_TIME = 1.0f;
constexpr float TWISTER_RADIUS = 150.0f;  // of the leaves it gathers and the wind it blows
constexpr float TWISTER_HEIGHT = 400.0f;
constexpr float TWISTER_WIND = 3.0f;      // strength of its wind source
constexpr int TWISTER_KICKS = 2;          // leaves whirled up a frame

class CFxTwister : public CFWorldNodeEffect {
 public:
  CFxTwister();
  /// Releases both actors and takes the sphere off the leaf manager's list.
  ~CFxTwister() override;
  /// At pass 0: the bounds, the switch-on callback; a node scale of 0 or less is refused (logged,
  /// finished). The actors are drawn at the node's scale.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Its own instance of each actor.
  void RegisterResourceClients(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation) override;
  void UnregisterResourceClients() override;
  /// Phase, spin, the sphere's circling and the wind; finishes at the end of the fall, setting the leaves off.
  void Update() override;
  void Reset() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Prepares the four shared curves (their key arrays from the heap).
  static void GlobalInitAtGameStart();
  /// Frees the curves' key arrays.
  static void GlobalShutdownAtGameEnd();
  /// Reason 0: the leaves are taken over and the sphere listed.
  static void EffectCallback(CFWorldNodeEffect* node, void* data, EFEffectCallbackReason reason);

  static CFxTwisterEnvelope ms_xSpinSpeedEnvelope;  // turns per second
  static CFxTwisterEnvelope ms_xAlphaEnvelope;      // 0 to 1
  static CFxTwisterEnvelope ms_xYScaleEnvelope;
  static CFxTwisterEnvelope ms_xXZScaleEnvelope;

  CFActorResource* actors[2] = {};
  CFTransform* actorTransforms[2] = {};
  float phase = 0.0f;  // 0 to 2
  float spin = 0.0f;   // radians
  float radius = 0.0f;
  float blowPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float blowVelocity[4] = {};
  CLeafCheckSphere sphere;
  uint8_t refused = 0;

 private:
  TECTwisterEffectParameters* Values() const;
  void ReleaseActors();
  void TakeLeaves();
  void LetLeavesGo();
};

CFWorldNode* NodeFactory_CFxTwister();

// The game object: the prop every gameplay prop stands on. It casts a shadow
// decal on the ground below it, measures its height above the ground each
// frame and tells its subclasses, plays a squash-and-stretch scale spring,
// and stops its bodies when the game enters a hold state.
#pragma once
#include <cstdint>

#include "game/core/CHomerBouncy.h"
#include "game/props/CPropBase.h"

class CFWorldNodeDecalSystem;
struct _TFDecalInfo;
struct TECGameObjectParameters;

// gameObjectFlags
constexpr uint32_t GAMEOBJECT_SCALESPRING = 0x80000000u;
/// Boings are refused. The player's butt bounce marks a landing contact with this bit and clears it as it
/// lands, so it never refuses the player's boings.
constexpr uint32_t GAMEOBJECT_NOBOING = 0x40000000u;
constexpr uint32_t GAMEOBJECT_SHADOW = 0x20000000u;

/// The altitude of a ground ray that found nothing.
constexpr float GAMEOBJECT_NO_GROUND = -1000000.0f;
/// The ground ray starts this far above the origin.
constexpr float GAMEOBJECT_RAY_RAISE = 50.0f;
/// Shadow kind whose decal stays allocated (sized 0 while off).
constexpr int32_t GAMEOBJECT_SHADOW_PERSISTENT = 2;
/// Settled frames after which the scale spring ends on its targets (more than this many).
constexpr int32_t GAMEOBJECT_SETTLED_FRAMES = 5;
/// Hold-state bit that stops the bodies.
constexpr uint32_t GAMEOBJECT_HOLD_STOPBODIES = 0x80000000u;

class CPropGameObject : public CPropBase {
 public:
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void ShowNode(int show) override;
  void PreRender() override;
  int Hit(EQMVHitType, CPropBase*, float*, float*, float) override { return 0; }
  int GetType() override { return QMVPROPTYPE_PROPBASE; }
  void PrepareForHoldState(unsigned int mask) override;

  /// The height above the ground each frame (GAMEOBJECT_NO_GROUND without ground); nothing here.
  virtual void HeightCalculated(float, float, float*, float*) {}
  /// Places, hides or frees the shadow from the ground found.
  virtual void CalculateDecals(float altitude, float hitFraction, float* hitPosition, float* hitNormal);

  /// Hides a persistent shadow (size 0), frees any other.
  void TurnOffShadow();
  /// The game-object values of the node's class, or null.
  TECGameObjectParameters* GameObjectSettings() const;

  // What every frame's ray, shadow and update read and write come first, in two cache lines.
  uint32_t gameObjectFlags = 0;
  int32_t groundKnown = 0;
  _TFDecalInfo* shadowDecal = nullptr;
  float groundAltitude = 0.0f;
  // The last ground hit of this object's own ray (a shared record would hold another prop's by Update).
  float groundFraction = 1.0f;
  float groundPoint[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float groundNormal[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float frameVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float bounceYTolerance = 0.0f;
  float bounceXZTolerance = 0.0f;
  int32_t settledFrames = 0;
  int32_t progressIndex = 0;
  int32_t progressTracked = 0;
  CHomerBouncy bounceY;
  CHomerBouncy bounceXZ;

 private:
  /// Casts the ground ray and keeps its result (g: the class's game-object values, or null).
  void findGround(const TECGameObjectParameters* g);
  /// The class's own decal system when its values (g) ask for it, else the level's; null for none.
  CFWorldNodeDecalSystem* decalSystem(const TECGameObjectParameters* g) const;
  void updateScaleSpring();
};

CFWorldNode* NodeFactory_CPropGameObject();

// Drips: drops form at the drip node's reference-point children and across
// the tops of its trigger-box children, hang and grow, fall under gravity
// and, where one reaches the floor below it, replay one copy of a splash
// particle system and stamp a decal. Drops are camera-facing sprites drawn
// in one batch per drip.
#pragma once
#include <cstdint>

#include "display/renderstate.h"
#include "nodes/CFWorldNodeEffect.h"

class CFWorldNodeParticleSystem;
class CDecalSystemAdvanced;
struct TECDripEffectParameters;

/// Decal lift along the floor normal.
constexpr float DRIP_EFFECT_DECAL_Y_OFFSET = 5.0f;
/// A floor height not found yet.
constexpr float DRIP_EFFECT_NO_FLOOR = -1000000.0f;
/// The floor ray starts this far above the drop and reaches this far down.
constexpr float DRIP_EFFECT_RAY_RAISE = 50.0f;
constexpr float DRIP_EFFECT_RAY_LENGTH = 10050.0f;
/// Drop sources one drip may hold: a huge density or count would ask the heap for more than it has.
constexpr int DRIP_EFFECT_MAX_DROPS = 4096;

struct TFxDripDrop {
  CFWorldNode* source;  // a reference point or a trigger box child
  float position[4];    // world
  float floorNormal[4];
  float age;            // seconds since the drop began to form; -1 while waiting
  float floorHeight;    // DRIP_EFFECT_NO_FLOOR until found
  float wait;           // seconds before the next drop may form
};

class CFxDrip : public CFWorldNodeEffect {
 public:
  CFxDrip();
  ~CFxDrip() override;
  /// On the last pass: the splash copy, then one record per drop source.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The floor below p into the drop (height and normal); its height DRIP_EFFECT_NO_FLOOR on a miss.
  void FindFloor(const float* p, TFxDripDrop& drop);
  /// The drop reaches its floor: the splash restarts there and the decal is stamped.
  void Land(TFxDripDrop& drop);

  static TBRenderStateBlock ms_xRenderStateBlock;

  CFWorldNodeParticleSystem* splashCopy = nullptr;
  TFxDripDrop* drops = nullptr;
  int32_t dropCount = 0;
  int32_t landings = 0;  // since the fix-up
  int32_t logging = 0;   // the liquidlog key at the fix-up: each landing logged

 private:
  const TECDripEffectParameters& Values() const;
};

CFWorldNode* NodeFactory_CFxDrip();

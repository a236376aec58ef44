// Decals that grow, spin, age and fade: laid one to a child node and renewed
// in place when they die, or emitted by the children at random intervals.
// The player standing on one takes the block's trail (wet footprints).
#pragma once
#include <cstdint>

#include "game/effects/CDecalSystemAdvanced.h"

struct TECDecalSystemVeryAdvancedParameters;

class CDecalSystemVeryAdvanced : public CDecalSystemAdvanced {
 public:
  struct SEmitter {
    CFWorldNode* node;
    float timer;  // seconds to its next decal
  };

  CDecalSystemVeryAdvanced();
  ~CDecalSystemVeryAdvanced() override;
  /// The first pass as the advanced system; the last takes the life and lays the children's decals (fixed
  /// mode) or makes one emitter for each child.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The advanced update; then the emitters, growth, spin, death and fading, and the player's trail.
  void Update() override;
  /// The advanced slot, moved by the jitter, started at a random age, with its spin and growth bytes.
  SDecal* AddDecal(const float* position, const float* normal, int flip, int alternate, float angle,
                   int steal) override;

  /// The node's block, or the class defaults when it has none of this kind.
  const TECDecalSystemVeryAdvancedParameters& VeryValues() const;

  float lifeTicks = 0.0f;  // sixtieths; 0: decals never die of age
  int32_t emitterCount = 0;
  SEmitter* emitters = nullptr;

 private:
  void freeSlot(SDecal& decal, bool fixed);
  void trailPlayer();
};

CFWorldNode* NodeFactory_CDecalSystemVeryAdvanced();

// Dangerous particles: the game's sprite particle system whose living
// particles hurt the player. Only while the player's body overlaps the
// danger box (fixed at load) are particles tested, a share of the slots each
// frame; the effect's state and place are kept with the game's progress.
#pragma once
#include <cstdint>

#include "game/effects/CQLDefaultParticleSystem.h"

struct TECDangerousParticleSystemParameters;

class CFxDangerousParticle : public CQLDefaultParticleSystem {
 public:
  /// The parent's fix-up; on the last pass the danger box from the block's size and centre, in the world.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The player tests (each hit logged under particlelog=1), then the parent's frame.
  void Update() override;
  /// The save record: the loop's word (with the save flag), node and effect flags, lifetime, restart delay
  /// and the packed position.
  int UserFunction1(void* data) override;
  int UserFunction2(void* data) override;

  /// The block's dangerous values, or null.
  const TECDangerousParticleSystemParameters* DangerValues() const;

  float dangerMin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float dangerMax[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int32_t testCursor = 0;

 private:
  void testPlayer(const TECDangerousParticleSystemParameters& d);
};

CFWorldNode* NodeFactory_CFxDangerousParticle();

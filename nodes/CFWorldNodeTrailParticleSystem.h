// The trail particle system ("CFWorldNodeTrailParticleSystem", class
// "DefaultTrailParticleSystem"): sprite particles that each pull a ribbon
// back to a tail point, which follows the particle with a lag.
#pragma once

#include "nodes/CFWorldNodeParticleSystem.h"

class CFWorldNodeTrailParticleSystem : public CFWorldNodeParticleSystem {
 public:
  /// Gives the tails back with the slots.
  ~CFWorldNodeTrailParticleSystem() override;
  /// The slots, then a tail point (4 floats) for each.
  void AllocateParticles() override;
  void FreeParticles() override;
  /// The particles' update, then each tail moves towards its particle (a new particle's starts on it).
  void Update() override;
  /// The sprites, then one ribbon quad a live particle, as wide as the class says, across the view.
  void Render_Foreground(TFRoomViewInfo* view) override;

  float (*tailPositions)[4] = nullptr;  // one a slot; null without slots
};

CFWorldNode* NodeFactory_CFWorldNodeTrailParticleSystem();
